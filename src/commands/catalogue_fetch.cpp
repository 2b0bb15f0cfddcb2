#include "commands/catalogue_fetch.hpp"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <optional>

#include "util/ascii.hpp"
#include "util/http_status.hpp"
#include "util/text_decoding.hpp"
#include "util/web_url.hpp"

namespace quorin::commands {
namespace {

using Clock = std::chrono::steady_clock;

// Addresses one call may visit: the first and 9 redirects; a 10th redirect fails the call.
constexpr int kMaxAddresses = 10;

struct EasyCleanup {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListCleanup {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// The client's descriptions of a failure, as the page shows them after the stage's prefix.
std::string for_url(const std::string& phrase, const util::WebUrl& url) {
    return phrase + " for url (" + url.href() + ")";
}
Error request_failed(const std::string& description) { return fail("请求失败: " + description); }
Error body_failed(const util::WebUrl& url) {
    return fail("读取响应失败: " + for_url("request or response body error", url));
}

bool is_fetchable(const util::WebUrl& url) { return url.scheme == "http" || url.scheme == "https"; }

bool is_followed_redirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::string_view trim_field(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// What the callbacks of one request see.
struct Exchange {
    CURL* curl = nullptr;
    bool head_received = false;     // a final (not 1xx) response head arrived in full
    bool ended_after_head = false;  // the transfer was ended on purpose after the head
    long status = 0;
    std::optional<std::string> content_type;
    std::optional<std::string> location;
    std::string body;
};

// Telling "no response head yet" from "the body failed" hangs on this: a head counts as received
// at its blank line. Only a 2xx body is read; for anything else the transfer ends at the head.
std::size_t on_header_line(char* data, std::size_t size, std::size_t count, void* user) {
    auto& exchange = *static_cast<Exchange*>(user);
    std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        exchange.content_type.reset();
        exchange.location.reset();
        return line.size();
    }
    if (trim_field(line).empty()) {
        long status = 0;
        curl_easy_getinfo(exchange.curl, CURLINFO_RESPONSE_CODE, &status);
        if (status < 200) return line.size();  // an interim response; the final head follows
        exchange.status = status;
        exchange.head_received = true;
        if (status <= 299) return line.size();
        exchange.ended_after_head = true;
        return 0;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos) return line.size();
    std::string_view name = trim_field(line.substr(0, colon));
    std::string value(trim_field(line.substr(colon + 1)));
    if (util::ascii_iequals(name, "content-type") && !exchange.content_type)
        exchange.content_type = value;
    if (util::ascii_iequals(name, "location") && !exchange.location) exchange.location = value;
    return line.size();
}

std::size_t on_body_bytes(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<Exchange*>(user)->body.append(data, size * count);
    return size * count;
}

void initialise_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The settings of the call's client, shared by every address it visits.
bool configure(CURL* curl, curl_slist* headers) {
    bool ok = true;
    auto set = [&](CURLoption option, auto value) {
        ok = ok && curl_easy_setopt(curl, option, value) == CURLE_OK;
    };
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_HTTPGET, 1L);
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION,
        0L);  // redirects are followed below, counted and checked per address
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_HTTPHEADER,
        headers);  // replaces curl's own "Accept: */*"; no User-Agent, no compression
    set(CURLOPT_HEADERFUNCTION, on_header_line);
    set(CURLOPT_WRITEFUNCTION, on_body_bytes);
    return ok;
}

// One request to `url`; the connection cache of `curl` carries over between addresses.
CURLcode request_once(CURL* curl, const util::WebUrl& url, Clock::duration remaining,
                      Exchange& exchange) {
    util::WebUrl target = url;
    target.userinfo.clear();  // the request carries no credentials
    std::string address = target.href_without_fragment();
    auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(remaining).count();
    exchange.curl = curl;
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(std::max<long long>(milliseconds, 1)));
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &exchange);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &exchange);
    return curl_easy_perform(curl);
}

std::string status_text(long status) {
    std::string_view phrase = util::reason_phrase(static_cast<int>(status));
    return std::to_string(status) + " " +
           std::string(phrase.empty() ? "<unknown status code>" : phrase);
}

}  // namespace

Result<std::string> fetch_remote_json(const std::string& url) { return fetch_remote_json(url, {}); }

Result<std::string> fetch_remote_json(const std::string& url,
                                      const CatalogueFetchOptions& options) {
    const auto deadline = Clock::now() + options.time_limit;
    initialise_curl_once();
    std::unique_ptr<CURL, EasyCleanup> curl(curl_easy_init());
    std::unique_ptr<curl_slist, ListCleanup> headers(
        curl_slist_append(nullptr, "Accept: application/json, text/plain, */*"));
    if (!curl || !headers || !configure(curl.get(), headers.get()))
        return fail("创建HTTP客户端失败: builder error");

    auto parsed = util::parse_web_url(url);
    if (!parsed) return request_failed("builder error");
    util::WebUrl current = std::move(*parsed);

    for (int visited = 1;; ++visited) {
        if (!is_fetchable(current)) return request_failed(for_url("builder error", current));
        Exchange exchange;
        CURLcode code = request_once(curl.get(), current, deadline - Clock::now(), exchange);

        if (code != CURLE_OK && !exchange.ended_after_head) {
            if (exchange.head_received) return body_failed(current);
            return request_failed(for_url("error sending request", current));
        }
        if (!exchange.head_received)
            return request_failed(for_url("error sending request", current));

        if (is_followed_redirect(exchange.status) && exchange.location) {
            auto next = util::parse_web_url(*exchange.location, &current);
            if (next) {
                if (visited == kMaxAddresses)
                    return request_failed(for_url("error following redirect", current));
                current = std::move(*next);
                continue;
            }
        }
        if (exchange.status < 200 || exchange.status > 299)
            return fail("HTTP错误: " + status_text(exchange.status));
        return util::decode_text(exchange.body,
                                 util::encoding_of_content_type(exchange.content_type));
    }
}

}  // namespace quorin::commands
