#include "net/request_url.hpp"

namespace quorin::net {

Result<std::string> request_url(std::string_view url) {
    Result<util::WebUrl> parsed = util::parse_web_url(url);
    if (!parsed) return fail(parsed.error());
    return request_url(*parsed);
}

std::string request_url(const util::WebUrl& url) { return url.href_without_fragment(); }

std::string origin_of(const util::WebUrl& url) {
    int port = url.port.value_or(url.scheme == "https" ? 443 : 80);
    return url.host + ":" + std::to_string(port);
}

}  // namespace quorin::net
