#include "shell/assets/asset_server.hpp"

#include "util/percent_decoding.hpp"

namespace quorin::shell {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The allowed range of the second byte after lead byte `lead`, and the sequence length.
bool sequence_shape(unsigned char lead, std::size_t& length, unsigned char& low,
                    unsigned char& high) {
    low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) return length = 2, true;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
        return length = 3, true;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
        return length = 4, true;
    }
    return false;
}

}  // namespace

// Each maximal invalid part of a sequence becomes one U+FFFD, as the Unicode standard
// recommends (and browsers do).
std::string utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        unsigned char lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            out.push_back(static_cast<char>(lead));
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0, high = 0;
        if (!sequence_shape(lead, length, low, high)) {
            out += kReplacement;
            ++i;
            continue;
        }
        std::size_t k = 1;
        for (; k < length && i + k < bytes.size(); ++k) {
            unsigned char c = static_cast<unsigned char>(bytes[i + k]);
            if (k == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF)) break;
        }
        if (k == length) {
            out.append(bytes.substr(i, length));
        } else {
            out += kReplacement;
        }
        i += k;
    }
    return out;
}

std::string percent_decode_lossy(std::string_view text) {
    return utf8_lossy(util::percent_decode(text));
}

}  // namespace quorin::shell
