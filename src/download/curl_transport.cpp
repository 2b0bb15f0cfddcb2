// HttpTransport on the core's network layer: the calling thread drives one transfer loop per
// client, so a reply's body goes from libcurl's receive buffer straight to the reader without a
// thread or a buffer of its own, and the connections of a client are reused across its
// requests.
#include "download/http_transport.hpp"
#include "download/reply_head.hpp"
#include "net/content_fields.hpp"
#include "net/exchange.hpp"
#include "net/request_url.hpp"
#include "net/transfer_loop.hpp"

namespace quorin::download {

namespace {

// libcurl receives into a buffer of this size and hands each filled piece to the reader: big
// enough that a loopback transfer costs few calls and writes, small enough to stay in cache
// between receiving and writing.
constexpr long kReceiveBufferBytes = 256 * 1024;

TransportFailure failure_of(CURLcode code) {
    switch (net::failure_kind(code)) {
        case net::FailureKind::TimedOut:
            return TransportFailure::TimedOut;
        case net::FailureKind::Connect:
            return TransportFailure::Connect;
        case net::FailureKind::Other:
            break;
    }
    return TransportFailure::Other;
}

net::ConnectionSettings connection_settings(const HttpClientSettings& settings) {
    net::ConnectionSettings connection;
    connection.connect_timeout = settings.connect_timeout;
    connection.max_redirects = settings.max_redirects;
    if (!settings.use_proxy) connection.proxy.mode = net::ProxySetting::Mode::Direct;
    connection.user_agent = settings.user_agent;
    connection.keepalive = {settings.keepalive_interval, settings.keepalive_interval};
    connection.tcp_nodelay = settings.tcp_nodelay;
    connection.idle_connection_age = settings.idle_connection_timeout;
    connection.receive_buffer = kReceiveBufferBytes;
    return connection;
}

class CurlClient;

class CurlReply final : public HttpReply {
  public:
    explicit CurlReply(CurlClient& client) : client_(client) {}
    ~CurlReply() override;

    const ReplyHead& head() const override { return head_; }
    ReadResult read(const BodyReader& take, const StopCheck& stop) override;

    net::Exchange& exchange() { return exchange_; }
    net::Exchange::Hooks hooks();
    void drove(const net::LoopResult& result);
    void fail(TransportFailure kind, std::string message);
    bool head_complete() const { return head_complete_ || done_; }
    bool handed_over() const { return handed_over_; }
    bool done() const { return done_; }
    bool failed() const { return failed_; }
    const TransportError& error() const { return error_; }

  private:
    std::size_t take_body(std::span<const char> bytes);
    // Lets a transfer paused for a piece not taken go on; libcurl hands that piece over again,
    // possibly before this returns.
    void resume_receiving();

    CurlClient& client_;
    net::Exchange exchange_;
    ReplyHead head_;
    bool head_complete_ = false;
    bool receiving_paused_ = false;
    bool attached_ = false;
    bool done_ = false;
    bool failed_ = false;
    bool stopped_ = false;  // the caller's stop check ended the last wait
    TransportError error_;
    bool length_refused_ = false;         // the final head's Content-Length is no length
    const BodyReader* reader_ = nullptr;  // during a read only
    bool handed_over_ = false;            // a piece went to the reader in this read
    friend class CurlClient;
};

class CurlClient final : public HttpClient {
  public:
    CurlClient(net::TransferLoop loop, HttpClientSettings settings)
        : loop_(std::move(loop)),
          settings_(std::move(settings)),
          connection_(connection_settings(settings_)) {}

    SendResult send(const HttpRequest& request, const StopCheck& stop) override;

    // Drives the transfers until `reply` satisfies `ready` (or ends, or `stop` holds).
    template <class Ready>
    void drive(CurlReply& reply, Ready ready, const StopCheck& stop) {
        if (reply.done()) return;
        net::TransferWatch watch;
        watch.stall_limit = settings_.stall_timeout;
        // Only a whole head or body bytes count as the server moving on, so a head that
        // trickles in line by line stalls as a body that stops would.
        const net::Exchange& exchange = reply.exchange();
        watch.activity = [&exchange] { return exchange.progress_mark(); };
        watch.stop_requested = stop;
        reply.drove(loop_.drive(reply.exchange().easy(), watch, [&] { return ready(reply); }));
    }
    void detach(CurlReply& reply) {
        if (reply.attached_) loop_.remove(reply.exchange().easy());
        reply.attached_ = false;
    }

  private:
    net::TransferLoop loop_;
    HttpClientSettings settings_;
    net::ConnectionSettings connection_;
};

CurlReply::~CurlReply() { client_.detach(*this); }

net::Exchange::Hooks CurlReply::hooks() {
    return {
        .head_complete =
            [this](const net::ResponseHead& head) {
                head_ = reply_head_of(head);
                if (net::is_interim(head) || net::is_followed_by_libcurl(head)) return true;
                head_complete_ = true;
                if (auto unreadable = net::unreadable_content_length(head)) {
                    length_refused_ = true;
                    fail(TransportFailure::Other, net::unreadable_length_text(*unreadable));
                    return false;
                }
                return true;
            },
        .body = [this](std::span<const char> bytes) { return take_body(bytes); },
    };
}

std::size_t CurlReply::take_body(std::span<const char> bytes) {
    head_complete_ = true;
    if (bytes.empty()) return 0;
    // Body that comes with the head, before anyone reads, waits in libcurl like a piece the
    // reader left: it keeps the bytes and hands them over again once receiving resumes.
    if (reader_ != nullptr) {
        handed_over_ = true;
        if ((*reader_)(bytes)) return bytes.size();
    }
    receiving_paused_ = true;
    return CURL_WRITEFUNC_PAUSE;
}

void CurlReply::drove(const net::LoopResult& result) {
    switch (result.end) {
        case net::LoopEnd::Ready:
            return;
        case net::LoopEnd::Finished:
            if (!done_ && result.code != CURLE_OK)
                fail(failure_of(result.code), exchange_.error_text(result.code));
            done_ = true;
            return;
        case net::LoopEnd::Stalled:
            fail(TransportFailure::TimedOut,
                 (head_complete_ ? "no data received for " : "no whole response head within ") +
                     std::to_string(result.quiet.count()) + " ms");
            break;
        case net::LoopEnd::LoopFailed:
            fail(TransportFailure::Other, result.message);
            break;
        case net::LoopEnd::Stopped:
            stopped_ = true;
            fail(TransportFailure::Stopped, "transfer stopped");
            break;
        case net::LoopEnd::DeadlinePassed:
            fail(TransportFailure::Other, "transfer stopped");
            break;
    }
    client_.detach(*this);
}

void CurlReply::fail(TransportFailure kind, std::string message) {
    done_ = true;
    failed_ = true;
    error_ = TransportError{kind, std::move(message)};
}

void CurlReply::resume_receiving() {
    // A reply that has ended is off the loop: what libcurl still holds of it is never read.
    if (!receiving_paused_ || done_) return;
    receiving_paused_ = false;
    curl_easy_pause(exchange_.easy(), CURLPAUSE_CONT);
}

ReadResult CurlReply::read(const BodyReader& take, const StopCheck& stop) {
    reader_ = &take;
    handed_over_ = false;
    stopped_ = false;
    resume_receiving();
    client_.drive(
        *this, [](const CurlReply& r) { return r.handed_over(); }, stop);
    reader_ = nullptr;
    if (handed_over_) return {ReadStatus::Data, {}};
    if (stopped_) return {ReadStatus::Stopped, error_};
    if (failed_) return {ReadStatus::Error, error_};
    return {ReadStatus::End, {}};
}

SendResult CurlClient::send(const HttpRequest& request, const StopCheck& stop) {
    Result<std::string> url = net::request_url(request.url);
    if (!url) return {nullptr, {TransportFailure::Other, url.error()}};
    auto reply = std::make_unique<CurlReply>(*this);
    if (!reply->exchange().valid())
        return {nullptr, {TransportFailure::Other, "curl_easy_init failed"}};
    net::Request wire;
    wire.method = request.method;
    wire.url = std::move(*url);
    for (const auto& [name, value] : request.headers) wire.headers.add(name, value);
    if (auto prepared = reply->exchange().prepare(connection_, std::move(wire), reply->hooks());
        !prepared) {
        return {nullptr, {TransportFailure::Other, prepared.error()}};
    }
    if (auto added = loop_.add(reply->exchange().easy()); !added)
        return {nullptr, {TransportFailure::Other, added.error()}};
    reply->attached_ = true;
    drive(
        *reply, [](const CurlReply& r) { return r.head_complete(); }, stop);
    if (!reply->head_complete_ && reply->failed()) return {nullptr, reply->error()};
    if (reply->head().status == 0 && reply->failed()) return {nullptr, reply->error()};
    if (reply->length_refused_) return {nullptr, reply->error()};
    return {std::move(reply), {}};
}

class CurlTransport final : public HttpTransport {
  public:
    Result<std::unique_ptr<HttpClient>> make_client(const HttpClientSettings& settings) override {
        Result<net::TransferLoop> loop = net::TransferLoop::create(settings.max_idle_connections);
        if (!loop) return fail(loop.error());
        return std::unique_ptr<HttpClient>(
            std::make_unique<CurlClient>(std::move(*loop), settings));
    }
};

}  // namespace

std::shared_ptr<HttpTransport> curl_transport() { return std::make_shared<CurlTransport>(); }

}  // namespace quorin::download
