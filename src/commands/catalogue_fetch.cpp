#include "commands/catalogue_fetch.hpp"

#include <optional>

#include "net/content_fields.hpp"
#include "net/exchange.hpp"
#include "net/http_status.hpp"
#include "net/request_url.hpp"
#include "net/transfer_loop.hpp"
#include "shell/owned_threads.hpp"
#include "util/guarded.hpp"
#include "util/text_decoding.hpp"
#include "util/web_url.hpp"

namespace quorin::commands {
namespace {

// Addresses one call may visit: the first and 9 redirects; a 10th redirect fails the call.
constexpr int kMaxAddresses = 10;

// The client's descriptions of a failure, as the page shows them after the stage's prefix.
std::string for_url(const std::string& phrase, const util::WebUrl& url) {
    return phrase + " for url (" + url.href() + ")";
}
Error request_failed(const std::string& description) { return fail("请求失败: " + description); }
Error body_failed(const util::WebUrl& url) {
    return fail("读取响应失败: " + for_url("request or response body error", url));
}
Error body_too_large(const util::WebUrl& url, std::uint64_t limit) {
    std::string size = limit % (1 << 20) == 0 ? std::to_string(limit >> 20) + " MiB"
                                              : std::to_string(limit) + " bytes";
    return fail("读取响应失败: " + for_url("response body larger than " + size, url));
}

bool is_fetchable(const util::WebUrl& url) { return url.scheme == "http" || url.scheme == "https"; }

bool is_followed_redirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// What the exchange with one address gathered. Telling "no response head yet" from "the body
// failed" hangs on `head_received`: a head counts at its blank line. Only a 2xx body is read;
// for anything else the transfer ends at the head.
struct Visit {
    bool head_received = false;
    bool ended_after_head = false;  // ended on purpose: a status whose body is not read
    bool too_large = false;
    bool length_unreadable = false;  // its Content-Length is no length: the body cannot be told
                                     // whole from broken
    int status = 0;
    std::optional<std::string> content_type;
    std::optional<std::string> location;
    std::string body;
};

net::Exchange::Hooks visit_hooks(Visit& visit, std::uint64_t body_limit) {
    return {
        .head_complete =
            [&visit, body_limit](const net::ResponseHead& head) {
                if (net::is_interim(head)) return true;  // the final head follows
                visit.status = head.status;
                visit.head_received = true;
                if (const std::string* type = head.find("content-type")) visit.content_type = *type;
                if (const std::string* location = head.find("location")) visit.location = *location;
                if (head.status < 200 || head.status > 299) {
                    visit.ended_after_head = true;
                    return false;
                }
                if (net::unreadable_content_length(head)) {
                    visit.length_unreadable = true;
                    return false;
                }
                const std::uint64_t announced = net::content_length(head).value_or(0);
                visit.too_large = announced > body_limit;
                // An announced length is taken at its word for the buffer, so the body is not
                // copied as it grows; it is never more than the limit.
                if (!visit.too_large) visit.body.reserve(announced);
                return !visit.too_large;
            },
        .body = [&visit, body_limit](std::span<const char> bytes) -> std::size_t {
            if (visit.body.size() + bytes.size() > body_limit) {
                visit.too_large = true;
                return 0;
            }
            visit.body.append(bytes.data(), bytes.size());
            return bytes.size();
        },
    };
}

// Redirects are followed below, counted and checked per address; no User-Agent is sent and no
// compression asked for; the proxy is the environment's.
const net::ConnectionSettings kSettings{};

// One GET of `url`; the connection pool of `loop` carries over between addresses.
Result<net::LoopResult> visit_once(net::Exchange& exchange, net::TransferLoop& loop,
                                   const util::WebUrl& url, const net::TransferWatch& watch,
                                   std::uint64_t body_limit, Visit& visit) {
    util::WebUrl target = url;
    target.userinfo.clear();  // the request carries no credentials
    net::Request request;
    request.url = net::request_url(target);
    // Replaces curl's own "Accept: */*".
    request.headers.add("Accept", "application/json, text/plain, */*");
    if (auto prepared =
            exchange.prepare(kSettings, std::move(request), visit_hooks(visit, body_limit));
        !prepared) {
        return fail(prepared.error());
    }
    if (auto added = loop.add(exchange.easy()); !added) return fail(added.error());
    net::LoopResult result = loop.drive(exchange.easy(), watch);
    loop.remove(exchange.easy());
    return result;
}

}  // namespace

Result<std::string> fetch_remote_json(const std::string& url) { return fetch_remote_json(url, {}); }

Result<std::string> fetch_remote_json(const std::string& url,
                                      const CatalogueFetchOptions& options) {
    Result<FetchedBody> fetched = fetch_remote_body(url, options);
    if (!fetched) return fail(fetched.error());
    return util::decode_text(fetched->bytes, util::encoding_of_content_type(fetched->content_type));
}

Result<FetchedBody> fetch_remote_body(const std::string& url,
                                      const CatalogueFetchOptions& options) {
    net::TransferWatch watch;
    watch.clock = options.clock.get();
    watch.deadline = options.clock->now() + options.time_limit;
    net::Exchange exchange;
    Result<net::TransferLoop> loop = net::TransferLoop::create();
    if (!exchange.valid() || !loop) return fail("创建HTTP客户端失败: builder error");

    auto parsed = util::parse_web_url(url);
    if (!parsed) return request_failed("builder error");
    util::WebUrl current = std::move(*parsed);

    for (int visited = 1;; ++visited) {
        if (!is_fetchable(current)) return request_failed(for_url("builder error", current));
        Visit visit;
        auto ended = visit_once(exchange, *loop, current, watch, options.body_limit, visit);
        if (!ended) return fail("创建HTTP客户端失败: builder error");

        if (visit.too_large) return body_too_large(current, options.body_limit);
        if (visit.length_unreadable)
            return request_failed(for_url("error sending request", current));
        bool clean = ended->end == net::LoopEnd::Finished &&
                     (ended->code == CURLE_OK || visit.ended_after_head);
        if (!clean) {
            if (visit.head_received && !visit.ended_after_head) return body_failed(current);
            return request_failed(for_url("error sending request", current));
        }
        if (!visit.head_received) return request_failed(for_url("error sending request", current));

        if (is_followed_redirect(visit.status) && visit.location) {
            auto next = util::parse_web_url(*visit.location, &current);
            if (next) {
                if (visited == kMaxAddresses)
                    return request_failed(for_url("error following redirect", current));
                current = std::move(*next);
                continue;
            }
        }
        if (visit.status < 200 || visit.status > 299)
            return fail("HTTP错误: " + net::status_text(visit.status));
        return FetchedBody{std::move(visit.body), std::move(visit.content_type)};
    }
}

void start_fetch_remote_json(std::string url, CatalogueFetchOptions options,
                             CatalogueFetchDone done) {
    // Kept to the end of the process: a fetch may still run while the program exits.
    static auto* threads = new shell::OwnedThreads;
    threads->start([url = std::move(url), options = std::move(options), done = std::move(done)] {
        Result<std::string> result = fail("请求失败: error sending request");
        util::run_guarded("catalogue fetch", [&] { result = fetch_remote_json(url, options); });
        done(std::move(result));
    });
}

}  // namespace quorin::commands
