#include "pictures/decoder_pool.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "pictures/refusal.hpp"

namespace quorin::pictures {

DecoderPool::DecoderPool(DecoderPoolOptions options)
    : options_(std::move(options)), free_(std::max<std::size_t>(options_.decoders, 1)) {}

DecoderPool::~DecoderPool() {
    for (DecoderProcess& decoder : started_) end_decoder_process(decoder);
}

Result<std::string> DecoderPool::decode(PictureKind kind, std::string_view bytes,
                                        std::chrono::milliseconds turn_wait) {
    std::optional<DecoderProcess> decoder;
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
            decoder = started_.back();
            started_.pop_back();
        }
        turn_.notify_all();  // another decoder may be free for the next in line
    }
    if (!decoder) {
        Result<DecoderProcess> started = start_decoder_process(options_.program);
        if (!started) {
            release(std::nullopt);
            return not_now("the picture decoder could not start: " + started.error());
        }
        decoder = *started;
        std::lock_guard lock(mutex_);
        ++counts_.decoders_started;
    }
    {
        std::lock_guard lock(mutex_);
        ++counts_.pictures_sent;
    }
    const auto deadline = std::chrono::steady_clock::now() + options_.time_limit;
    DecoderAnswer answer = ask_decoder(*decoder, kind, bytes, deadline, options_.time_limit);
    const bool running = answer.kind != DecoderAnswer::Kind::DecoderEnded;
    release(running ? decoder : std::nullopt);
    if (answer.kind == DecoderAnswer::Kind::Png) return std::move(answer.text);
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
