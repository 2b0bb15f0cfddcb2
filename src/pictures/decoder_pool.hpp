#pragma once
// The core's picture decoders: a few child processes (quorin-picture-decoder), each decoding one
// picture at a time, side by side, so that a slow picture holds back no other. The time limit
// runs from the request sent: a decoder that passes it is killed, and one that dies (a panic, an
// abort, a signal, its memory spent) refuses only the picture it had; a new one is started for
// the next picture. One that went before it had read the picture refuses nothing: a new one
// takes it. Each is replaced after its share of pictures. Callers take their turns in order,
// and one that gave up waiting for its turn is never decoded.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pictures/common/picture_bounds.hpp"
#include "pictures/decoder_process.hpp"
#include "util/result.hpp"

namespace quorin::pictures {

// A decoder is ended after this many pictures and a new one takes its place: what the libraries
// keep or leak from one picture to the next never adds up to the decoder's memory.
inline constexpr unsigned kPicturesPerDecoder = 100;

// How long a picture waits for a free decoder before it is answered "not now": with three
// decoders and a time limit of 5 s, six pictures at once never wait that long.
inline constexpr std::chrono::milliseconds kDecoderTurnWaitLimit{30'000};

struct DecoderPoolOptions {
    std::string program;  // the decoder's path
    std::size_t decoders = 3;
    std::chrono::milliseconds time_limit = kPictureDecodeTimeLimit;
};

class DecoderPool {
  public:
    explicit DecoderPool(DecoderPoolOptions options);
    // Ends every decoder not in use; none may be in use.
    ~DecoderPool();
    DecoderPool(const DecoderPool&) = delete;
    DecoderPool& operator=(const DecoderPool&) = delete;

    // The PNG a decoder drew for the picture. Fails with a refusal (refusal.hpp) for a picture
    // past kPictureByteLimit, before it waits for a turn, and for the decoder's reason, its death
    // or its time running out while it had the picture; "not now" when no decoder was free
    // within `turn_wait`, none could be started, or none took the picture (a decoder that went
    // before it read the picture, killed while it waited or ending as it started, leaves it to a
    // new one once). May be called from any thread.
    Result<std::string> decode(PictureKind kind, std::string_view bytes,
                               std::chrono::milliseconds turn_wait = kDecoderTurnWaitLimit);

    struct Counts {
        std::uint64_t pictures_sent = 0;     // requests handed to a decoder
        std::uint64_t decoders_started = 0;  // processes started, replacements included
    };
    Counts counts() const;

  private:
    class Turn;
    // Gives the turn's decoder back: `running` when it is still there to decode the next.
    void release(std::optional<DecoderProcess> running);

    const DecoderPoolOptions options_;
    mutable std::mutex mutex_;
    std::condition_variable turn_;
    std::deque<std::uint64_t> waiting_;  // the tickets of the callers waiting, in order
    std::uint64_t next_ticket_ = 0;
    std::size_t free_;                     // decoders not in use, started or not
    std::vector<DecoderProcess> started_;  // started decoders not in use
    Counts counts_;
};

// The program's decoders: the decoder program beside the running program's file, or the one
// QUORIN_PICTURE_DECODER names.
DecoderPool& decoder_pool();

}  // namespace quorin::pictures
