/*
 * Turns command line arguments into ServerOptions, then lays these over a map of routes. Parsing
 * goes flag by flag and gives up at the first value it cannot read. Faults, failure counts and
 * version changes gather in separate maps keyed by path, and repeated flags for one path add to
 * the same entries. Applying runs in a fixed order: the general throttle first, then the faults of
 * each path, which also proves that the path has a route, and last the failures and changes that
 * rely on that proof.
 */
#include "support/server_options.hpp"

#include <charconv>

namespace quorin::test {
namespace {

// A count with an optional K, M or G suffix (powers of 1024).
std::optional<std::uint64_t> parse_size(std::string_view text) {
    std::uint64_t multiplier = 1;
    if (!text.empty() && (text.back() == 'K' || text.back() == 'M' || text.back() == 'G')) {
        // "4K" gives 4096 and "1M" gives 1048576; lower-case suffixes are not known and fail as
        // trailing text.
        multiplier = text.back() == 'K' ? 1ull << 10 : text.back() == 'M' ? 1ull << 20 : 1ull << 30;
        text.remove_suffix(1);
    }
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Tested after the suffix is gone, so a lone "K" is refused as empty.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value * multiplier;
}

// "/a.bin=1M:7" gives the path /a.bin, 1048576 bytes and seed 7; without the colon the seed stays
// 1.
std::optional<GeneratedFile> parse_generated(const std::string& text) {
    auto equals = text.find('=');
    if (equals == std::string::npos || text.empty() || text[0] != '/') return std::nullopt;
    GeneratedFile generated{text.substr(0, equals)};
    std::string rest = text.substr(equals + 1);
    auto colon = rest.find(':');
    // With no colon the position is npos, and substr then takes all of the rest.
    auto size = parse_size(rest.substr(0, colon));
    if (!size) return std::nullopt;
    generated.size = *size;
    if (colon != std::string::npos) {
        // The seed goes through the same parser, so "2K" means 2048 here as well.
        auto seed = parse_size(rest.substr(colon + 1));
        if (!seed) return std::nullopt;
        generated.seed = *seed;
    }
    return generated;
}

bool all_digits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::optional<Validators> parse_validators(std::string_view text) {
    if (text == "strong") return Validators::Strong;
    if (text == "weak") return Validators::Weak;
    if (text == "none") return Validators::None;
    return std::nullopt;
}

// The kinds whose value is text rather than a count.
bool parse_text_fault(std::string_view kind, std::string_view value, const std::string& path,
                      ServerOptions& options) {
    Faults& faults = options.faults[path];
    if (kind == "length" || kind == "headlength") {
        // Checked as digits but kept as text, so that a length too large for 64 bits can still be
        // announced.
        if (!all_digits(value)) return false;
        (kind == "length" ? faults.announced_length : faults.head_announced_length) =
            std::string(value);
        return true;
    }
    if (kind == "validators") {
        auto validators = parse_validators(value);
        if (!validators) return false;
        // Creates the path's change when it is the first to be named, so validators alone, without
        // a change count, also give the route a FileChange.
        options.changes[path].validators = *validators;
        return true;
    }
    return false;
}

// "/path=kind:N[,kind:N]..." with the kinds reset, stall, close (body bytes), throttle (bytes per
// second), times (how many requests get the faults), fail (the first N requests get 503),
// trickle (the head: a line every N ms, never ending), length and headlength (the Content-Length
// announced, any digits), chunked (1: GET bodies in chunks), spans (every GET answered with a 206
// of at most N bytes from where it asks, from 0 when it asks none: valid short spans), change
// (after N requests the file is another version), resize (that version's size), validators (strong,
// weak or none) and ignoreifrange (1: ranges answered whatever If-Range says).
bool parse_fault(const std::string& text, ServerOptions& options) {
    auto equals = text.find('=');
    if (equals == std::string::npos || text.empty() || text[0] != '/') return false;
    std::string path = text.substr(0, equals);
    // Makes an entry for the path even when only fail or change kinds follow.
    // apply_server_options() depends on it to find paths that have no route.
    Faults& faults = options.faults[path];
    std::string_view rest = std::string_view(text).substr(equals + 1);
    while (!rest.empty()) {
        auto comma = rest.find(',');
        std::string_view item = rest.substr(0, comma);
        // The last item has no comma and empties the rest, which ends the loop. A trailing comma
        // does the same, while an empty item between two commas has no colon and fails.
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        auto colon = item.find(':');
        if (colon == std::string_view::npos) return false;
        std::string_view kind = item.substr(0, colon);
        std::string_view text_value = item.substr(colon + 1);
        // Sorted out before parse_size(), which would refuse "strong" and any length beyond 64
        // bits.
        if (kind == "length" || kind == "headlength" || kind == "validators") {
            if (!parse_text_fault(kind, text_value, path, options)) return false;
            continue;
        }
        auto value = parse_size(text_value);
        if (!value) return false;
        if (kind == "reset")
            faults.reset_after = *value;
        else if (kind == "stall")
            faults.stall_after = *value;
        else if (kind == "close")
            faults.close_after = *value;
        else if (kind == "throttle")
            faults.bytes_per_second = *value;
        else if (kind == "times")
            faults.faulty_requests = static_cast<int>(*value);
        else if (kind == "fail")
            options.fail_first[path] = static_cast<int>(*value);
        else if (kind == "trickle")
            faults.trickle_head_ms = *value;
        else if (kind == "chunked")
            faults.chunked = *value != 0;
        else if (kind == "spans")
            faults.span_bytes = *value;
        else if (kind == "change")
            options.changes[path].after = static_cast<int>(*value);
        else if (kind == "resize")
            options.changes[path].size = *value;
        else if (kind == "ignoreifrange")
            options.changes[path].ignores_if_range = *value != 0;
        else
            return false;
    }
    return true;
}

}  // namespace

std::optional<ServerOptions> parse_server_options(const std::vector<std::string>& arguments) {
    ServerOptions options;
    // Flags and values come in pairs, so each step moves by two and a flag left without its value
    // fails. A repeated --port, --root or --throttle replaces the earlier one; --generate and
    // --fault accumulate.
    for (std::size_t i = 0; i < arguments.size(); i += 2) {
        if (i + 1 >= arguments.size()) return std::nullopt;
        const std::string& flag = arguments[i];
        const std::string& value = arguments[i + 1];
        if (flag == "--port") {
            auto port = parse_size(value);
            // Sizes with suffixes work for ports too: "8K" is 8192, while "64K" is 65536, one past
            // the highest port, and is refused.
            if (!port || *port > 65535) return std::nullopt;
            options.port = static_cast<std::uint16_t>(*port);
        } else if (flag == "--root") {
            options.root = value;
        } else if (flag == "--throttle") {
            auto rate = parse_size(value);
            if (!rate) return std::nullopt;
            options.throttle = *rate;
        } else if (flag == "--generate") {
            auto generated = parse_generated(value);
            if (!generated) return std::nullopt;
            options.generated.push_back(*generated);
        } else if (flag == "--fault") {
            if (!parse_fault(value, options)) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return options;
}

bool apply_server_options(const ServerOptions& options, std::map<std::string, Route>& routes) {
    // Overwrites the rate of every route, even with 0 when no throttle was given, so it must come
    // before the rates of single paths.
    for (auto& [path, route] : routes) route.faults.bytes_per_second = options.throttle;
    for (const auto& [path, faults] : options.faults) {
        auto found = routes.find(path);
        // The routes handled before this one keep their changes when the call fails here.
        if (found == routes.end()) return false;
        // A path's own rate wins; 0 means that it has none and falls back to the general one. The
        // rate is saved first because the assignment below replaces all faults: with --throttle
        // 100K and "/a=reset:5", /a still runs at 102400.
        std::uint64_t rate = faults.bytes_per_second ? faults.bytes_per_second
                                                     : found->second.faults.bytes_per_second;
        found->second.faults = faults;
        found->second.faults.bytes_per_second = rate;
    }
    // at() throws for an unknown path, but parse_fault() gave each path here an entry in faults
    // too, so the loop above has already returned false for one without a route.
    for (const auto& [path, count] : options.fail_first) routes.at(path).fail_first = count;
    for (const auto& [path, change] : options.changes) routes.at(path).change = change;
    return true;
}

}  // namespace quorin::test
