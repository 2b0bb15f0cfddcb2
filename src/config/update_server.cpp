#include "config/update_server.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

#include <nlohmann/json.hpp>  // string escaping for the page script

namespace quorin::config {

namespace {

constexpr std::string_view kScheme = "http://";

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool is_name_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.';
}

bool is_ipv6_char(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0 || c == ':' || c == '.';
}

// The host part up to the port: a name or IPv4 address, or an IPv6 address in brackets.
bool valid_host(std::string_view host) {
    if (host.empty()) return false;
    if (host.front() == '[') {
        return host.size() > 2 && host.back() == ']' &&
               std::all_of(host.begin() + 1, host.end() - 1, is_ipv6_char);
    }
    return std::all_of(host.begin(), host.end(), is_name_char) && host.front() != '.' &&
           host.front() != '-';
}

bool valid_port(std::string_view digits) {
    if (digits.empty() || digits.size() > 5) return false;
    unsigned value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc{} && end == digits.data() + digits.size() && value >= 1 &&
           value <= 65535;
}

}  // namespace

Result<std::string> parse_update_server(std::string_view text) {
    auto invalid = [&] {
        return fail("不是 http://主机[:端口] 形式的地址: \"" + std::string(text) + "\"");
    };
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), lower);
    if (!lowered.starts_with(kScheme)) return invalid();
    std::string_view authority = std::string_view(lowered).substr(kScheme.size());
    if (authority.ends_with('/')) authority.remove_suffix(1);

    // The port separator is the last ":" after any bracketed IPv6 address.
    std::size_t host_end = authority.size();
    std::size_t bracket = authority.rfind(']');
    std::size_t colon = authority.rfind(':');
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        if (!valid_port(authority.substr(colon + 1))) return invalid();
        host_end = colon;
    }
    if (!valid_host(authority.substr(0, host_end))) return invalid();
    return std::string(kScheme) + std::string(authority);
}

UpdateServerChoice choose_update_server(const char* value) {
    if (value == nullptr || *value == '\0') return {std::string(kDefaultUpdateServer), {}};
    Result<std::string> origin = parse_update_server(value);
    if (origin) return {*std::move(origin), {}};
    return {std::string(kDefaultUpdateServer), std::string(kUpdateServerVariable) + " " +
                                                   origin.error() + "，改用默认更新服务器 " +
                                                   std::string(kDefaultUpdateServer)};
}

std::string update_server_page_script(std::string_view origin) {
    return "Object.defineProperty(window, '__QUORIN_UPDATE_SERVER__', {value: " +
           nlohmann::json(std::string(origin)).dump() + "});";
}

}  // namespace quorin::config
