// "plugin:app|...": the product identity and the version of this shell.
#include "shell/services/service_args.hpp"
#include "shell/services/services.hpp"

namespace quorin::shell {

namespace {

class AppService final : public PlatformService {
  public:
    explicit AppService(AppInfo info) : info_(std::move(info)) {}

    std::string_view name() const override { return "app"; }

    bool handle(ServiceCall& call) override {
        const std::string* value = nullptr;
        std::string shell_version = kShellVersion;
        if (call.command == "name") value = &info_.name;
        if (call.command == "version") value = &info_.version;
        if (call.command == "identifier") value = &info_.identifier;
        if (call.command == "shell_version") value = &shell_version;
        if (!value) return false;
        reply(call.call.responder, nlohmann::json(*value));
        return true;
    }

  private:
    AppInfo info_;
};

}  // namespace

std::shared_ptr<PlatformService> make_app_service(AppInfo info) {
    return std::make_shared<AppService>(std::move(info));
}

}  // namespace quorin::shell
