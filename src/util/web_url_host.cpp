#include "util/web_url_host.hpp"

#include <arpa/inet.h>
#include <unicode/uidna.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "util/ascii.hpp"
#include "util/percent_decoding.hpp"

namespace quorin::util::detail {
namespace {

using util::ascii_iequals;
using util::ascii_lowercase;

struct IdnaCloser {
    void operator()(UIDNA* idna) const { uidna_close(idna); }
};

bool is_forbidden_domain_char(unsigned char c) {
    if (c <= 0x20 || c == 0x7F) return true;
    return std::string_view("#%/:<>?@[\\]^|").find(static_cast<char>(c)) != std::string_view::npos;
}

// One part of an IPv4 address: decimal, octal with a leading 0, or hexadecimal with 0x.
std::optional<std::uint64_t> ipv4_number(std::string_view part) {
    if (part.empty()) return std::nullopt;
    int radix = 10;
    if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
        radix = 16;
        part.remove_prefix(2);
        if (part.empty()) return 0;
    } else if (part.size() >= 2 && part[0] == '0') {
        radix = 8;
        part.remove_prefix(1);
    }
    std::uint64_t value = 0;
    for (char c : part) {
        int digit = hex_digit_value(c);
        if (digit < 0 || digit >= radix) return std::nullopt;
        value = value * radix + digit;
        if (value > 0xFFFFFFFFull * 256) return value;  // too large either way; stop growing
    }
    return value;
}

// The URL Standard's test for an IPv4 host: the last label is all digits or "0x" and hex digits.
bool ends_in_number(std::string_view domain) {
    if (!domain.empty() && domain.back() == '.') domain.remove_suffix(1);
    auto dot = domain.rfind('.');
    auto last = dot == std::string_view::npos ? domain : domain.substr(dot + 1);
    if (last.empty()) return false;
    auto digits = [](std::string_view text, int radix) {
        return std::all_of(text.begin(), text.end(), [radix](char c) {
            int digit = hex_digit_value(c);
            return digit >= 0 && digit < radix;
        });
    };
    if (digits(last, 10)) return true;
    return last.size() >= 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X') &&
           digits(last.substr(2), 16);
}

Result<std::string> parse_ipv4(std::string_view domain) {
    if (!domain.empty() && domain.back() == '.') domain.remove_suffix(1);
    std::vector<std::uint64_t> numbers;
    std::size_t start = 0;
    while (true) {
        auto dot = domain.find('.', start);
        auto number =
            ipv4_number(domain.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (!number) return fail("invalid IPv4 address");
        numbers.push_back(*number);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (numbers.size() > 4) return fail("invalid IPv4 address");
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
        if (numbers[i] > 255) return fail("invalid IPv4 address");
    }
    std::uint64_t limit = 1ull << (8 * (5 - numbers.size()));
    if (numbers.back() >= limit) return fail("invalid IPv4 address");
    std::uint64_t address = numbers.back();
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 255) + "." +
           std::to_string((address >> 8) & 255) + "." + std::to_string(address & 255);
}

// Lower-case hex pieces with the first longest run of two or more zero pieces written "::".
Result<std::string> parse_ipv6(std::string_view inside) {
    std::string text(inside);
    unsigned char bytes[16];
    if (inet_pton(AF_INET6, text.c_str(), bytes) != 1) return fail("invalid IPv6 address");
    std::uint16_t pieces[8];
    for (int i = 0; i < 8; ++i)
        pieces[i] = static_cast<std::uint16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]);
    int best_start = -1, best_length = 1;
    for (int i = 0; i < 8;) {
        int j = i;
        while (j < 8 && pieces[j] == 0) ++j;
        if (j - i > best_length) best_start = i, best_length = j - i;
        i = j == i ? i + 1 : j;
    }
    std::string out = "[";
    static constexpr char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < 8; ++i) {
        if (i == best_start) {
            out += i == 0 ? "::" : ":";
            i += best_length - 1;
            continue;
        }
        std::string piece;
        for (int shift = 12; shift >= 0; shift -= 4) piece += kDigits[(pieces[i] >> shift) & 0xF];
        piece.erase(0, std::min(piece.find_first_not_of('0'), piece.size() - 1));
        out += piece;
        if (i < 7) out += ":";
    }
    return out + "]";
}

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Unicode 15.1 maps U+1E9E (capital sharp s) to U+00DF, as UTS #46 does today; ICU 72 still
// carries the older mapping to "ss", which would name another host.
std::string map_capital_sharp_s(std::string_view domain) {
    static constexpr std::string_view kCapitalSharpS = "\xE1\xBA\x9E";
    std::string mapped;
    std::size_t start = 0;
    for (auto found = domain.find(kCapitalSharpS); found != std::string_view::npos;
         found = domain.find(kCapitalSharpS, start)) {
        mapped.append(domain.substr(start, found - start)).append("\xC3\x9F");
        start = found + kCapitalSharpS.size();
    }
    return mapped.append(domain.substr(start));
}

// uidna_nameToASCII_UTF8 or uidna_nameToUnicodeUTF8 into a buffer as long as it needs; empty
// on failure.
using NameConversion = int32_t (*)(const UIDNA*, const char*, int32_t, char*, int32_t, UIDNAInfo*,
                                   UErrorCode*);

std::string convert_name(NameConversion convert, const UIDNA* idna, std::string_view name,
                         UIDNAInfo& info, UErrorCode& status) {
    std::string out(name.size() * 2 + 16, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        status = U_ZERO_ERROR;
        info = UIDNA_INFO_INITIALIZER;
        int32_t length = convert(idna, name.data(), static_cast<int32_t>(name.size()), out.data(),
                                 static_cast<int32_t>(out.size()), &info, &status);
        if (status != U_BUFFER_OVERFLOW_ERROR) {
            out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
            return out;
        }
        out.resize(static_cast<std::size_t>(length));
    }
    return {};
}

// UTS #46 without CheckHyphens still refuses a label that begins with "xn--" once decoded
// ("xn--xn---epa" is "xn--é"); ICU 72 reports such a label only as hyphens in places 3 and 4,
// which the URL Standard ignores, so the decoded labels are looked at here.
bool has_decoded_ace_prefix(const UIDNA* idna, std::string_view ascii) {
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    UErrorCode status = U_ZERO_ERROR;
    std::string unicode = convert_name(uidna_nameToUnicodeUTF8, idna, ascii, info, status);
    if (U_FAILURE(status)) return true;
    std::string_view rest = unicode;
    while (true) {
        if (ascii_iequals(rest.substr(0, 4), "xn--")) return true;
        auto dot = rest.find('.');
        if (dot == std::string_view::npos) return false;
        rest.remove_prefix(dot + 1);
    }
}

// The URL Standard's domain to ASCII when not strict: an ASCII domain is only lower-cased,
// whatever UTS #46 would say of its "xn--" labels (sites use such names); any other goes
// through UTS #46 ToASCII with CheckHyphens, UseSTD3ASCIIRules, Transitional_Processing and
// VerifyDnsLength off and CheckBidi and CheckJoiners on.
Result<std::string> domain_to_ascii(std::string_view domain) {
    if (is_ascii(domain)) return ascii_lowercase(domain);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UIDNA, IdnaCloser> idna(
        uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII |
                            UIDNA_NONTRANSITIONAL_TO_UNICODE,
                        &status));
    if (U_FAILURE(status)) return fail("international domain names are not available");
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    std::string ascii =
        convert_name(uidna_nameToASCII_UTF8, idna.get(), map_capital_sharp_s(domain), info, status);
    // Hyphen placement and DNS lengths are not checked by the URL Standard.
    const uint32_t ignored = UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN |
                             UIDNA_ERROR_HYPHEN_3_4 | UIDNA_ERROR_EMPTY_LABEL |
                             UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG;
    if (U_FAILURE(status) || (info.errors & ~ignored) != 0)
        return fail("invalid international domain name");
    if ((info.errors & UIDNA_ERROR_HYPHEN_3_4) != 0 && has_decoded_ace_prefix(idna.get(), ascii))
        return fail("invalid international domain name");
    return ascii;
}

}  // namespace

void percent_encode_byte(std::string& out, unsigned char byte, bool encode) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    if (!encode) {
        out += static_cast<char>(byte);
        return;
    }
    out += '%';
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xF];
}

Result<std::string> parse_url_host(std::string_view host) {
    if (host.starts_with("[")) {
        if (!host.ends_with("]")) return fail("invalid IPv6 address");
        return parse_ipv6(host.substr(1, host.size() - 2));
    }
    if (host.empty()) return fail("empty host");
    auto ascii = domain_to_ascii(util::percent_decode(host));
    if (!ascii) return ascii;
    if (ascii->empty()) return fail("empty host");
    for (char c : *ascii) {
        if (is_forbidden_domain_char(static_cast<unsigned char>(c)))
            return fail("invalid domain character");
    }
    if (ends_in_number(*ascii)) return parse_ipv4(*ascii);
    return ascii;
}

}  // namespace quorin::util::detail
