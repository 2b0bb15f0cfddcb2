#include "pictures/decoder_pool.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "pictures/refusal.hpp"

namespace quorin::pictures {

// A turn at a decoder: it holds one of the pool's places until it ends, and ends its decoder
// unless that is kept for the next picture, however the turn ends: a place lost to an exception
// (an answer too large for the memory left) would leave the pool a decoder short for good.
class DecoderPool::Turn {
  public:
    explicit Turn(DecoderPool& pool) : pool_(pool) {}
    ~Turn() {
        if (decoder && !keep) end_decoder_process(*decoder);
        pool_.release(keep ? std::move(decoder) : std::nullopt);
    }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

    std::optional<DecoderProcess> decoder;
    bool keep = false;  // the decoder goes back to the pool for the next picture

  private:
    DecoderPool& pool_;
};

DecoderPool::DecoderPool(DecoderPoolOptions options)
    : options_(std::move(options)), free_(std::max<std::size_t>(options_.decoders, 1)) {
    started_.reserve(free_);  // a decoder handed back is never a failed allocation
}

DecoderPool::~DecoderPool() {
    for (DecoderProcess& decoder : started_) end_decoder_process(decoder);
}

Result<std::string> DecoderPool::decode(PictureKind kind, std::string_view bytes,
                                        std::chrono::milliseconds turn_wait) {
    // A decoder ends without reading a request past the limit, which would read as a decoder
    // that went before it took the picture.
    if (bytes.size() > kPictureByteLimit) return refused("more than 8 MiB");
    std::optional<DecoderProcess> idle;
    {
        std::unique_lock lock(mutex_);
        const std::uint64_t ticket = next_ticket_++;
        waiting_.push_back(ticket);
        const bool turn = turn_.wait_for(lock, turn_wait,
                                         [&] { return waiting_.front() == ticket && free_ > 0; });
        if (!turn) {
            // Out of the line: this picture is never sent, and the one behind may be first now.
            waiting_.erase(std::find(waiting_.begin(), waiting_.end(), ticket));
            turn_.notify_all();
            return not_now("every picture decoder was busy for " +
                           std::to_string(turn_wait.count()) + " ms");
        }
        waiting_.pop_front();
        --free_;
        if (!started_.empty()) {
            idle = started_.back();
            started_.pop_back();
        }
        turn_.notify_all();  // another decoder may be free for the next in line
    }
    Turn turn(*this);
    turn.decoder = idle;
    // A decoder that went before it took the picture (killed while it waited, or one that never
    // started) leaves the picture to a new one, once.
    DecoderAnswer answer{DecoderAnswer::Kind::NotTaken, ""};
    for (int tries = 0; tries < 2 && answer.kind == DecoderAnswer::Kind::NotTaken; ++tries) {
        if (!turn.decoder) {
            Result<DecoderProcess> started =
                start_decoder_process(options_.program, options_.time_limit);
            if (!started) return not_now("the picture decoder could not start: " + started.error());
            turn.decoder = *started;
            std::lock_guard lock(mutex_);
            ++counts_.decoders_started;
        }
        {
            std::lock_guard lock(mutex_);
            ++counts_.pictures_sent;
        }
        answer = ask_decoder(*turn.decoder, kind, bytes, options_.time_limit);
        if (answer.kind == DecoderAnswer::Kind::NotTaken ||
            answer.kind == DecoderAnswer::Kind::DecoderEnded) {
            turn.decoder.reset();  // ended and reaped already
        }
    }
    // A decoder is kept for the next picture until it has drawn its share.
    turn.keep = turn.decoder && turn.decoder->pictures < kPicturesPerDecoder;
    switch (answer.kind) {
        case DecoderAnswer::Kind::Png:
            return std::move(answer.text);
        case DecoderAnswer::Kind::NotTaken:
            return not_now("no picture decoder took the picture: " + answer.text);
        case DecoderAnswer::Kind::Refusal:
        case DecoderAnswer::Kind::DecoderEnded:
            break;
    }
    return refused(answer.text);
}

void DecoderPool::release(std::optional<DecoderProcess> running) {
    std::lock_guard lock(mutex_);
    ++free_;
    if (running) started_.push_back(*running);
    turn_.notify_all();
}

DecoderPool::Counts DecoderPool::counts() const {
    std::lock_guard lock(mutex_);
    return counts_;
}

namespace {

std::string decoder_program() {
    if (const char* named = std::getenv("QUORIN_PICTURE_DECODER"); named && *named) return named;
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (self.parent_path() / "quorin-picture-decoder").string();
}

}  // namespace

DecoderPool& decoder_pool() {
    // Kept to the end of the process: a picture may still be decoding while the program exits,
    // and the decoders end by themselves when their input closes with it.
    static auto* pool = new DecoderPool(DecoderPoolOptions{decoder_program()});
    return *pool;
}

}  // namespace quorin::pictures
