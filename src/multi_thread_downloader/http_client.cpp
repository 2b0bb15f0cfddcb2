#include "multi_thread_downloader/http_client.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <mutex>

#include <curl/curl.h>

namespace quorin::multi_thread_downloader {

namespace {

// Large receive pieces keep the per-piece work (control check, write call) small per byte.
constexpr long kReceiveBufferBytes = 256 * 1024;

void global_init() {
    static const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)code;
}

std::string trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

std::string lower(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// "HTTP/1.1 206 Partial Content" and "HTTP/2 200" start a new reply (a redirect or an
// interim reply came before); every other line is a header of the current reply.
void take_header_line(std::string_view line, ResponseHead& head) {
    if (line.starts_with("HTTP/")) {
        head = ResponseHead{};
        const auto space = line.find(' ');
        head.http_version =
            std::string(line.substr(5, space == std::string_view::npos ? line.npos : space - 5));
        return;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return;
    head.headers.emplace_back(lower(line.substr(0, colon)), trim(line.substr(colon + 1)));
}

// libcurl takes a long; far beyond any useful limit anyway.
long limit_seconds(const HttpClientOptions& options) {
    return static_cast<long>(std::min<std::uint64_t>(options.timeout_seconds, 1u << 30));
}

std::string origin_of(const std::string& url, bool& plain_http) {
    CURLU* parsed = curl_url();
    std::string origin;
    plain_http = false;
    if (parsed && curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        char* port = nullptr;
        curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0);
        curl_url_get(parsed, CURLUPART_HOST, &host, 0);
        curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT);
        plain_http = scheme && std::string_view(scheme) == "http";
        if (host && port) origin = std::string(host) + ":" + port;
        curl_free(scheme);
        curl_free(host);
        curl_free(port);
    }
    curl_url_cleanup(parsed);
    return origin;
}

}  // namespace

const std::string* ResponseHead::find(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (key == name) return &value;
    return nullptr;
}

struct HttpClient::Shared {
    explicit Shared(HttpClientOptions o) : options(std::move(o)) {}
    ~Shared() {
        if (share) curl_share_cleanup(share);
    }
    HttpClientOptions options;
    CURLSH* share = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
};

Result<HttpClient> HttpClient::create(HttpClientOptions options) {
    global_init();
    auto shared = std::make_shared<Shared>(std::move(options));
    shared->share = curl_share_init();
    if (!shared->share) return fail("curl_share_init failed");
    const auto lock = +[](CURL*, curl_lock_data data, curl_lock_access, void* user) {
        static_cast<Shared*>(user)->locks[data].lock();
    };
    const auto unlock = +[](CURL*, curl_lock_data data, void* user) {
        static_cast<Shared*>(user)->locks[data].unlock();
    };
    for (CURLSHcode code :
         {curl_share_setopt(shared->share, CURLSHOPT_USERDATA, shared.get()),
          curl_share_setopt(shared->share, CURLSHOPT_LOCKFUNC, lock),
          curl_share_setopt(shared->share, CURLSHOPT_UNLOCKFUNC, unlock),
          curl_share_setopt(shared->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS),
          curl_share_setopt(shared->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION)}) {
        if (code != CURLSHE_OK) return fail(curl_share_strerror(code));
    }
    return HttpClient(std::move(shared));
}

const HttpClientOptions& HttpClient::options() const { return shared_->options; }

struct HttpSession::Handle {
    std::shared_ptr<HttpClient::Shared> shared;
    CURL* easy = nullptr;
    std::array<char, CURL_ERROR_SIZE> error{};
    ResponseHead head;

    ~Handle() {
        if (easy) curl_easy_cleanup(easy);
    }

    static size_t on_header(char* data, size_t size, size_t count, void* user) {
        take_header_line(std::string_view(data, size * count), static_cast<Handle*>(user)->head);
        return size * count;
    }

    // Sets up the next request; connections of earlier requests stay in the handle's cache.
    void prepare(const std::string& url) {
        const HttpClientOptions& o = shared->options;
        curl_easy_reset(easy);
        error[0] = '\0';
        head = ResponseHead{};
        bool plain_http = false;
        const std::string origin = origin_of(url, plain_http);
        const bool h2c =
            plain_http && std::ranges::find(o.h2c_origins, origin) != o.h2c_origins.end();
        const long timeout = limit_seconds(o);

        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_SHARE, shared->share);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error.data());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, o.max_redirects);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, timeout);
        curl_easy_setopt(easy, CURLOPT_TCP_KEEPALIVE, 1L);
        curl_easy_setopt(easy, CURLOPT_TCP_KEEPIDLE, o.keepalive_idle_seconds);
        curl_easy_setopt(easy, CURLOPT_TCP_NODELAY, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXCONNECTS, o.max_idle_connections);
        curl_easy_setopt(easy, CURLOPT_MAXAGE_CONN, o.idle_seconds);
        curl_easy_setopt(easy, CURLOPT_HTTP_VERSION,
                         h2c ? CURL_HTTP_VERSION_2_PRIOR_KNOWLEDGE : CURL_HTTP_VERSION_2TLS);
        // libcurl 7.88 sends nothing on a reused h2c connection (the request hangs up empty),
        // so an h2c request gets a connection of its own.
        if (h2c) curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
        if (!o.ca_file.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, o.ca_file.c_str());
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Handle::on_header);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    }

    std::string error_text(CURLcode code) const {
        return error[0] ? std::string(error.data()) : std::string(curl_easy_strerror(code));
    }

    void finish_head() {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        head.status = status;
    }
};

HttpSession HttpClient::session() const {
    global_init();
    auto handle = std::make_unique<HttpSession::Handle>();
    handle->shared = shared_;
    handle->easy = curl_easy_init();
    return HttpSession(std::move(handle));
}

HttpSession::HttpSession(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
HttpSession::HttpSession(HttpSession&&) noexcept = default;
HttpSession& HttpSession::operator=(HttpSession&&) noexcept = default;
HttpSession::~HttpSession() = default;

Result<ResponseHead> HttpSession::head(const std::string& url) {
    if (!handle_->easy) return fail("curl_easy_init failed");
    handle_->prepare(url);
    const long timeout = limit_seconds(handle_->shared->options);
    curl_easy_setopt(handle_->easy, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(handle_->easy, CURLOPT_TIMEOUT, timeout);
    const CURLcode code = curl_easy_perform(handle_->easy);
    if (code != CURLE_OK) return fail(handle_->error_text(code));
    handle_->finish_head();
    return handle_->head;
}

namespace {

struct GetState {
    HttpSession::Handle* handle;
    const HttpSession::HeadCheck* check;
    const HttpSession::BodySink* sink;
    std::chrono::steady_clock::duration stall_limit;
    std::chrono::steady_clock::time_point last_byte = std::chrono::steady_clock::now();
    curl_off_t received = 0;
    bool checked = false;
    bool refused = false;
    bool stopped = false;
    bool stalled = false;

    // Runs the caller's check on the final reply's head, once; false when it refused it.
    bool check_head() {
        checked = true;
        handle->finish_head();
        refused = !(*check)(handle->head);
        return !refused;
    }
};

// The stall limit: a transfer may be as slow as it likes, but not stand still for the limit.
int on_progress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) {
    auto& state = *static_cast<GetState*>(user);
    const auto now = std::chrono::steady_clock::now();
    if (received != state.received) {
        state.received = received;
        state.last_byte = now;
    } else if (now - state.last_byte >= state.stall_limit) {
        state.stalled = true;
        return 1;
    }
    return 0;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto& state = *static_cast<GetState*>(user);
    if (!state.checked && !state.check_head()) return 0;
    if (!(*state.sink)(std::span<const char>(data, size * count))) {
        state.stopped = true;
        return 0;
    }
    return size * count;
}

}  // namespace

Result<StreamEnd> HttpSession::get(const std::string& url, const std::vector<std::string>& headers,
                                   const HeadCheck& check, const BodySink& sink,
                                   bool& reached_head) {
    reached_head = false;
    if (!handle_->easy) return fail("curl_easy_init failed");
    handle_->prepare(url);
    const long stall = limit_seconds(handle_->shared->options);

    curl_slist* list = nullptr;
    for (const std::string& header : headers) list = curl_slist_append(list, header.c_str());
    curl_easy_setopt(handle_->easy, CURLOPT_HTTPHEADER, list);

    GetState state{handle_.get(), &check, &sink, std::chrono::seconds(stall)};
    curl_easy_setopt(handle_->easy, CURLOPT_WRITEFUNCTION, &on_body);
    curl_easy_setopt(handle_->easy, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(handle_->easy, CURLOPT_XFERINFOFUNCTION, &on_progress);
    curl_easy_setopt(handle_->easy, CURLOPT_XFERINFODATA, &state);
    curl_easy_setopt(handle_->easy, CURLOPT_NOPROGRESS, 0L);

    const CURLcode code = curl_easy_perform(handle_->easy);
    curl_easy_setopt(handle_->easy, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(list);

    reached_head = state.checked;
    if (state.refused) return StreamEnd::Refused;
    if (state.stopped) return StreamEnd::Stopped;
    if (state.stalled)
        return fail("no data received for " + std::to_string(stall) + " s (stall limit)");
    if (code != CURLE_OK) return fail(handle_->error_text(code));
    reached_head = true;
    // A reply without a body reaches the check only now.
    if (!state.checked && !state.check_head()) return StreamEnd::Refused;
    return StreamEnd::Completed;
}

}  // namespace quorin::multi_thread_downloader
