#include "util/multi_byte_overrides.hpp"

namespace quorin::util::detail {
namespace {

bool in(unsigned char byte, unsigned char low, unsigned char high) {
    return byte >= low && byte <= high;
}

unsigned char byte_at(std::string_view text, std::size_t index) {
    return static_cast<unsigned char>(text[index]);
}

}  // namespace

bool has_multi_byte_overrides(Encoding encoding) {
    return encoding == Encoding::Gbk || encoding == Encoding::Gb18030 ||
           encoding == Encoding::Big5 || encoding == Encoding::ShiftJis ||
           encoding == Encoding::EucKr;
}

std::size_t character_length(Encoding encoding, std::string_view at) {
    const unsigned char lead = byte_at(at, 0);
    if (lead < 0x80 || at.size() < 2) return 1;
    const unsigned char trail = byte_at(at, 1);
    switch (encoding) {
        case Encoding::Gbk:
        case Encoding::Gb18030:
            if (!in(lead, 0x81, 0xFE)) return 1;
            if (in(trail, 0x30, 0x39)) return std::min<std::size_t>(4, at.size());
            return in(trail, 0x40, 0x7E) || in(trail, 0x80, 0xFE) ? 2 : 1;
        case Encoding::ShiftJis:
            if (!in(lead, 0x81, 0x9F) && !in(lead, 0xE0, 0xFC)) return 1;
            return in(trail, 0x40, 0x7E) || in(trail, 0x80, 0xFC) ? 2 : 1;
        case Encoding::EucKr:
            return in(lead, 0x81, 0xFE) && in(trail, 0x41, 0xFE) ? 2 : 1;
        case Encoding::Big5:
            return in(lead, 0x81, 0xFE) && (in(trail, 0x40, 0x7E) || in(trail, 0xA1, 0xFE)) ? 2 : 1;
        default:
            return 1;
    }
}

std::optional<std::string_view> override_for(Encoding encoding, std::string_view character) {
    if (character == "\x80") {
        switch (encoding) {
            case Encoding::Gbk:
            case Encoding::Gb18030:
                return "\xE2\x82\xAC";  // U+20AC
            case Encoding::ShiftJis:
                return "\xC2\x80";  // U+0080
            case Encoding::EucKr:
                return "\xEF\xBF\xBD";  // not a lead byte there
            default:
                return std::nullopt;
        }
    }
    if (encoding == Encoding::Big5 && character.size() == 2 && character[0] == '\x88') {
        switch (byte_at(character, 1)) {
            case 0x62:
                return "\xC3\x8A\xCC\x84";  // U+00CA U+0304
            case 0x64:
                return "\xC3\x8A\xCC\x8C";  // U+00CA U+030C
            case 0xA3:
                return "\xC3\xAA\xCC\x84";  // U+00EA U+0304
            case 0xA5:
                return "\xC3\xAA\xCC\x8C";  // U+00EA U+030C
            default:
                return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace quorin::util::detail
