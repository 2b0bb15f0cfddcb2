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
#include <stop_token>  // news(): a wait on a clock ends when a message arrives
#include <utility>
#include <vector>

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
    // The news() tokens not yet stopped; each send and the close stop them all.
    std::vector<std::shared_ptr<std::stop_source>> watchers;

    std::uint64_t oldest_seq() const { return next_seq - queue.size(); }

    // Called with the lock held; the caller stops what it answers after letting go of it.
    std::vector<std::shared_ptr<std::stop_source>> take_watchers() {
        return std::exchange(watchers, {});
    }
};

inline void stop_all(const std::vector<std::shared_ptr<std::stop_source>>& watchers) {
    for (const auto& watcher : watchers) watcher->request_stop();
}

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
        news_ = std::move(other.news_);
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

    // A token that is stopped once a message waits for this receiver or the channel closes, so
    // that a wait on a clock (Clock::sleep_for) ends then. A stopped token stays stopped: ask
    // anew before each wait.
    std::stop_token news() {
        std::lock_guard lock(state_->mutex);
        if (next_ < state_->next_seq || state_->senders == 0) {
            std::stop_source already;
            already.request_stop();
            return already.get_token();
        }
        if (!news_ || news_->stop_requested()) {
            news_ = std::make_shared<std::stop_source>();
            state_->watchers.push_back(news_);
        }
        return news_->get_token();
    }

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
    std::shared_ptr<std::stop_source> news_;  // of the last news()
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
        std::vector<std::shared_ptr<std::stop_source>> watchers;
        {
            std::lock_guard lock(state_->mutex);
            auto& s = *state_;
            if (s.receivers == 0) return false;
            s.queue.push_back(std::move(message));
            if (s.queue.size() > s.capacity) s.queue.pop_front();
            ++s.next_seq;
            s.arrived.notify_all();
            watchers = s.take_watchers();
        }
        detail::stop_all(watchers);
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
        std::vector<std::shared_ptr<std::stop_source>> watchers;
        {
            std::lock_guard lock(state_->mutex);
            if (--state_->senders == 0) {
                state_->arrived.notify_all();
                watchers = state_->take_watchers();
            }
        }
        detail::stop_all(watchers);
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
