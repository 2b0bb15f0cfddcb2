#include "multi_thread_downloader/http_client.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <mutex>

#include "net/exchange.hpp"
#include "net/request_url.hpp"
#include "net/transfer_loop.hpp"

namespace quorin::multi_thread_downloader {

namespace {

// Large receive pieces keep the per-piece work (control check, write call) small per byte.
constexpr long kReceiveBufferBytes = 256 * 1024;

// libcurl takes a long; far beyond any useful limit anyway.
std::chrono::seconds limit_of(const HttpClientOptions& options) {
    return std::chrono::seconds(std::min<std::uint64_t>(options.timeout_seconds, 1u << 30));
}

}  // namespace

struct HttpClient::Shared {
    explicit Shared(HttpClientOptions o) : options(std::move(o)) {}
    HttpClientOptions options;
    net::ShareHandle share;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
};

Result<HttpClient> HttpClient::create(HttpClientOptions options) {
    auto shared = std::make_shared<Shared>(std::move(options));
    shared->share = net::make_share();
    if (!shared->share) return fail("curl_share_init failed");
    CURLSH* share = shared->share.get();
    const auto lock = +[](CURL*, curl_lock_data data, curl_lock_access, void* user) {
        static_cast<Shared*>(user)->locks[data].lock();
    };
    const auto unlock = +[](CURL*, curl_lock_data data, void* user) {
        static_cast<Shared*>(user)->locks[data].unlock();
    };
    for (CURLSHcode code :
         {curl_share_setopt(share, CURLSHOPT_USERDATA, shared.get()),
          curl_share_setopt(share, CURLSHOPT_LOCKFUNC, lock),
          curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, unlock),
          curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS),
          curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION)}) {
        if (code != CURLSHE_OK) return fail(curl_share_strerror(code));
    }
    return HttpClient(std::move(shared));
}

const HttpClientOptions& HttpClient::options() const { return shared_->options; }

struct HttpSession::Handle {
    std::shared_ptr<HttpClient::Shared> shared;
    net::Exchange exchange;
    std::optional<net::TransferLoop> loop;  // this session's connection pool

    // Sets up the next request; connections of earlier requests stay in the session's pool.
    Result<void> prepare(const std::string& url, const std::string& method,
                         const std::vector<std::string>& header_lines, net::Exchange::Hooks hooks) {
        if (!exchange.valid() || !loop) return fail("curl_easy_init failed");
        Result<util::WebUrl> parsed = util::parse_web_url(url);
        if (!parsed) return fail(parsed.error());
        const HttpClientOptions& o = shared->options;
        const bool h2c =
            parsed->scheme == "http" &&
            std::ranges::find(o.h2c_origins, net::origin_of(*parsed)) != o.h2c_origins.end();

        net::ConnectionSettings settings;
        settings.connect_timeout = limit_of(o);
        settings.max_redirects = o.max_redirects;
        settings.ca_file = o.ca_file;
        settings.keepalive = {std::chrono::seconds(o.keepalive_idle_seconds),
                              std::chrono::seconds(o.keepalive_idle_seconds)};
        settings.idle_connection_age = std::chrono::seconds(o.idle_seconds);
        settings.receive_buffer = kReceiveBufferBytes;
        settings.http_version =
            h2c ? net::HttpVersion::H2PriorKnowledge : net::HttpVersion::Default;
        // libcurl 7.88 sends nothing on a reused h2c connection (the request hangs up empty),
        // so an h2c request gets a connection of its own.
        settings.forbid_reuse = h2c;

        net::Request request;
        request.method = method;
        request.url = net::request_url(*parsed);
        for (std::string_view line : header_lines) {
            const auto colon = line.find(':');
            std::string_view value = colon == line.npos ? "" : line.substr(colon + 1);
            while (value.starts_with(' ')) value.remove_prefix(1);
            request.headers.add(line.substr(0, colon), value);
        }
        if (auto prepared = exchange.prepare(settings, std::move(request), std::move(hooks));
            !prepared) {
            return prepared;
        }
        curl_easy_setopt(exchange.easy(), CURLOPT_SHARE, shared->share.get());
        return loop->add(exchange.easy());
    }

    net::LoopResult run(const net::TransferWatch& watch) {
        net::LoopResult result = loop->drive(exchange.easy(), watch);
        loop->remove(exchange.easy());
        return result;
    }
};

HttpSession HttpClient::session() const {
    auto handle = std::make_unique<HttpSession::Handle>();
    handle->shared = shared_;
    if (Result<net::TransferLoop> loop =
            net::TransferLoop::create(shared_->options.max_idle_connections))
        handle->loop.emplace(std::move(*loop));
    return HttpSession(std::move(handle));
}

HttpSession::HttpSession(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
HttpSession::HttpSession(HttpSession&&) noexcept = default;
HttpSession& HttpSession::operator=(HttpSession&&) noexcept = default;
HttpSession::~HttpSession() = default;

Result<ResponseHead> HttpSession::head(const std::string& url, const StopCheck& stop) {
    if (auto prepared = handle_->prepare(url, "HEAD", {}, {}); !prepared)
        return fail(prepared.error());
    const auto limit = limit_of(handle_->shared->options);
    net::TransferWatch watch;
    watch.deadline = util::steady_clock()->now() + limit;
    watch.stop_requested = stop;
    const net::LoopResult result = handle_->run(watch);
    if (result.end == net::LoopEnd::Stopped) return fail(kStoppedText);
    if (result.end == net::LoopEnd::DeadlinePassed)
        return fail("no reply within " + std::to_string(limit.count()) + " s");
    if (result.end == net::LoopEnd::LoopFailed) return fail(result.message);
    if (result.code != CURLE_OK) return fail(handle_->exchange.error_text(result.code));
    return handle_->exchange.head();
}

namespace {

// What the callbacks of one streamed GET decide.
struct GetState {
    const HttpSession::HeadCheck* check;
    const HttpSession::BodySink* sink;
    const ResponseHead* head;
    bool checked = false;
    bool refused = false;
    bool stopped = false;

    // Runs the caller's check on the final reply's head, once; false when it refused it.
    bool check_head() {
        checked = true;
        refused = !(*check)(*head);
        return !refused;
    }
};

}  // namespace

Result<StreamEnd> HttpSession::get(const std::string& url, const std::vector<std::string>& headers,
                                   const HeadCheck& check, const BodySink& sink, bool& reached_head,
                                   const StopCheck& stop) {
    reached_head = false;
    GetState state{&check, &sink, &handle_->exchange.head()};
    net::Exchange::Hooks hooks{
        .head_complete = {},
        .body = [&state](std::span<const char> piece) -> std::size_t {
            if (!state.checked && !state.check_head()) return 0;
            if (!(*state.sink)(piece)) {
                state.stopped = true;
                return 0;
            }
            return piece.size();
        },
    };
    if (auto prepared = handle_->prepare(url, "GET", headers, std::move(hooks)); !prepared)
        return fail(prepared.error());
    // The stall limit: a transfer may be as slow as it likes, but not stand still for the limit;
    // only a whole head or body bytes count as moving, so a head that never ends stalls too.
    const auto stall = limit_of(handle_->shared->options);
    net::TransferWatch watch;
    watch.stall_limit = stall;
    const net::Exchange& exchange = handle_->exchange;
    watch.activity = [&exchange] { return exchange.progress_mark(); };
    watch.stop_requested = stop;
    const net::LoopResult result = handle_->run(watch);

    reached_head = state.checked;
    if (state.refused) return StreamEnd::Refused;
    if (state.stopped || result.end == net::LoopEnd::Stopped) return StreamEnd::Stopped;
    if (result.end == net::LoopEnd::Stalled) {
        return fail((exchange.head_complete() ? "no data received for "
                                              : "no whole response head within ") +
                    std::to_string(stall.count()) + " s (stall limit)");
    }
    if (result.end == net::LoopEnd::LoopFailed) return fail(result.message);
    if (result.code != CURLE_OK) return fail(handle_->exchange.error_text(result.code));
    reached_head = true;
    // A reply without a body reaches the check only now.
    if (!state.checked && !state.check_head()) return StreamEnd::Refused;
    return StreamEnd::Completed;
}

}  // namespace quorin::multi_thread_downloader
