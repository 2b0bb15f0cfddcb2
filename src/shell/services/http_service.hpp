#pragma once
// "plugin:http|...": the page's HTTP client. Any http or https URL that the command scope
// admits; libcurl runs each request on a thread of its own, never on the main loop.
//
//   fetch {clientConfig: {method, url, headers, data, connectTimeout, maxRedirections,
//                         proxy}}                       -> rid (a number)
//       headers: [[name, value], ...]; data: null or an array of byte values (0..255);
//       connectTimeout: milliseconds; maxRedirections: redirects to follow (0: none;
//       absent: up to 20); proxy: {all | http | https: url or {url, basicAuth?:
//       {username, password}, noProxy?}}. The request starts at once.
//   fetch_send {rid}      -> {status, statusText, headers: [[name, value], ...], url, rid}
//       answered when the final response's head has arrived (url: after redirects).
//   fetch_read_body {rid} -> {data: "<base64>", done: false} for the next piece of the
//       body (as much as has arrived, up to 1 MiB), then {data: "", done: true} once,
//       after which the rid is gone. Answered when a piece is there.
//   fetch_cancel {rid}    -> null; the transfer stops and every waiting call of that rid
//       is rejected with "request cancelled".
// A transport failure rejects fetch_send (or a pending fetch_read_body) with libcurl's
// description. Received bytes wait in memory; past 8 MiB unread the transfer pauses. A request
// on which nothing moves for the stall limit (no byte from the server, no read by the page)
// ends, and the waiting or next call is rejected with "no data received or read for 60 s
// (stall limit)"; a reload or another page in the web view ends the requests of the old page
// (PlatformService::page_left). No cookie store is kept.
#include <chrono>
#include <memory>

#include "net/stall_limit.hpp"
#include "shell/services/platform_service.hpp"
#include "util/clock.hpp"

namespace quorin::shell {

struct HttpServiceOptions {
    std::shared_ptr<util::Clock> clock = util::steady_clock();
    std::chrono::milliseconds stall_limit = net::kStallLimit;
};

std::shared_ptr<PlatformService> make_http_service(HttpServiceOptions options = {});

}  // namespace quorin::shell
