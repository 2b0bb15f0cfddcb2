#pragma once
// A bounded broadcast channel: every receiver sees each message sent after it subscribed.
// A receiver that falls more than `capacity` messages behind loses the oldest ones and is
// told so once (Lagged). The channel closes when its last sender is gone.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace quorin::util {

enum class RecvStatus { Message, Empty, Lagged, Closed };

namespace detail {

template <class T>
struct BroadcastState {
    explicit BroadcastState(std::size_t cap) : capacity(cap) {}
    std::mutex mutex;
    std::condition_variable arrived;
    std::size_t capacity;
    std::deque<T> queue;         // the last `capacity` messages
    std::uint64_t next_seq = 0;  // sequence number of the next message sent
    std::size_t senders = 0;
    std::size_t receivers = 0;

    std::uint64_t oldest_seq() const { return next_seq - queue.size(); }
};

}  // namespace detail

template <class T>
class BroadcastReceiver {
  public:
    BroadcastReceiver() = default;
    BroadcastReceiver(BroadcastReceiver&& other) noexcept { *this = std::move(other); }
    BroadcastReceiver& operator=(BroadcastReceiver&& other) noexcept {
        release();
        state_ = std::move(other.state_);
        next_ = other.next_;
        return *this;
    }
    BroadcastReceiver(const BroadcastReceiver&) = delete;
    BroadcastReceiver& operator=(const BroadcastReceiver&) = delete;
    ~BroadcastReceiver() { release(); }

    // Takes the next message without waiting.
    RecvStatus try_recv(T& out) {
        std::lock_guard lock(state_->mutex);
        return take(out);
    }

    // Waits until a message arrives or the channel closes.
    RecvStatus recv(T& out) {
        std::unique_lock lock(state_->mutex);
        state_->arrived.wait(lock,
                             [&] { return next_ < state_->next_seq || state_->senders == 0; });
        return take(out);
    }

    bool valid() const { return state_ != nullptr; }

    // True once every sender is gone; messages still queued can be taken all the same.
    bool closed() const {
        std::lock_guard lock(state_->mutex);
        return state_->senders == 0;
    }

    // Another receiver on the same channel, of the messages sent from now on (not of the
    // ones still waiting for this receiver).
    BroadcastReceiver resubscribe() const {
        std::lock_guard lock(state_->mutex);
        ++state_->receivers;
        return BroadcastReceiver(state_, state_->next_seq);
    }

  private:
    template <class>
    friend class BroadcastSender;
    BroadcastReceiver(std::shared_ptr<detail::BroadcastState<T>> state, std::uint64_t next)
        : state_(std::move(state)), next_(next) {}

    RecvStatus take(T& out) {
        auto& s = *state_;
        if (next_ < s.oldest_seq()) {
            next_ = s.oldest_seq();
            return RecvStatus::Lagged;
        }
        if (next_ < s.next_seq) {
            out = s.queue[next_ - s.oldest_seq()];
            ++next_;
            return RecvStatus::Message;
        }
        return s.senders == 0 ? RecvStatus::Closed : RecvStatus::Empty;
    }

    void release() {
        if (!state_) return;
        std::lock_guard lock(state_->mutex);
        --state_->receivers;
    }

    std::shared_ptr<detail::BroadcastState<T>> state_;
    std::uint64_t next_ = 0;
};

template <class T>
class BroadcastSender {
  public:
    BroadcastSender(const BroadcastSender& other) : state_(other.state_) { attach(); }
    BroadcastSender& operator=(const BroadcastSender& other) {
        if (this != &other) {
            release();
            state_ = other.state_;
            attach();
        }
        return *this;
    }
    BroadcastSender(BroadcastSender&& other) noexcept : state_(std::move(other.state_)) {}
    BroadcastSender& operator=(BroadcastSender&& other) noexcept {
        if (this != &other) {
            release();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    ~BroadcastSender() { release(); }

    // Queues the message for the current receivers; never waits. False when nobody listens
    // (the message is then dropped).
    bool send(T message) {
        std::lock_guard lock(state_->mutex);
        auto& s = *state_;
        if (s.receivers == 0) return false;
        s.queue.push_back(std::move(message));
        if (s.queue.size() > s.capacity) s.queue.pop_front();
        ++s.next_seq;
        s.arrived.notify_all();
        return true;
    }

    // A receiver of every message sent from now on.
    BroadcastReceiver<T> subscribe() {
        std::lock_guard lock(state_->mutex);
        ++state_->receivers;
        return BroadcastReceiver<T>(state_, state_->next_seq);
    }

    std::size_t receiver_count() const {
        std::lock_guard lock(state_->mutex);
        return state_->receivers;
    }

    bool same_channel(const BroadcastSender& other) const { return state_ == other.state_; }
    // True when `receiver` listens on this sender's channel.
    bool feeds(const BroadcastReceiver<T>& receiver) const { return state_ == receiver.state_; }

  private:
    template <class U>
    friend std::pair<BroadcastSender<U>, BroadcastReceiver<U>> broadcast_channel(std::size_t);
    explicit BroadcastSender(std::shared_ptr<detail::BroadcastState<T>> state)
        : state_(std::move(state)) {
        attach();
    }
    void attach() {
        std::lock_guard lock(state_->mutex);
        ++state_->senders;
    }
    void release() {
        if (!state_) return;
        std::lock_guard lock(state_->mutex);
        if (--state_->senders == 0) state_->arrived.notify_all();
        state_.reset();
    }

    std::shared_ptr<detail::BroadcastState<T>> state_;
};

template <class T>
std::pair<BroadcastSender<T>, BroadcastReceiver<T>> broadcast_channel(std::size_t capacity) {
    auto state = std::make_shared<detail::BroadcastState<T>>(capacity);
    BroadcastSender<T> sender(state);
    BroadcastReceiver<T> receiver = sender.subscribe();
    return {std::move(sender), std::move(receiver)};
}

}  // namespace quorin::util
