/*
 * Writes and reads the five-byte header that precedes each payload, and maps picture kinds to
 * request tags and back.
 */
#include "pictures/common/decoder_protocol.hpp"

namespace quorin::pictures {

// A length of 258 goes out as the bytes 0, 0, 1, 2 after the tag.
std::string frame_header(FrameTag tag, std::uint32_t length) {
    return {static_cast<char>(tag), static_cast<char>(length >> 24),
            static_cast<char>(length >> 16 & 0xFF), static_cast<char>(length >> 8 & 0xFF),
            static_cast<char>(length & 0xFF)};
}

std::optional<FrameHeader> parse_frame_header(std::string_view bytes) {
    if (bytes.size() != kFrameHeaderSize) return std::nullopt;
    const auto tag = static_cast<FrameTag>(bytes[0]);
    switch (tag) {
        case FrameTag::Ready:
        case FrameTag::Icon:
        case FrameTag::Screenshot:
        case FrameTag::Png:
        case FrameTag::Refusal:
            break;
        default:
            return std::nullopt;
    }
    std::uint32_t length = 0;
    for (std::size_t i = 1; i < kFrameHeaderSize; ++i) {
        // Without the unsigned cast, a byte from 0x80 up would be sign-extended where char is
        // signed, and its high bits would overwrite the bytes already shifted in.
        length = length << 8 | static_cast<unsigned char>(bytes[i]);
    }
    return FrameHeader{tag, length};
}

FrameTag request_tag(PictureKind kind) {
    return kind == PictureKind::Icon ? FrameTag::Icon : FrameTag::Screenshot;
}

std::optional<PictureKind> requested_kind(FrameTag tag) {
    if (tag == FrameTag::Icon) return PictureKind::Icon;
    if (tag == FrameTag::Screenshot) return PictureKind::Screenshot;
    return std::nullopt;
}

}  // namespace quorin::pictures
