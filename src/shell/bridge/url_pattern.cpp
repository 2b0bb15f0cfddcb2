#include "shell/bridge/url_pattern.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "shell/bridge/access_authority.hpp"

namespace quorin::shell {

namespace {

struct UrlParts {
    std::string scheme;  // lower case
    bool hierarchical = false;
    std::string host;  // lower case
    std::optional<std::string> port;
    std::string path;  // hierarchical: the path; otherwise everything after ':'
};

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::optional<UrlParts> split_url(std::string_view url) {
    std::size_t colon = url.find(':');
    if (colon == 0 || colon == url.npos || !std::isalpha(static_cast<unsigned char>(url[0]))) {
        return std::nullopt;
    }
    for (char c : url.substr(0, colon)) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') {
            return std::nullopt;
        }
    }
    UrlParts parts;
    parts.scheme = lower(url.substr(0, colon));
    std::string_view rest = url.substr(colon + 1);
    if (!rest.starts_with("//")) {
        parts.path = std::string(rest);
        return parts;
    }
    parts.hierarchical = true;
    rest.remove_prefix(2);
    std::size_t authority_end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authority_end);
    std::string_view after = authority_end == rest.npos ? "" : rest.substr(authority_end);
    parts.path = std::string(after.substr(0, after.find_first_of("?#")));
    if (std::size_t at = authority.rfind('@'); at != authority.npos) {
        authority.remove_prefix(at + 1);
    }
    std::size_t bracket = authority.rfind(']');
    std::size_t port_colon = authority.rfind(':');
    if (port_colon != authority.npos && (bracket == authority.npos || port_colon > bracket)) {
        parts.port = std::string(authority.substr(port_colon + 1));
        authority = authority.substr(0, port_colon);
    }
    parts.host = lower(authority);
    return parts;
}

std::optional<std::string> default_port(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") return "80";
    if (scheme == "https" || scheme == "wss") return "443";
    return std::nullopt;
}

}  // namespace

bool url_matches(std::string_view pattern, std::string_view url) {
    std::optional<UrlParts> want = split_url(pattern);
    std::optional<UrlParts> have = split_url(url);
    if (!want || !have || want->scheme != have->scheme) return false;
    if (want->hierarchical != have->hierarchical) return false;
    if (!want->hierarchical) return glob_match(want->path, have->path);
    if (!glob_match(lower(want->host), have->host)) return false;
    if (want->port && *want->port != "*") {
        std::optional<std::string> port = have->port ? have->port : default_port(have->scheme);
        if (!port || !glob_match(*want->port, *port)) return false;
    }
    if (want->path.empty()) return true;
    return glob_match(want->path, have->path.empty() ? "/" : have->path);
}

bool url_in_scope(const std::vector<nlohmann::json>& allow, const std::vector<nlohmann::json>& deny,
                  std::string_view url) {
    auto matches = [&](const nlohmann::json& entry) {
        return entry.is_object() && entry.contains("url") && entry["url"].is_string() &&
               url_matches(entry["url"].get<std::string>(), url);
    };
    return std::none_of(deny.begin(), deny.end(), matches) &&
           std::any_of(allow.begin(), allow.end(), matches);
}

}  // namespace quorin::shell
