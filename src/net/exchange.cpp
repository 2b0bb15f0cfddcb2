#include "net/exchange.hpp"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>  // strerror

namespace quorin::net {

FailureKind failure_kind(CURLcode code) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return FailureKind::TimedOut;
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return FailureKind::Connect;
        default:
            return FailureKind::Other;
    }
}

Exchange::Exchange() : easy_(make_easy()) {}

Result<void> Exchange::prepare(const ConnectionSettings& settings, Request request, Hooks hooks) {
    CURL* easy = easy_.get();
    curl_easy_reset(easy);
    request_ = std::move(request);
    hooks_ = std::move(hooks);
    parser_ = HeadParser{};
    progress_ = 0;
    socket_error_ = 0;
    error_[0] = '\0';
    if (!request_.headers.complete()) return fail("out of memory");
    if (Result<void> applied = apply_settings(easy, settings); !applied) return applied;

    CURLcode code = CURLE_OK;
    auto set = [&](CURLoption option, auto value) {
        if (code == CURLE_OK) code = curl_easy_setopt(easy, option, value);
    };
    set(CURLOPT_URL, request_.url.c_str());
    set(CURLOPT_ERRORBUFFER, error_.data());
    if (request_.method == "HEAD") {
        set(CURLOPT_NOBODY, 1L);
    } else if (request_.method != "GET" || request_.body) {
        set(CURLOPT_CUSTOMREQUEST, request_.method.c_str());
    } else {
        set(CURLOPT_HTTPGET, 1L);
    }
    if (request_.body) {
        set(CURLOPT_POSTFIELDS, request_.body->data());
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body->size()));
    }
    if (request_.headers.get() != nullptr) set(CURLOPT_HTTPHEADER, request_.headers.get());
    set(CURLOPT_HEADERFUNCTION, &Exchange::on_header);
    set(CURLOPT_HEADERDATA, this);
    set(CURLOPT_WRITEFUNCTION, &Exchange::on_body);
    set(CURLOPT_WRITEDATA, this);
    set(CURLOPT_OPENSOCKETFUNCTION, &Exchange::open_socket);
    set(CURLOPT_OPENSOCKETDATA, this);
    if (code != CURLE_OK) return fail(curl_easy_strerror(code));
    return {};
}

std::size_t Exchange::on_header(char* data, std::size_t size, std::size_t count, void* self) {
    auto& exchange = *static_cast<Exchange*>(self);
    std::size_t bytes = size * count;
    HeadLine line = exchange.parser_.take({data, bytes});
    if (line != HeadLine::Complete) return bytes;
    if (!is_interim(exchange.parser_.head())) ++exchange.progress_;
    if (exchange.hooks_.head_complete && !exchange.hooks_.head_complete(exchange.parser_.head()))
        return 0;
    return bytes;
}

std::size_t Exchange::on_body(char* data, std::size_t size, std::size_t count, void* self) {
    auto& exchange = *static_cast<Exchange*>(self);
    std::size_t bytes = size * count;
    exchange.progress_ += bytes;
    if (!exchange.hooks_.body) return bytes;
    return exchange.hooks_.body({data, bytes});
}

// The socket libcurl would make itself, made here so that the reason of a failure is kept: a
// process with no descriptor left must not read as a server that refused.
curl_socket_t Exchange::open_socket(void* self, curlsocktype, curl_sockaddr* address) {
    curl_socket_t socket = ::socket(address->family, address->socktype, address->protocol);
    if (socket == CURL_SOCKET_BAD) static_cast<Exchange*>(self)->socket_error_ = errno;
    return socket;
}

std::string Exchange::error_text(CURLcode code) const {
    std::string text =
        error_[0] != '\0' ? std::string(error_.data()) : std::string(curl_easy_strerror(code));
    if (socket_error_ != 0) text += " (socket: " + std::string(std::strerror(socket_error_)) + ")";
    return text;
}

std::string Exchange::effective_url() const {
    char* url = nullptr;
    curl_easy_getinfo(easy_.get(), CURLINFO_EFFECTIVE_URL, &url);
    return url != nullptr ? std::string(url) : request_.url;
}

}  // namespace quorin::net
