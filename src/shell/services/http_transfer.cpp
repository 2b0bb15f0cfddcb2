#include "shell/services/http_transfer.hpp"

#include <openssl/evp.h>  // EVP_EncodeBlock for the body pieces' base64

#include <algorithm>

#include "net/exchange.hpp"
#include "net/http_status.hpp"
#include "net/transfer_loop.hpp"
#include "util/json_dump.hpp"

namespace quorin::shell {

namespace {

constexpr const char* kCancelled = "request cancelled";

std::string stalled_text(std::chrono::milliseconds limit) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
    return "no data received or read for " + std::to_string(seconds) + " s (stall limit)";
}

std::string base64(std::string_view bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

net::ConnectionSettings settings_of(const HttpRequestSpec& spec) {
    net::ConnectionSettings settings;
    settings.max_redirects = static_cast<long>(
        std::min<std::uint64_t>(spec.max_redirections.value_or(kDefaultRedirections), 1u << 30));
    if (spec.connect_timeout_ms) {
        settings.connect_timeout = std::chrono::milliseconds(
            std::min<std::uint64_t>(*spec.connect_timeout_ms, std::uint64_t{1} << 31));
    }
    if (spec.proxy) {
        settings.proxy = {.mode = net::ProxySetting::Mode::Explicit,
                          .url = spec.proxy->url,
                          .basic_auth = spec.proxy->basic_auth,
                          .no_proxy = spec.proxy->no_proxy};
    }
    return settings;
}

net::Request request_of(const HttpRequestSpec& spec) {
    net::Request request;
    request.method = spec.method;
    request.url = spec.url;
    request.body = spec.body;
    for (const auto& [name, value] : spec.headers) request.headers.add(name, value);
    // libcurl adds "Expect: 100-continue" to larger bodies; the page asked for no such wait.
    request.headers.suppress("Expect");
    return request;
}

}  // namespace

// At the end of a response's head: publish it unless libcurl is going on to another
// response (an interim 1xx, or a redirect while redirects are followed; one past the limit
// fails the request, which the page then learns from fetch_send).
void HttpTransfer::head_complete(const net::ResponseHead& head) {
    std::uint64_t allowed = spec_.max_redirections.value_or(kDefaultRedirections);
    if (net::is_interim(head) || (allowed > 0 && net::is_followed_by_libcurl(head))) return;
    std::vector<Pending> answers;
    std::unique_lock lock(mutex_);
    publish_head(lock, answers);
    lock.unlock();
    deliver(answers);
}

void HttpTransfer::publish_head(std::unique_lock<std::mutex>& lock, std::vector<Pending>& out) {
    if (head_published_) return;
    const net::ResponseHead& received = exchange_->head();
    head_.status = received.status;
    head_.status_text = std::string(net::reason_phrase(received.status));
    head_.headers = received.headers;
    head_.url = exchange_->effective_url();
    head_published_ = true;
    collect(lock, out);
}

std::size_t HttpTransfer::body_bytes(std::string_view bytes) {
    std::vector<Pending> answers;
    std::unique_lock lock(mutex_);
    publish_head(lock, answers);
    std::size_t taken = 0;  // nothing taken: a cancelled transfer ends at once
    if (!cancelled_ && unread_.size() >= kUnreadLimit) {
        // The page reads slower than the network: libcurl holds these bytes until it has read
        // (drive() goes on then), and the stall limit decides how long it may take.
        receiving_paused_ = true;
        taken = CURL_WRITEFUNC_PAUSE;
    } else if (!cancelled_) {
        unread_.append(bytes);
        collect(lock, answers);
        taken = bytes.size();
    }
    lock.unlock();
    deliver(answers);
    return taken;
}

void HttpTransfer::ended(std::string error) {
    std::vector<Pending> answers;
    std::unique_lock lock(mutex_);
    if (error.empty()) {
        publish_head(lock, answers);
        body_done_ = true;
        last_moved_ = limits_.clock->now();
    } else if (!cancelled_) {
        failure_ = std::move(error);
        // A body that failed is no whole body: what the page has not read goes with it.
        unread_ = {};
    }
    collect(lock, answers);
    lock.unlock();
    deliver(answers);
}

void HttpTransfer::stalled_unread(std::unique_lock<std::mutex>&) {
    if (!body_done_ || unread_.empty()) return;
    if (limits_.clock->now() - last_moved_ < limits_.stall_limit) return;
    body_done_ = false;
    unread_ = {};
    failure_ = stalled_text(limits_.stall_limit);
}

void HttpTransfer::give_up_if_left_unread() {
    std::unique_lock lock(mutex_);
    stalled_unread(lock);
}

void HttpTransfer::collect(std::unique_lock<std::mutex>&, std::vector<Pending>& out) {
    if (cancelled_) {
        for (auto* waiter : {&send_waiter_, &read_waiter_}) {
            if (*waiter) out.push_back({std::exchange(*waiter, std::nullopt), {false, kCancelled}});
        }
        return;
    }
    if (send_waiter_) {
        if (head_published_) {
            out.push_back({std::exchange(send_waiter_, std::nullopt), {true, head_json()}});
        } else if (failure_) {
            finished_ = true;
            out.push_back({std::exchange(send_waiter_, std::nullopt), {false, *failure_}});
        }
    }
    if (read_waiter_ && head_published_) {
        if (!unread_.empty()) {
            std::size_t take = std::min(unread_.size(), kPieceLimit);
            // Written by hand: base64 needs no escaping, and a JSON writer's escaping pass over
            // each megabyte would cost more than the network.
            std::string piece = R"({"data":")" + base64(std::string_view(unread_).substr(0, take)) +
                                R"(","done":false})";
            unread_.erase(0, take);
            if (body_done_) last_moved_ = limits_.clock->now();
            // A transfer waiting for room goes on at once rather than at its next look.
            if (receiving_paused_ && unread_.size() < kUnreadLimit && loop_ != nullptr)
                loop_->wake();
            out.push_back({std::exchange(read_waiter_, std::nullopt), {true, std::move(piece)}});
        } else if (body_done_) {
            finished_ = true;
            out.push_back(
                {std::exchange(read_waiter_, std::nullopt), {true, R"({"data":"","done":true})"}});
        } else if (failure_) {
            finished_ = true;
            out.push_back({std::exchange(read_waiter_, std::nullopt), {false, *failure_}});
        }
    }
}

void HttpTransfer::deliver(std::vector<Pending>& answers) {
    for (Pending& pending : answers) {
        if (pending.answer.ok) {
            pending.responder->resolve(std::move(pending.answer.text));
        } else {
            pending.responder->reject(std::move(pending.answer.text));
        }
    }
}

std::string HttpTransfer::head_json() const {
    nlohmann::json headers = nlohmann::json::array();
    for (const auto& [name, value] : head_.headers) headers.push_back({name, value});
    nlohmann::ordered_json head;
    head["status"] = head_.status;
    head["statusText"] = head_.status_text;
    head["headers"] = std::move(headers);
    head["url"] = head_.url;
    head["rid"] = rid_;
    // Header values are the server's bytes: what is not UTF-8 reaches the page as U+FFFD.
    return util::json_dump(head);
}

bool HttpTransfer::answer_send(InvokeResponder responder) {
    std::vector<Pending> answers;
    std::unique_lock lock(mutex_);
    if (send_waiter_) return false;
    send_waiter_ = std::move(responder);
    collect(lock, answers);
    lock.unlock();
    deliver(answers);
    return true;
}

bool HttpTransfer::answer_read(InvokeResponder responder) {
    std::vector<Pending> answers;
    std::unique_lock lock(mutex_);
    if (read_waiter_) return false;
    if (!head_published_ && failure_) {
        // The request failed before a response: reading reports the failure too.
        finished_ = true;
        answers.push_back({std::move(responder), {false, *failure_}});
    } else {
        stalled_unread(lock);
        read_waiter_ = std::move(responder);
        collect(lock, answers);
    }
    lock.unlock();
    deliver(answers);
    return true;
}

void HttpTransfer::cancel() {
    std::vector<Pending> answers;
    std::unique_lock lock(mutex_);
    cancelled_ = true;
    finished_ = true;
    unread_ = {};
    collect(lock, answers);
    lock.unlock();
    deliver(answers);
}

bool HttpTransfer::finished() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

void HttpTransfer::run() {
    net::Exchange exchange;
    Result<net::TransferLoop> loop = net::TransferLoop::create();
    if (!exchange.valid() || !loop) {
        ended("the HTTP client could not be created");
        return;
    }
    net::Exchange::Hooks hooks{
        .head_complete =
            [this](const net::ResponseHead& head) {
                head_complete(head);
                return true;
            },
        .body =
            [this](std::span<const char> bytes) {
                return body_bytes({bytes.data(), bytes.size()});
            },
    };
    if (auto prepared = exchange.prepare(settings_of(spec_), request_of(spec_), std::move(hooks));
        !prepared) {
        ended(prepared.error());
        return;
    }
    if (auto added = loop->add(exchange.easy()); !added) {
        ended(added.error());
        return;
    }
    exchange_ = &exchange;
    set_loop(&*loop);
    ended(drive(exchange, *loop));
    set_loop(nullptr);
    loop->remove(exchange.easy());
    exchange_ = nullptr;
}

void HttpTransfer::set_loop(net::TransferLoop* loop) {
    std::lock_guard lock(mutex_);
    loop_ = loop;
}

std::string HttpTransfer::drive(net::Exchange& exchange, net::TransferLoop& loop) {
    net::TransferWatch watch;
    watch.clock = limits_.clock.get();
    watch.stall_limit = limits_.stall_limit;
    watch.stop_requested = [this] {
        std::lock_guard lock(mutex_);
        return cancelled_;
    };
    // While the transfer waits for the page, a read that makes room lets it go on.
    auto page_made_room = [this] {
        std::lock_guard lock(mutex_);
        return receiving_paused_ && unread_.size() < kUnreadLimit;
    };
    for (;;) {
        net::LoopResult result = loop.drive(exchange.easy(), watch, page_made_room);
        switch (result.end) {
            case net::LoopEnd::Ready: {
                // The page read: that is progress too, and the stall count starts anew.
                std::unique_lock lock(mutex_);
                receiving_paused_ = false;
                lock.unlock();
                curl_easy_pause(exchange.easy(), CURLPAUSE_CONT);
                continue;
            }
            case net::LoopEnd::Finished:
                return result.code == CURLE_OK ? std::string() : exchange.error_text(result.code);
            case net::LoopEnd::Stalled:
                return stalled_text(limits_.stall_limit);
            case net::LoopEnd::LoopFailed:
                return result.message;
            case net::LoopEnd::DeadlinePassed:
            case net::LoopEnd::Stopped:
                return kCancelled;
        }
    }
}

}  // namespace quorin::shell
