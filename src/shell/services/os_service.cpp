// "plugin:os|...": the OS facts, and the page script that places them on the page.
#include <cstdlib>

#include "shell/services/os_info.hpp"
#include "shell/services/service_args.hpp"
#include "shell/services/services.hpp"

namespace quorin::shell {

namespace {

class OsService final : public PlatformService {
  public:
    OsService() : info_(current_os_info()) {}

    std::string_view name() const override { return "os"; }

    std::string page_script() const override {
        return "Object.defineProperty(window, '__QUORIN_OS__', {value: Object.freeze(" +
               os_info_json(info_) + ")});";
    }

    bool handle(ServiceCall& call) override {
        std::optional<nlohmann::json> value = run(call.command);
        if (!value) return false;
        call.call.responder.resolve(util::json_dump(*value));
        return true;
    }

  private:
    std::optional<nlohmann::json> run(std::string_view command) const {
        if (command == "platform") return info_.platform;
        if (command == "version") return info_.version;
        if (command == "os_type") return info_.os_type;
        if (command == "family") return info_.family;
        if (command == "arch") return info_.arch;
        if (command == "exe_extension") return info_.exe_extension;
        if (command == "locale") {
            std::optional<std::string> locale = locale_from_environment(std::getenv);
            return locale ? nlohmann::json(*locale) : nlohmann::json(nullptr);
        }
        return std::nullopt;
    }

    OsInfo info_;
};

}  // namespace

std::shared_ptr<PlatformService> make_os_service() { return std::make_shared<OsService>(); }

}  // namespace quorin::shell
