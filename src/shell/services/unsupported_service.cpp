// Core services whose commands are granted to the page but have no form in this shell
// (menus, images, resources, tray from the page): every command gets a clear refusal.
#include "shell/services/services.hpp"

namespace quorin::shell {

namespace {

class UnsupportedService final : public PlatformService {
  public:
    explicit UnsupportedService(std::string name) : name_(std::move(name)) {}

    std::string_view name() const override { return name_; }

    bool handle(ServiceCall& call) override {
        call.call.responder.reject("Command plugin:" + name_ + "|" + std::string(call.command) +
                                   " is not supported");
        return true;
    }

  private:
    std::string name_;
};

}  // namespace

std::shared_ptr<PlatformService> make_unsupported_service(std::string name) {
    return std::make_shared<UnsupportedService>(std::move(name));
}

}  // namespace quorin::shell
