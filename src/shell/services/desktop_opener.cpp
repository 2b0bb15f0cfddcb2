#include "platform/opener.hpp"
#include "shell/services/opener.hpp"

namespace quorin::shell {

std::shared_ptr<Opener> desktop_opener() {
    return std::make_shared<Opener>(
        Opener::Actions{platform::open_path, platform::open_url, platform::reveal_item_in_dir});
}

}  // namespace quorin::shell
