/*
 * Turns bytes in a declared encoding into UTF-8. decode_text first lets a byte-order mark replace
 * the declared encoding, then takes the first route that fits: one replacement character, a
 * single-byte table, a plain copy of UTF-8 that is already well formed, ICU with overrides, or ICU
 * alone. The ICU routes go through UTF-16 and are converted to UTF-8 at the end. The order
 * matters, since the name lookup for ICU falls back to UTF-8 for an encoding it doesn't list.
 */
#include "util/text_decoding.hpp"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ustring.h>

#include <memory>

#include "util/content_type.hpp"
#include "util/multi_byte_overrides.hpp"
#include "util/single_byte_tables.hpp"

namespace quorin::util {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};

// Expects a code point that UTF-8 can hold and does no check of its own. U+20AC takes the
// three-byte branch and becomes E2 82 AC.
void append_utf8(std::string& out, char32_t code_point) {
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | (code_point >> 6));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out += static_cast<char>(0xE0 | (code_point >> 12));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code_point >> 18));
        out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

// A 0 in the table can safely mean "undefined", because byte 0x00 takes the ASCII branch and never
// reaches the table. The reserve is only a lower bound: a high byte grows to two or three bytes.
std::string decode_single_byte(std::string_view bytes, const detail::HighHalf& table) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else if (char32_t code_point = table[byte - 0x80]) {
            append_utf8(out, code_point);
        } else {
            out += kReplacement;
        }
    }
    return out;
}

// ICU's own substitution writes U+001A for some converters; the standard wants U+FFFD always.
void write_replacement(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                       UConverterCallbackReason reason, UErrorCode* status) {
    if (reason > UCNV_IRREGULAR) return;  // reset, close, clone: nothing to write
    static const UChar kReplacementUnit = 0xFFFD;
    *status = U_ZERO_ERROR;
    // The status arrives holding the conversion error. Clearing it above tells ICU that the error
    // is dealt with; otherwise the conversion would stop at the first malformed sequence.
    ucnv_cbToUWriteUChars(args, &kReplacementUnit, 1, 0, status);
}

const char* icu_multi_byte_name(Encoding encoding) {
    switch (encoding) {
        case Encoding::Utf8:
            return "UTF-8";
        // GB18030 extends GBK, so one decoder serves both labels.
        case Encoding::Gbk:
        case Encoding::Gb18030:
            return "GB18030";
        case Encoding::Big5:
            return "Big5-HKSCS";
        case Encoding::EucJp:
            return "EUC-JP";
        case Encoding::Iso2022Jp:
            return "ISO-2022-JP";
        case Encoding::ShiftJis:
            return "windows-31j";
        case Encoding::EucKr:
            return "windows-949";
        case Encoding::Utf16Be:
            return "UTF-16BE";
        case Encoding::Utf16Le:
            return "UTF-16LE";
        default:
            return "UTF-8";
    }
}

// Calls ICU twice: once without a buffer to learn the length, then to write. Unpaired surrogates
// become U+FFFD.
std::string utf16_to_utf8(const std::u16string& units) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strToUTF8WithSub(nullptr, 0, &length, units.data(), static_cast<int32_t>(units.size()),
                       0xFFFD, nullptr, &status);
    std::string out(static_cast<std::size_t>(length), '\0');
    // The measuring call ends with a buffer overflow error, and ICU functions return at once when
    // handed a failed status, so it must be cleared before the second call.
    status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), length, &length, units.data(),
                       static_cast<int32_t>(units.size()), 0xFFFD, nullptr, &status);
    return out;
}

// Converts one self-contained run of bytes with a fresh converter. If no converter can be opened,
// non-empty input becomes a single U+FFFD, so lost text stays visible.
std::string decode_with_icu(std::string_view bytes, Encoding encoding) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> converter(
        ucnv_open(icu_multi_byte_name(encoding), &status));
    if (U_FAILURE(status)) return bytes.empty() ? "" : std::string(kReplacement);
    ucnv_setToUCallBack(converter.get(), write_replacement, nullptr, nullptr, nullptr, &status);
    ucnv_setFallback(converter.get(), true);

    std::u16string units;
    const char* source = bytes.data();
    const char* source_end = bytes.data() + bytes.size();
    UChar chunk[8192];
    do {
        status = U_ZERO_ERROR;
        UChar* target = chunk;
        // ICU advances source and target itself. When the chunk fills up it reports an overflow,
        // and the next round goes on from where source stopped. The flush flag is true because the
        // whole input is present: a sequence cut off at the end is then reported as malformed
        // instead of being held back for more bytes.
        ucnv_toUnicode(converter.get(), &target, chunk + std::size(chunk), &source, source_end,
                       nullptr, true, &status);
        units.append(chunk, target);
    } while (status == U_BUFFER_OVERFLOW_ERROR);
    if (U_FAILURE(status)) units += u'\uFFFD';
    return utf16_to_utf8(units);
}

// Well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF) decodes to itself,
// so the common case needs no conversion at all.
bool is_well_formed_utf8(std::string_view bytes) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // Includes the bounds check, so a sequence cut off by the end of the input counts as
    // malformed.
    auto trail = [&](std::size_t i) { return i < bytes.size() && (byte(i) & 0xC0) == 0x80; };
    for (std::size_t i = 0; i < bytes.size();) {
        unsigned char lead = byte(i);
        if (lead < 0x80) {
            ++i;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            if (!trail(i + 1)) return false;
            i += 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            if (!trail(i + 1) || !trail(i + 2)) return false;
            unsigned char second = byte(i + 1);
            // E0 9F BF would be U+07FF, which fits in two bytes, and ED A0 80 would be the
            // surrogate U+D800.
            if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F)) return false;
            i += 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            if (!trail(i + 1) || !trail(i + 2) || !trail(i + 3)) return false;
            unsigned char second = byte(i + 1);
            // F0 8F BF BF would be U+FFFF, which fits in three bytes, and F4 90 80 80 would be
            // U+110000, past the last code point.
            if ((lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) return false;
            i += 4;
        } else {
            return false;
        }
    }
    return true;
}

// ICU for every stretch between the characters that the standard decodes otherwise.
std::string decode_with_overrides(std::string_view bytes, Encoding encoding) {
    std::string out;
    // Start of the bytes not yet written to out. With an override at bytes 4 and 5, bytes 0 to 3
    // go through ICU, the override text follows, and the next stretch starts at 6.
    std::size_t stretch = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        // Stepping by whole characters keeps a trail byte from being taken for the start of an
        // override. The length must be at least 1, or the loop would not advance.
        std::size_t length = detail::character_length(encoding, bytes.substr(at));
        if (auto text = detail::override_for(encoding, bytes.substr(at, length))) {
            out += decode_with_icu(bytes.substr(stretch, at - stretch), encoding);
            out += *text;
            stretch = at + length;
        }
        at += length;
    }
    // An override moves stretch past 0, so 0 means that none was found and ICU can take the input
    // in one pass.
    if (stretch == 0) return decode_with_icu(bytes, encoding);
    return out + decode_with_icu(bytes.substr(stretch), encoding);
}

}  // namespace

Encoding encoding_of_content_type(const std::optional<std::string>& content_type) {
    if (!content_type) return Encoding::Utf8;
    auto charset = charset_of_content_type(*content_type);
    if (!charset) return Encoding::Utf8;
    return encoding_for_label(*charset).value_or(Encoding::Utf8);
}

std::string decode_text(std::string_view bytes, Encoding encoding) {
    // The marks are tested before anything else, so even input labelled Replacement is decoded as
    // text when it starts with one.
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
        encoding = Encoding::Utf8;
    } else if (bytes.starts_with("\xFF\xFE")) {
        bytes.remove_prefix(2);
        encoding = Encoding::Utf16Le;
    } else if (bytes.starts_with("\xFE\xFF")) {
        bytes.remove_prefix(2);
        encoding = Encoding::Utf16Be;
    }
    // The whole input, whatever its length, becomes one U+FFFD.
    if (encoding == Encoding::Replacement) return bytes.empty() ? "" : std::string(kReplacement);
    if (const auto* table = detail::single_byte_table(encoding))
        return decode_single_byte(bytes, *table);
    // Malformed UTF-8 falls through to ICU, which puts in the replacement characters.
    if (encoding == Encoding::Utf8 && is_well_formed_utf8(bytes)) return std::string(bytes);
    if (detail::has_multi_byte_overrides(encoding)) return decode_with_overrides(bytes, encoding);
    return decode_with_icu(bytes, encoding);
}

}  // namespace quorin::util
