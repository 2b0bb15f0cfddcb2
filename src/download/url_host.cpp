#include "download/url_host.hpp"

#include "util/web_url.hpp"

namespace quorin::download {

Result<std::optional<std::string>> url_host(const std::string& url) {
    Result<util::WebUrl> parsed = util::parse_web_url(url);
    if (!parsed) return fail(parsed.error());
    if (parsed->host.empty()) return std::optional<std::string>{};
    return std::optional<std::string>(parsed->host);
}

}  // namespace quorin::download
