#pragma once
// How the core and a picture decoder (a child process, quorin-picture-decoder) talk over the
// decoder's standard input and output: once started, the decoder says it is ready; then a
// request, then its answer, in turn. Each is a frame: a tag byte, the payload's length in four
// bytes (most significant first), then the payload.
//   ready:   'y', nothing: the decoder has started (its libraries loaded, its limits set);
//   request: 'i' (an icon) or 's' (a screenshot), the picture's bytes;
//   answer:  'p' and the PNG the decoder drew, or 'r' and a one-line reason it refused.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pictures/common/picture_bounds.hpp"

namespace quorin::pictures {

enum class FrameTag : char { Ready = 'y', Icon = 'i', Screenshot = 's', Png = 'p', Refusal = 'r' };

inline constexpr std::size_t kFrameHeaderSize = 5;
// A PNG of 1600 x 1600 px of noise is about 10 MiB; an answer past this bound is no answer.
inline constexpr std::uint32_t kAnswerPayloadLimit = 64u << 20;

struct FrameHeader {
    FrameTag tag;
    std::uint32_t length;
};

std::string frame_header(FrameTag tag, std::uint32_t length);

// The header in `bytes` (kFrameHeaderSize of them); nothing for a tag no frame has.
std::optional<FrameHeader> parse_frame_header(std::string_view bytes);

FrameTag request_tag(PictureKind kind);
// The kind a request's tag asks for; nothing for an answer's tag.
std::optional<PictureKind> requested_kind(FrameTag tag);

}  // namespace quorin::pictures
