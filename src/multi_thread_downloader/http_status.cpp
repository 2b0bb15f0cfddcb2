#include <string>

#include "multi_thread_downloader/http_client.hpp"
#include "util/http_status.hpp"

namespace quorin::multi_thread_downloader {

std::string status_text(long status) {
    const std::string_view phrase = util::reason_phrase(static_cast<int>(status));
    return std::to_string(status) + " " +
           (phrase.empty() ? std::string("<unknown status code>") : std::string(phrase));
}

}  // namespace quorin::multi_thread_downloader
