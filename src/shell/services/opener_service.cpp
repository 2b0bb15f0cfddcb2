#include "shell/bridge/url_pattern.hpp"
#include "shell/services/opener.hpp"
#include "shell/services/service_args.hpp"
#include "shell/services/services.hpp"

namespace quorin::shell {

const char* const kOpenerLinkScript = R"JS((function () {
  var schemes = ['http:', 'https:', 'mailto:', 'tel:'];
  document.addEventListener('click', function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.altKey || event.metaKey) return;
    var start = event.target instanceof Element ? event.target : null;
    var link = start && start.closest('a[href]');
    if (!link) return;
    if (link.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    var url;
    try { url = new URL(link.href, window.location.href); } catch (e) { return; }
    if (schemes.indexOf(url.protocol) < 0 || url.origin === window.location.origin) return;
    event.preventDefault();
    window.__QUORIN_BRIDGE__.invoke('plugin:opener|open_url', { url: url.href });
  });
})();)JS";

namespace {

class OpenerService final : public PlatformService {
  public:
    explicit OpenerService(std::shared_ptr<Opener> opener) : opener_(std::move(opener)) {}

    std::string_view name() const override { return "opener"; }

    Result<void> start(const AppHandle& app) override {
        app.states().manage(opener_);
        return {};
    }

    std::string page_script() const override { return kOpenerLinkScript; }

    bool handle(ServiceCall& call) override {
        ServiceArgs args(call.call.payload, call.command);
        if (call.command == "open_url") {
            Result<std::string> url = args.string("url");
            if (!url) {
                call.call.responder.reject(url.error());
                return true;
            }
            ScopeSet scope = call.authority.global_scope(name());
            if (!url_in_scope(scope.allow, scope.deny, *url)) {
                call.call.responder.reject("Not allowed to open url " + *url);
                return true;
            }
            run_on_pool(call, [opener = opener_, url = *url] { return opener->open_url(url); });
            return true;
        }
        if (call.command == "reveal_item_in_dir") {
            Result<std::string> path = args.string("path");
            if (!path) {
                call.call.responder.reject(path.error());
                return true;
            }
            run_on_pool(call, [opener = opener_, path = *path] {
                return opener->reveal_item_in_dir(path);
            });
            return true;
        }
        return false;
    }

  private:
    template <class Action>
    static void run_on_pool(ServiceCall& call, Action action) {
        call.app.spawn([responder = call.call.responder, action = std::move(action)]() mutable {
            Result<void> result = action();
            if (result) {
                responder.resolve("null");
            } else {
                responder.reject(result.error());
            }
        });
    }

    std::shared_ptr<Opener> opener_;
};

}  // namespace

std::shared_ptr<PlatformService> make_opener_service(std::shared_ptr<Opener> opener) {
    return std::make_shared<OpenerService>(std::move(opener));
}

}  // namespace quorin::shell
