#include "shell/bridge/access_authority.hpp"

#include <algorithm>

namespace quorin::shell {

namespace {

// Decodes UTF-8 into code points; a broken sequence yields its bytes one by one, so that
// every label still compares by exact bytes.
std::u32string code_points(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80         ? 1
                             : (lead >> 5) == 6  ? 2
                             : (lead >> 4) == 14 ? 3
                             : (lead >> 3) == 30 ? 4
                                                 : 0;
        bool whole = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; whole && k < length; ++k) {
            whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        }
        if (!whole) {
            out.push_back(0xDC00 + lead);  // a lone byte, kept distinct from valid text
            ++i;
            continue;
        }
        char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        out.push_back(cp);
        i += length;
    }
    return out;
}

// Matches the class starting after '[' at `p`; sets `end` past the closing ']'. An
// unterminated class is no class: the caller then treats '[' as a literal.
bool match_class(const std::u32string& pattern, std::size_t p, char32_t c, std::size_t& end,
                 bool& matched) {
    bool negated = p < pattern.size() && (pattern[p] == U'!' || pattern[p] == U'^');
    if (negated) ++p;
    bool hit = false;
    bool first = true;
    while (p < pattern.size() && (pattern[p] != U']' || first)) {
        char32_t low = pattern[p];
        if (p + 2 < pattern.size() && pattern[p + 1] == U'-' && pattern[p + 2] != U']') {
            hit = hit || (c >= low && c <= pattern[p + 2]);
            p += 3;
        } else {
            hit = hit || c == low;
            ++p;
        }
        first = false;
    }
    if (p >= pattern.size()) return false;
    end = p + 1;
    matched = hit != negated;
    return true;
}

bool glob_match_points(const std::u32string& pattern, const std::u32string& text) {
    std::size_t p = 0, t = 0;
    std::size_t star = std::u32string::npos, star_text = 0;
    while (t < text.size()) {
        if (p < pattern.size()) {
            char32_t pc = pattern[p];
            if (pc == U'*') {
                star = p++;
                star_text = t;
                continue;
            }
            if (pc == U'?') {
                ++p, ++t;
                continue;
            }
            if (pc == U'[') {
                std::size_t end = 0;
                bool matched = false;
                if (match_class(pattern, p + 1, text[t], end, matched)) {
                    if (matched) {
                        p = end, ++t;
                        continue;
                    }
                } else if (text[t] == pc) {
                    ++p, ++t;
                    continue;
                }
            } else if (pc == text[t]) {
                ++p, ++t;
                continue;
            }
        }
        if (star == std::u32string::npos) return false;
        p = star + 1;
        t = ++star_text;
    }
    while (p < pattern.size() && pattern[p] == U'*') ++p;
    return p == pattern.size();
}

bool any_matches(const std::vector<std::string>& patterns, std::string_view label) {
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::string& pattern) { return glob_match(pattern, label); });
}

bool grant_applies(const CommandGrant& grant, const InvokeOrigin& origin) {
    bool origin_fits =
        grant.local ? origin.local : !origin.local && glob_match(grant.remote_url, origin.url);
    return origin_fits && (any_matches(grant.webviews, origin.webview_label) ||
                           any_matches(grant.windows, origin.window_label));
}

}  // namespace

bool glob_match(std::string_view pattern, std::string_view text) {
    return glob_match_points(code_points(pattern), code_points(text));
}

AccessAuthority::AccessAuthority(CapabilityTables tables) : tables_(std::move(tables)) {}

std::optional<std::vector<CommandGrant>> AccessAuthority::resolve_access(
    std::string_view key, const InvokeOrigin& origin) const {
    if (tables_.denied.contains(std::string(key))) return std::nullopt;
    auto allowed = tables_.allowed.find(std::string(key));
    if (allowed == tables_.allowed.end()) return std::nullopt;
    std::vector<CommandGrant> kept;
    for (const CommandGrant& grant : allowed->second) {
        if (grant_applies(grant, origin)) kept.push_back(grant);
    }
    if (kept.empty()) return std::nullopt;
    return kept;
}

std::vector<ScopeSet> AccessAuthority::command_scopes(
    const std::vector<CommandGrant>& grants) const {
    std::vector<ScopeSet> scopes;
    for (const CommandGrant& grant : grants) {
        if (!grant.scope_id) continue;
        auto found = tables_.command_scopes.find(*grant.scope_id);
        if (found != tables_.command_scopes.end()) scopes.push_back(found->second);
    }
    return scopes;
}

ScopeSet AccessAuthority::global_scope(std::string_view service) const {
    auto found = tables_.global_scopes.find(std::string(service));
    return found == tables_.global_scopes.end() ? ScopeSet{} : found->second;
}

}  // namespace quorin::shell
