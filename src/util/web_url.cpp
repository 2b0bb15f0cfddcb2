/*
 * Parses absolute and relative URLs into a WebUrl and writes them back as text. parse_web_url
 * cleans the input, splits off a scheme and decides whether the base applies; parse_after_scheme
 * then cuts off fragment and query, reads the authority or inherits it from the base, and resolves
 * the path. Scheme and special must be set before that second step, because they decide whether a
 * backslash counts as a slash, how the query is encoded and which port is the default. Parts are
 * stored encoded, so href only joins them.
 */
#include "util/web_url.hpp"

#include <algorithm>
#include <charconv>
#include <vector>

#include "util/ascii.hpp"
#include "util/web_url_host.hpp"

namespace quorin::util {
namespace {

using detail::percent_encode_byte;

std::optional<int> default_port(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") return 80;
    if (scheme == "https" || scheme == "wss") return 443;
    if (scheme == "ftp") return 21;
    return std::nullopt;
}

// The file scheme is special but has no default port, so it has to be named here.
bool is_special(std::string_view scheme) { return default_port(scheme) || scheme == "file"; }

// DEL (0x7F) lies above 0x7E and so counts as well.
bool is_control_or_non_ascii(unsigned char c) { return c < 0x20 || c > 0x7E; }

bool in_fragment_set(unsigned char c) {
    return is_control_or_non_ascii(c) || c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
}
bool in_query_set(unsigned char c, bool special) {
    return is_control_or_non_ascii(c) || c == ' ' || c == '"' || c == '#' || c == '<' || c == '>' ||
           (special && c == '\'');
}
// The sets build on each other: path adds to the query set, userinfo adds to the path set. The
// apostrophe is left out here, since it belongs only to queries of special URLs.
bool in_path_set(unsigned char c) {
    return in_query_set(c, false) || c == '?' || c == '`' || c == '{' || c == '}';
}
bool in_userinfo_set(unsigned char c) {
    return in_path_set(c) ||
           std::string_view("/:;=@[\\]^|").find(static_cast<char>(c)) != std::string_view::npos;
}

// '%' is in none of the sets used here, so escapes already in the input are not encoded a second
// time.
template <class InSet>
std::string encode(std::string_view text, InSet in_set) {
    std::string out;
    for (char c : text)
        percent_encode_byte(out, static_cast<unsigned char>(c),
                            in_set(static_cast<unsigned char>(c)));
    return out;
}

// Leading and trailing C0 controls and spaces go; tabs and newlines go everywhere.
std::string clean_input(std::string_view input) {
    while (!input.empty() && static_cast<unsigned char>(input.front()) <= 0x20)
        input.remove_prefix(1);
    while (!input.empty() && static_cast<unsigned char>(input.back()) <= 0x20)
        input.remove_suffix(1);
    std::string cleaned;
    for (char c : input) {
        if (c != '\t' && c != '\n' && c != '\r') cleaned += c;
    }
    return cleaned;
}

std::optional<std::string> take_scheme(std::string_view& input) {
    if (input.empty() || !is_ascii_alpha(input[0])) return std::nullopt;
    for (std::size_t i = 1; i < input.size(); ++i) {
        char c = input[i];
        if (c == ':') {
            std::string scheme = ascii_lowercase(input.substr(0, i));
            input.remove_prefix(i + 1);
            return scheme;
        }
        if (!is_ascii_alpha(c) && !is_ascii_digit(c) && c != '+' && c != '-' && c != '.')
            return std::nullopt;
    }
    return std::nullopt;
}

bool is_slash(char c, bool special) { return c == '/' || (special && c == '\\'); }

bool is_single_dot(std::string_view segment) {
    return segment == "." || segment == "%2e" || segment == "%2E";
}
// Lowercasing first covers the %2E spellings too.
bool is_double_dot(std::string_view segment) {
    std::string lowered = ascii_lowercase(segment);
    return lowered == ".." || lowered == ".%2e" || lowered == "%2e." || lowered == "%2e%2e";
}

// Undoes join_path: "/a/b" gives a and b, "/a/" gives a and an empty segment, and "/" gives one
// empty segment. The empty last segment is what keeps a trailing slash.
std::vector<std::string> split_path(std::string_view path) {
    std::vector<std::string> segments;
    if (path.empty()) return segments;
    if (path.front() == '/') path.remove_prefix(1);
    std::size_t start = 0;
    while (true) {
        auto slash = path.find('/', start);
        segments.emplace_back(
            path.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return segments;
}

// Appends the segments of `input` (a path without query or fragment) to `segments`, resolving dot
// segments as the standard's path state does.
void append_path(std::vector<std::string>& segments, std::string_view input, bool special) {
    std::size_t start = 0;
    if (!input.empty() && is_slash(input[0], special)) start = 1;
    while (true) {
        std::size_t end = start;
        while (end < input.size() && !is_slash(input[end], special)) ++end;
        // Encoding before the dot tests is harmless, because neither '.' nor '%' is in the path
        // set.
        std::string segment = encode(input.substr(start, end - start), in_path_set);
        bool last = end >= input.size();
        if (is_double_dot(segment)) {
            // A ".." at the root has nothing to remove and is dropped.
            if (!segments.empty()) segments.pop_back();
            // A dot segment at the end names a directory, so an empty segment keeps the trailing
            // slash: "/a/b/.." becomes "/a/".
            if (last) segments.emplace_back();
        } else if (is_single_dot(segment)) {
            if (last) segments.emplace_back();
        } else {
            segments.push_back(std::move(segment));
        }
        if (last) break;
        start = end + 1;
    }
}

std::string join_path(const std::vector<std::string>& segments) {
    std::string path;
    for (const auto& segment : segments) path += "/" + segment;
    return path.empty() ? "/" : path;
}

// Splits "path?query#fragment" into its parts, encoding query and fragment.
void take_query_and_fragment(std::string_view& rest, WebUrl& url) {
    // The fragment is cut first because a '?' after the '#' belongs to it: "p?q#f?x" gives query
    // "q" and fragment "f?x". An empty query or fragment is stored as present, so href keeps its
    // bare '?' or '#'.
    auto hash = rest.find('#');
    if (hash != std::string_view::npos) {
        url.fragment = encode(rest.substr(hash + 1), in_fragment_set);
        rest = rest.substr(0, hash);
    }
    auto question = rest.find('?');
    if (question != std::string_view::npos) {
        bool special = url.special;
        url.query = encode(rest.substr(question + 1),
                           [special](unsigned char c) { return in_query_set(c, special); });
        rest = rest.substr(0, question);
    }
}

Result<void> parse_authority(std::string_view authority, WebUrl& url) {
    // The last '@' ends the credentials; an earlier one is part of them and gets encoded.
    auto at = authority.rfind('@');
    if (at != std::string_view::npos) {
        std::string_view credentials = authority.substr(0, at);
        // The first colon splits name from password, so a password may contain colons. An empty
        // password is dropped along with its colon.
        auto colon = credentials.find(':');
        url.userinfo = encode(credentials.substr(0, colon), in_userinfo_set);
        if (colon != std::string_view::npos && colon + 1 < credentials.size()) {
            url.userinfo += ":" + encode(credentials.substr(colon + 1), in_userinfo_set);
        }
        authority.remove_prefix(at + 1);
    }
    // Colons inside an IPv6 address don't start a port: in "[::1]" the last colon comes before the
    // bracket, in "[::1]:8080" after it.
    auto bracket = authority.rfind(']');
    auto colon = authority.rfind(':');
    std::string_view host = authority;
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        host = authority.substr(0, colon);
        std::string_view digits = authority.substr(colon + 1);
        if (!digits.empty()) {
            int port = 0;
            auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
            // The end check refuses trailing characters such as "80x", and a number too large for
            // int sets error. The test for '-' also catches "-0", which would parse as 0.
            if (error != std::errc{} || end != digits.data() + digits.size() || port > 65535 ||
                digits[0] == '-') {
                return fail("invalid port number");
            }
            // A scheme without a default port compares unequal to any number, so its port is
            // always kept. On https, 443 is dropped; on http it stays.
            if (port != default_port(url.scheme)) url.port = port;
        }
    }
    if (url.special) {
        // An empty host is normal for file URLs; with other special schemes it goes on to
        // parse_url_host.
        if (host.empty() && url.scheme == "file") return {};
        auto parsed = detail::parse_url_host(host);
        if (!parsed) return fail(parsed.error());
        // For file URLs "localhost" means the same as no host, so both are stored as empty.
        url.host = url.scheme == "file" && *parsed == "localhost" ? "" : *parsed;
    } else {
        url.host = encode(host, is_control_or_non_ascii);
    }
    return {};
}

// The rest after "scheme:" (or a relative reference, given `base`).
Result<WebUrl> parse_after_scheme(std::string_view rest, WebUrl url, const WebUrl* base) {
    take_query_and_fragment(rest, url);
    const bool special = url.special;
    bool has_authority =
        rest.size() >= 2 && is_slash(rest[0], special) && is_slash(rest[1], special);
    if (special && url.scheme != "file" && !base)
        has_authority = true;  // "http:host" still names a host

    std::vector<std::string> segments;
    if (has_authority) {
        while (!rest.empty() && is_slash(rest.front(), special)) {
            rest.remove_prefix(1);
            if (url.scheme == "file" || !special) {
                if (!rest.empty() && is_slash(rest.front(), special)) rest.remove_prefix(1);
                break;
            }
        }
        std::size_t end = 0;
        while (end < rest.size() && !is_slash(rest[end], special)) ++end;
        auto authority = parse_authority(rest.substr(0, end), url);
        if (!authority) return fail(authority.error());
        rest.remove_prefix(end);
    } else if (base) {
        // Without an authority of its own, the reference takes over the base's credentials, host
        // and port.
        url.userinfo = base->userinfo;
        url.host = base->host;
        url.port = base->port;
        bool absolute_path = !rest.empty() && is_slash(rest[0], special);
        if (!absolute_path) {
            segments = split_path(base->path);
            if (rest.empty()) {
                // An empty path refers to the base's own path, and also to its query unless the
                // reference brings one.
                if (!url.query) url.query = base->query;
            } else if (!segments.empty()) {
                // The base's last segment is replaced: "c" against "/a/b" gives "/a/c". With a
                // leading slash segments stays empty, so nothing of the base path remains.
                segments.pop_back();
            }
        }
    } else if (!special) {
        url.path = encode(rest, is_control_or_non_ascii);  // an opaque path, as written
        return url;
    }
    if (special || !rest.empty() || !url.host.empty()) {
        if (!rest.empty()) append_path(segments, rest, special);
        url.path = special ? join_path(segments) : (segments.empty() ? "" : join_path(segments));
    }
    return url;
}

}  // namespace

std::string WebUrl::href_without_fragment() const {
    std::string out = scheme + ":";
    if (special || !host.empty()) {
        out += "//";
        if (!userinfo.empty()) out += userinfo + "@";
        out += host;
        if (port) out += ":" + std::to_string(*port);
    }
    out += path;
    if (query) out += "?" + *query;
    return out;
}

std::string WebUrl::href() const {
    return fragment ? href_without_fragment() + "#" + *fragment : href_without_fragment();
}

Result<WebUrl> parse_web_url(std::string_view input, const WebUrl* base) {
    std::string cleaned = clean_input(input);
    // A view into cleaned, which has to live until parsing is done.
    std::string_view rest = cleaned;
    WebUrl url;
    if (auto scheme = take_scheme(rest)) {
        url.scheme = *scheme;
        url.special = is_special(url.scheme);
        // A special scheme equal to the base's counts as relative when no slashes follow: against
        // an http base, "http:c" resolves like "c". With another scheme, as in "https:c", c is the
        // host.
        const WebUrl* same_scheme_base =
            base && base->scheme == url.scheme && url.special ? base : nullptr;
        bool slashes =
            rest.size() >= 2 && is_slash(rest[0], url.special) && is_slash(rest[1], url.special);
        return parse_after_scheme(rest, std::move(url), slashes ? nullptr : same_scheme_base);
    }
    if (!base) return fail("relative URL without a base");
    url.scheme = base->scheme;
    url.special = base->special;
    if (rest.empty() && base) {
        // An empty reference means the base itself without its fragment.
        WebUrl same = *base;
        same.fragment.reset();
        return same;
    }
    if (rest.starts_with("#")) {
        WebUrl same = *base;
        same.fragment = encode(rest.substr(1), in_fragment_set);
        return same;
    }
    bool scheme_relative =
        rest.size() >= 2 && is_slash(rest[0], url.special) && is_slash(rest[1], url.special);
    // "//host/p" takes only the scheme from the base, so the base is not passed on.
    return parse_after_scheme(rest, std::move(url), scheme_relative ? nullptr : base);
}

}  // namespace quorin::util
