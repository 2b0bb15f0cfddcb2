// HttpTransport on libcurl's multi interface: the calling thread drives one multi handle per
// client, so a reply's body is pulled chunk by chunk without a thread of its own, and the
// connections of a client are reused across its requests.
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>  // from_chars for header numbers
#include <cstring>
#include <mutex>
#include <string_view>

#include "download/http_transport.hpp"

namespace quorin::download {

namespace {

constexpr long kReceiveBufferBytes = 64 * 1024;
// A reply holds at most about this much received body before the transfer pauses until the
// reader takes it: one drive of a fast connection could otherwise gather megabytes, and
// chunks that big fall out of the caches between receiving and writing them.
constexpr std::size_t kPendingLimit = 2 * kReceiveBufferBytes;
constexpr std::size_t kPendingReserve = kPendingLimit + kReceiveBufferBytes;
constexpr auto kPollSlice = std::chrono::milliseconds(200);

TransportFailure classify(CURLcode code) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return TransportFailure::TimedOut;
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return TransportFailure::Connect;
        default:
            return TransportFailure::Other;
    }
}

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && std::strchr(" \t\r\n", text.back()) != nullptr) text.remove_suffix(1);
    return text;
}

class CurlClient;

class CurlReply final : public HttpReply {
  public:
    CurlReply(CurlClient& client, CURL* easy) : client_(client), easy_(easy) {
        pending_.reserve(kPendingReserve);
    }
    ~CurlReply() override;

    const ReplyHead& head() const override { return head_; }
    ReadResult read(std::vector<char>& chunk) override;

    // Callbacks and state shared with the client's driving loop.
    static size_t on_header(char* data, size_t size, size_t count, void* self);
    static size_t on_body(char* data, size_t size, size_t count, void* self);
    void finish(CURLcode code);
    void fail(TransportFailure kind, std::string message);
    bool head_complete() const { return head_complete_ || done_; }
    bool done() const { return done_; }
    bool has_data() const { return !pending_.empty(); }
    // Lets a transfer paused for a full buffer go on.
    void resume_receiving();
    std::chrono::steady_clock::time_point last_activity() const { return last_activity_; }
    const TransportError& error() const { return error_; }
    bool failed() const { return failed_; }
    char* error_buffer() { return error_buffer_; }
    CURL* easy() const { return easy_; }

  private:
    void header_line(std::string_view line);

    CurlClient& client_;
    CURL* easy_;
    curl_slist* headers_ = nullptr;
    friend class CurlClient;

    ReplyHead head_;
    bool has_location_ = false;
    bool head_complete_ = false;
    bool receiving_paused_ = false;
    bool done_ = false;
    bool failed_ = false;
    TransportError error_;
    std::vector<char> pending_;
    std::chrono::steady_clock::time_point last_activity_ = std::chrono::steady_clock::now();
    char error_buffer_[CURL_ERROR_SIZE] = {};
};

class CurlClient final : public HttpClient {
  public:
    CurlClient(CURLM* multi, HttpClientSettings settings)
        : multi_(multi), settings_(std::move(settings)) {}
    ~CurlClient() override { curl_multi_cleanup(multi_); }

    SendResult send(const HttpRequest& request) override;

    // Drives the transfers until `reply` satisfies `ready` (or ends).
    template <class Ready>
    void drive(CurlReply& reply, Ready ready);
    void detach(CurlReply& reply) { curl_multi_remove_handle(multi_, reply.easy()); }

  private:
    void collect_finished();
    void configure(CURL* easy, CurlReply& reply, const HttpRequest& request);

    CURLM* multi_;
    HttpClientSettings settings_;
};

CurlReply::~CurlReply() {
    client_.detach(*this);
    curl_easy_cleanup(easy_);
    curl_slist_free_all(headers_);
}

size_t CurlReply::on_header(char* data, size_t size, size_t count, void* self) {
    auto& reply = *static_cast<CurlReply*>(self);
    reply.last_activity_ = std::chrono::steady_clock::now();
    reply.header_line(std::string_view(data, size * count));
    return size * count;
}

size_t CurlReply::on_body(char* data, size_t size, size_t count, void* self) {
    auto& reply = *static_cast<CurlReply*>(self);
    reply.last_activity_ = std::chrono::steady_clock::now();
    reply.head_complete_ = true;
    std::size_t bytes = size * count;
    if (!reply.pending_.empty() && reply.pending_.size() + bytes > kPendingLimit) {
        // curl keeps these bytes and hands them over again once receiving resumes.
        reply.receiving_paused_ = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    reply.pending_.insert(reply.pending_.end(), data, data + bytes);
    return bytes;
}

void CurlReply::header_line(std::string_view line) {
    if (starts_with_nocase(line, "HTTP/")) {
        // A new reply begins (an interim one, or the next after a redirect).
        head_ = ReplyHead{};
        has_location_ = false;
        auto space = line.find(' ');
        if (space != std::string_view::npos) {
            auto code = line.substr(space + 1, 3);
            std::from_chars(code.data(), code.data() + code.size(), head_.status);
        }
        return;
    }
    if (trim(line).empty()) {
        bool interim = head_.status / 100 == 1;
        bool followed = head_.status / 100 == 3 && has_location_;
        if (!interim && !followed) head_complete_ = true;
        return;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos) return;
    auto name = line.substr(0, colon);
    auto value = trim(line.substr(colon + 1));
    if (starts_with_nocase(name, "content-length") && name.size() == 14) {
        std::uint64_t length = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
        if (ec == std::errc() && end == value.data() + value.size()) head_.content_length = length;
    } else if (starts_with_nocase(name, "content-range") && name.size() == 13) {
        head_.content_range = std::string(value);
    } else if (starts_with_nocase(name, "location") && name.size() == 8) {
        has_location_ = true;
    }
}

void CurlReply::finish(CURLcode code) {
    done_ = true;
    if (code == CURLE_OK) return;
    std::string message = error_buffer_[0] != '\0' ? error_buffer_ : curl_easy_strerror(code);
    fail(classify(code), std::move(message));
}

void CurlReply::fail(TransportFailure kind, std::string message) {
    done_ = true;
    failed_ = true;
    error_ = TransportError{kind, std::move(message)};
}

void CurlReply::resume_receiving() {
    if (!receiving_paused_) return;
    receiving_paused_ = false;
    last_activity_ = std::chrono::steady_clock::now();
    curl_easy_pause(easy_, CURLPAUSE_CONT);
}

ReadResult CurlReply::read(std::vector<char>& chunk) {
    if (!has_data()) resume_receiving();
    client_.drive(*this, [](const CurlReply& r) { return r.has_data(); });
    if (has_data()) {
        chunk.swap(pending_);
        pending_.clear();
        pending_.reserve(kPendingReserve);
        return {ReadStatus::Data, {}};
    }
    if (failed_) return {ReadStatus::Error, error_};
    return {ReadStatus::End, {}};
}

void CurlClient::collect_finished() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        CurlReply* reply = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &reply);
        if (reply != nullptr) reply->finish(message->data.result);
    }
}

template <class Ready>
void CurlClient::drive(CurlReply& reply, Ready ready) {
    while (!ready(reply) && !reply.done()) {
        int running = 0;
        CURLMcode code = curl_multi_perform(multi_, &running);
        collect_finished();
        if (code != CURLM_OK) {
            reply.fail(TransportFailure::Other, curl_multi_strerror(code));
            detach(reply);
            return;
        }
        if (ready(reply) || reply.done()) return;
        auto quiet = std::chrono::steady_clock::now() - reply.last_activity();
        if (quiet >= settings_.stall_timeout) {
            auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(quiet).count();
            reply.fail(TransportFailure::TimedOut,
                       "no data received for " + std::to_string(ms) + " ms");
            detach(reply);
            return;
        }
        auto wait = std::min<std::chrono::milliseconds>(
            kPollSlice,
            std::chrono::duration_cast<std::chrono::milliseconds>(settings_.stall_timeout - quiet) +
                std::chrono::milliseconds(1));
        curl_multi_poll(multi_, nullptr, 0, static_cast<int>(wait.count()), nullptr);
    }
}

void CurlClient::configure(CURL* easy, CurlReply& reply, const HttpRequest& request) {
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &reply);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, reply.error_buffer());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, settings_.user_agent.c_str());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(settings_.connect_timeout.count()));
    curl_easy_setopt(easy, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(easy, CURLOPT_TCP_KEEPIDLE,
                     static_cast<long>(settings_.keepalive_interval.count()));
    curl_easy_setopt(easy, CURLOPT_TCP_KEEPINTVL,
                     static_cast<long>(settings_.keepalive_interval.count()));
    curl_easy_setopt(easy, CURLOPT_TCP_NODELAY, settings_.tcp_nodelay ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, settings_.max_redirects);
    curl_easy_setopt(easy, CURLOPT_MAXAGE_CONN,
                     static_cast<long>(settings_.idle_connection_timeout.count()));
    if (!settings_.use_proxy) curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &CurlReply::on_header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &reply);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlReply::on_body);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply);
    if (request.method == "HEAD") curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    for (const auto& [name, value] : request.headers) {
        reply.headers_ = curl_slist_append(reply.headers_, (name + ": " + value).c_str());
    }
    if (reply.headers_ != nullptr) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, reply.headers_);
}

SendResult CurlClient::send(const HttpRequest& request) {
    CURL* easy = curl_easy_init();
    if (easy == nullptr) return {nullptr, {TransportFailure::Other, "curl_easy_init failed"}};
    auto reply = std::make_unique<CurlReply>(*this, easy);
    configure(easy, *reply, request);
    if (CURLMcode code = curl_multi_add_handle(multi_, easy); code != CURLM_OK) {
        return {nullptr, {TransportFailure::Other, curl_multi_strerror(code)}};
    }
    drive(*reply, [](const CurlReply& r) { return r.head_complete(); });
    if (!reply->head_complete_ && reply->failed()) return {nullptr, reply->error()};
    if (reply->head().status == 0 && reply->failed()) return {nullptr, reply->error()};
    return {std::move(reply), {}};
}

class CurlTransport final : public HttpTransport {
  public:
    Result<std::unique_ptr<HttpClient>> make_client(const HttpClientSettings& settings) override {
        CURLM* multi = curl_multi_init();
        if (multi == nullptr) return fail("curl_multi_init failed");
        curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, settings.max_idle_connections);
        return std::unique_ptr<HttpClient>(std::make_unique<CurlClient>(multi, settings));
    }
};

}  // namespace

std::shared_ptr<HttpTransport> curl_transport() {
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    return std::make_shared<CurlTransport>();
}

}  // namespace quorin::download
