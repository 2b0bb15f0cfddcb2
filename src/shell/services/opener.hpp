#pragma once
// The opener service's managed value: hands paths and addresses to the desktop's default
// handlers. The program's file commands (open a file, start an installer) look it up.
#include <functional>
#include <memory>
#include <string>

#include "shell/services/platform_service.hpp"
#include "util/result.hpp"

namespace quorin::shell {

class Opener {
  public:
    using Action = std::function<Result<void>(const std::string&)>;
    struct Actions {
        Action open_path;
        Action open_url;
        Action reveal_item_in_dir;
    };

    explicit Opener(Actions actions) : actions_(std::move(actions)) {}

    // Opens a file with its default handler, without waiting for the started program.
    Result<void> open_path(const std::string& path) const { return actions_.open_path(path); }
    Result<void> open_url(const std::string& url) const { return actions_.open_url(url); }
    Result<void> reveal_item_in_dir(const std::string& path) const {
        return actions_.reveal_item_in_dir(path);
    }

  private:
    Actions actions_;
};

// The opener of the desktop (src/platform/opener.hpp).
std::shared_ptr<Opener> desktop_opener();

// "plugin:opener|open_url" {url} opens only URLs inside the opener's global scope (the
// schemes the capability admits); "plugin:opener|reveal_item_in_dir" {path}. Both run on
// the command pool. Registers `opener` as the managed value.
std::shared_ptr<PlatformService> make_opener_service(std::shared_ptr<Opener> opener);

// The link-click page script: a primary click (without Alt or Meta, not handled by the
// page) on a link to another origin with the scheme http, https, mailto or tel, whose
// target is "_blank" or with Ctrl or Shift held, opens the address with the desktop.
extern const char* const kOpenerLinkScript;

}  // namespace quorin::shell
