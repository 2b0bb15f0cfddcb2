#include "net/connection_settings.hpp"

namespace quorin::net {

namespace {

// Collects the first refusal, so a whole block of options is checked once.
class OptionSetter {
  public:
    explicit OptionSetter(CURL* easy) : easy_(easy) {}

    template <class Value>
    void set(CURLoption option, Value value) {
        if (code_ == CURLE_OK) code_ = curl_easy_setopt(easy_, option, value);
    }
    Result<void> result() const {
        if (code_ != CURLE_OK) return fail(curl_easy_strerror(code_));
        return {};
    }

  private:
    CURL* easy_;
    CURLcode code_ = CURLE_OK;
};

long whole(std::chrono::milliseconds span) { return static_cast<long>(span.count()); }
long whole(std::chrono::seconds span) { return static_cast<long>(span.count()); }

void set_proxy(OptionSetter& options, const ProxySetting& proxy) {
    switch (proxy.mode) {
        case ProxySetting::Mode::Environment:
            return;
        case ProxySetting::Mode::Direct:
            options.set(CURLOPT_PROXY, "");
            return;
        case ProxySetting::Mode::Explicit:
            options.set(CURLOPT_PROXY, proxy.url.c_str());
            if (proxy.basic_auth) {
                options.set(CURLOPT_PROXYUSERNAME, proxy.basic_auth->first.c_str());
                options.set(CURLOPT_PROXYPASSWORD, proxy.basic_auth->second.c_str());
            }
            if (proxy.no_proxy) options.set(CURLOPT_NOPROXY, proxy.no_proxy->c_str());
            return;
    }
}

}  // namespace

Result<void> apply_settings(CURL* easy, const ConnectionSettings& settings) {
    OptionSetter options(easy);
    options.set(CURLOPT_NOSIGNAL, 1L);
    options.set(CURLOPT_PROTOCOLS_STR, "http,https");
    options.set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    options.set(CURLOPT_SSL_VERIFYPEER, 1L);
    options.set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.ca_file.empty()) options.set(CURLOPT_CAINFO, settings.ca_file.c_str());
    // A proxy's answer to CONNECT is no response of the server's: keep it from the head.
    options.set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    set_proxy(options, settings.proxy);

    options.set(CURLOPT_FOLLOWLOCATION, settings.max_redirects > 0 ? 1L : 0L);
    if (settings.max_redirects > 0) options.set(CURLOPT_MAXREDIRS, settings.max_redirects);
    if (settings.connect_timeout)
        options.set(CURLOPT_CONNECTTIMEOUT_MS, whole(*settings.connect_timeout));
    if (!settings.user_agent.empty()) options.set(CURLOPT_USERAGENT, settings.user_agent.c_str());
    if (settings.keepalive) {
        options.set(CURLOPT_TCP_KEEPALIVE, 1L);
        options.set(CURLOPT_TCP_KEEPIDLE, whole(settings.keepalive->idle));
        options.set(CURLOPT_TCP_KEEPINTVL, whole(settings.keepalive->interval));
    }
    options.set(CURLOPT_TCP_NODELAY, settings.tcp_nodelay ? 1L : 0L);
    if (settings.idle_connection_age)
        options.set(CURLOPT_MAXAGE_CONN, whole(*settings.idle_connection_age));
    if (settings.receive_buffer) options.set(CURLOPT_BUFFERSIZE, *settings.receive_buffer);
    options.set(CURLOPT_HTTP_VERSION, settings.http_version == HttpVersion::H2PriorKnowledge
                                          ? CURL_HTTP_VERSION_2_PRIOR_KNOWLEDGE
                                          : CURL_HTTP_VERSION_2TLS);
    if (settings.forbid_reuse) options.set(CURLOPT_FORBID_REUSE, 1L);
    return options.result();
}

}  // namespace quorin::net
