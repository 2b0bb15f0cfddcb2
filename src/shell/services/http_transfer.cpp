#include "shell/services/http_transfer.hpp"

#include <curl/curl.h>
#include <openssl/evp.h>  // EVP_EncodeBlock for the body pieces' base64

#include <algorithm>
#include <cctype>
#include <memory>

namespace quorin::shell {

namespace {

constexpr const char* kCancelled = "request cancelled";

std::string base64(std::string_view bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

std::size_t HttpTransfer::on_header(char* data, std::size_t size, std::size_t count, void* self) {
    static_cast<HttpTransfer*>(self)->header_line({data, size * count});
    return size * count;
}

std::size_t HttpTransfer::on_body(char* data, std::size_t size, std::size_t count, void* self) {
    auto* transfer = static_cast<HttpTransfer*>(self);
    transfer->body_bytes({data, size * count});
    std::lock_guard lock(transfer->mutex_);
    return transfer->cancelled_ ? 0 : size * count;
}

int HttpTransfer::on_progress(void* self, long long, long long, long long, long long) {
    auto* transfer = static_cast<HttpTransfer*>(self);
    std::lock_guard lock(transfer->mutex_);
    return transfer->cancelled_ ? 1 : 0;
}

void HttpTransfer::header_line(std::string_view line) {
    if (line.starts_with("HTTP/")) {
        // A new response of the chain (a redirect, an interim 1xx): its head starts afresh.
        std::lock_guard lock(mutex_);
        building_ = Head{};
        return;
    }
    if (trim(line).empty()) {
        headers_complete();
        return;
    }
    std::size_t colon = line.find(':');
    if (colon == line.npos) return;
    std::lock_guard lock(mutex_);
    building_.headers.emplace_back(std::string(trim(line.substr(0, colon))),
                                   std::string(trim(line.substr(colon + 1))));
}

// At the end of a response's head: publish it unless libcurl is going on to another
// response (an interim 1xx, or a redirect while redirects are followed; one past the limit
// fails the request, which the page then learns from fetch_send).
void HttpTransfer::headers_complete() {
    long status = 0;
    curl_easy_getinfo(static_cast<CURL*>(curl_), CURLINFO_RESPONSE_CODE, &status);
    std::uint64_t allowed = spec_.max_redirections.value_or(kDefaultRedirections);
    std::unique_lock lock(mutex_);
    bool has_location = std::any_of(building_.headers.begin(), building_.headers.end(),
                                    [](const auto& h) { return same_name(h.first, "location"); });
    bool followed = status >= 300 && status < 400 && has_location && allowed > 0;
    if (status < 200 || followed) return;
    std::vector<Pending> answers;
    publish_head(lock, answers);
    lock.unlock();
    deliver(answers);
}

void HttpTransfer::publish_head(std::unique_lock<std::mutex>& lock, std::vector<Pending>& out) {
    if (head_published_) return;
    char* url = nullptr;
    curl_easy_getinfo(static_cast<CURL*>(curl_), CURLINFO_EFFECTIVE_URL, &url);
    long status = 0;
    curl_easy_getinfo(static_cast<CURL*>(curl_), CURLINFO_RESPONSE_CODE, &status);
    head_ = std::move(building_);
    head_.status = status;
    head_.status_text = std::string(reason_phrase(status));
    head_.url = url ? url : spec_.url;
    head_published_ = true;
    collect(lock, out);
}

void HttpTransfer::body_bytes(std::string_view bytes) {
    std::vector<Pending> answers;
    std::unique_lock lock(mutex_);
    publish_head(lock, answers);
    unread_.append(bytes);
    collect(lock, answers);
    lock.unlock();
    deliver(answers);
    // The page reads slower than the network: wait for it rather than hold everything.
    lock.lock();
    drained_.wait(lock, [&] { return cancelled_ || unread_.size() < kUnreadLimit; });
}

void HttpTransfer::ended(std::string error) {
    std::vector<Pending> answers;
    std::unique_lock lock(mutex_);
    if (error.empty()) {
        publish_head(lock, answers);
        body_done_ = true;
    } else if (!cancelled_) {
        failure_ = std::move(error);
    }
    collect(lock, answers);
    lock.unlock();
    deliver(answers);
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
            nlohmann::json piece = {{"data", base64(std::string_view(unread_).substr(0, take))},
                                    {"done", false}};
            unread_.erase(0, take);
            drained_.notify_all();
            out.push_back({std::exchange(read_waiter_, std::nullopt), {true, piece.dump()}});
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
    return head.dump();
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
    drained_.notify_all();
    collect(lock, answers);
    lock.unlock();
    deliver(answers);
}

bool HttpTransfer::finished() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

void HttpTransfer::run() {
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        ended("the HTTP client could not be created");
        return;
    }
    CURL* handle = curl.get();
    char error_text[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error_text);
    curl_easy_setopt(handle, CURLOPT_URL, spec_.url.c_str());
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // Only http and https, also for redirects: a redirect must not reach a local file.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    std::uint64_t redirects = spec_.max_redirections.value_or(kDefaultRedirections);
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, redirects > 0 ? 1L : 0L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, static_cast<long>(redirects));
    if (spec_.connect_timeout_ms) {
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(*spec_.connect_timeout_ms));
    }
    if (spec_.method == "HEAD") {
        curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    } else if (spec_.method != "GET" || spec_.body) {
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, spec_.method.c_str());
    }
    if (spec_.body) {
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, spec_.body->data());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(spec_.body->size()));
    }
    std::unique_ptr<curl_slist, SlistDeleter> headers;
    for (const auto& [name, value] : spec_.headers) {
        // "Name;" sends a header with an empty value ("Name:" would remove it).
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        headers.reset(curl_slist_append(headers.release(), line.c_str()));
    }
    // libcurl adds "Expect: 100-continue" to larger bodies; the page asked for no such wait.
    headers.reset(curl_slist_append(headers.release(), "Expect:"));
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    if (spec_.proxy) {
        curl_easy_setopt(handle, CURLOPT_PROXY, spec_.proxy->url.c_str());
        if (spec_.proxy->basic_auth) {
            curl_easy_setopt(handle, CURLOPT_PROXYUSERNAME, spec_.proxy->basic_auth->first.c_str());
            curl_easy_setopt(handle, CURLOPT_PROXYPASSWORD,
                             spec_.proxy->basic_auth->second.c_str());
        }
        if (spec_.proxy->no_proxy) {
            curl_easy_setopt(handle, CURLOPT_NOPROXY, spec_.proxy->no_proxy->c_str());
        }
    }
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &HttpTransfer::on_header);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &HttpTransfer::on_body);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &HttpTransfer::on_progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);

    curl_ = handle;
    CURLcode code = curl_easy_perform(handle);
    std::string error;
    if (code != CURLE_OK) {
        error = curl_easy_strerror(code);
        if (error_text[0] != '\0') error += std::string(": ") + error_text;
    }
    ended(std::move(error));
    curl_ = nullptr;
}

std::string_view reason_phrase(long status) {
    static constexpr std::pair<long, std::string_view> kPhrases[] = {
        {100, "Continue"},
        {101, "Switching Protocols"},
        {200, "OK"},
        {201, "Created"},
        {202, "Accepted"},
        {203, "Non-Authoritative Information"},
        {204, "No Content"},
        {205, "Reset Content"},
        {206, "Partial Content"},
        {300, "Multiple Choices"},
        {301, "Moved Permanently"},
        {302, "Found"},
        {303, "See Other"},
        {304, "Not Modified"},
        {307, "Temporary Redirect"},
        {308, "Permanent Redirect"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {402, "Payment Required"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {406, "Not Acceptable"},
        {407, "Proxy Authentication Required"},
        {408, "Request Timeout"},
        {409, "Conflict"},
        {410, "Gone"},
        {411, "Length Required"},
        {412, "Precondition Failed"},
        {413, "Payload Too Large"},
        {414, "URI Too Long"},
        {415, "Unsupported Media Type"},
        {416, "Range Not Satisfiable"},
        {417, "Expectation Failed"},
        {418, "I'm a teapot"},
        {421, "Misdirected Request"},
        {422, "Unprocessable Entity"},
        {425, "Too Early"},
        {426, "Upgrade Required"},
        {428, "Precondition Required"},
        {429, "Too Many Requests"},
        {431, "Request Header Fields Too Large"},
        {451, "Unavailable For Legal Reasons"},
        {500, "Internal Server Error"},
        {501, "Not Implemented"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
        {504, "Gateway Timeout"},
        {505, "HTTP Version Not Supported"},
        {507, "Insufficient Storage"},
        {511, "Network Authentication Required"},
    };
    for (const auto& [code, phrase] : kPhrases) {
        if (code == status) return phrase;
    }
    return {};
}

}  // namespace quorin::shell
