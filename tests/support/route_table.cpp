/*
 * Decides, without touching a socket, what one request gets back. plan() looks the path up under
 * the mutex, takes the request's zero-based index, and lets the handler build the route outside
 * the lock. The index then picks the file version, a scripted failure or a faulty answer, in that
 * order. plan_route() works out the rest: ranges first, since they change the status and the body
 * length, then the framing, then the length faults that override it. Threads share the map of
 * routes and their counters.
 */
#include "support/route_table.hpp"

#include <charconv>

#include "net/http_status.hpp"

namespace quorin::test {
namespace {

std::optional<std::uint64_t> parse_number(std::string_view text) {
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "12x" is caught by the end check
    // and a number past 64 bits by the error. A sign is refused too, the type being unsigned.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// 1xx, 204 and 304 never carry a body in HTTP, whatever the route says.
bool status_has_body(int status) { return status >= 200 && status != 204 && status != 304; }

std::string reason_for(int status, const std::string& reason) {
    if (!reason.empty()) return reason;
    return std::string(net::reason_phrase(status));
}

// An empty body with an announced length of 0 lets the connection live on. The faults stay at
// their defaults, so a scripted failure is not itself reset, stalled or throttled.
ResponsePlan failure_plan(int status) {
    ResponsePlan plan;
    plan.status = status;
    plan.reason = reason_for(status, "");
    plan.content_length = 0;
    plan.body_length = 0;
    return plan;
}

// Chooses the body bytes and status for a GET of a 200 route, honouring Range as scripted.
void apply_ranges(const Route& route, const Request& request, ResponsePlan& plan) {
    const std::uint64_t size = route.body.size();
    if (route.ranges != Ranges::Unsupported) plan.headers.add("Accept-Ranges", "bytes");
    auto header = request.headers.get("Range");
    // Read from the plan, not the route: the plan holds faults only while this request is among
    // the faulty ones.
    const auto& span_bytes = plan.faults.span_bytes;
    // A plain GET is treated as asking for everything from byte 0, so that the span limit below
    // can answer it with a 206 as well.
    if (!header && span_bytes && request.method == "GET") header = "bytes=0-";
    if (!header || route.ranges == Ranges::Unsupported || route.ranges == Ranges::AnswerFull)
        return;
    // If-Range: the range only while the validator names the route's file (its ETag or its
    // Last-Modified, compared whole); for any other file, the whole body.
    const bool knows_if_range = !(route.change && route.change->ignores_if_range);
    // After a change of version the route carries the tag "v2", so a client resuming with "v1"
    // falls out here and keeps the 200 with the whole new body.
    if (auto validator = request.headers.get("If-Range"); validator && knows_if_range) {
        if (validator != route.headers.get("ETag") &&
            validator != route.headers.get("Last-Modified"))
            return;
    }

    bool unsatisfiable = false;
    auto range = parse_range(*header, size, unsatisfiable);
    if (unsatisfiable) {
        // The total size in Content-Range tells the client how long the file really is. The body
        // is emptied here, before plan_route() takes the length to announce from it.
        plan.status = 416;
        plan.reason = reason_for(416, "");
        plan.headers.add("Content-Range", "bytes */" + std::to_string(size));
        plan.body = Body();
        plan.body_length = 0;
        return;
    }
    // A header that parse_range() ignores leaves the plan as a 200 with the full body.
    if (!range) return;
    // Starts one byte late and says so in Content-Range: of 100 bytes, 10-19 becomes 11-19, and
    // 10-10 becomes 11-11. A range that starts at the last byte, 99, stays there, so the body is
    // never overrun.
    if (route.ranges == Ranges::WrongStart && size > 0) {
        range->first = std::min(range->first + 1, size - 1);
        range->last = std::max(range->last, range->first);
    }
    // Cuts after the shift above, so the span counts from the start actually sent: 0-999 with a
    // span of 100 becomes 0-99. A span of 0 cuts nothing.
    if (span_bytes && *span_bytes > 0) {
        range->last = std::min(range->last, range->first + *span_bytes - 1);
    }
    plan.status = 206;
    plan.reason = reason_for(206, "");
    plan.headers.add("Content-Range", "bytes " + std::to_string(range->first) + "-" +
                                          std::to_string(range->last) + "/" + std::to_string(size));
    plan.body_offset = range->first;
    // Both ends are inclusive: 10-19 is 10 bytes.
    plan.body_length = range->last - range->first + 1;
}

// A length that lies, and a body in chunks where the route would announce its length.
void apply_length_faults(bool head, ResponsePlan& plan) {
    const Faults& faults = plan.faults;
    // Chunks mark their own end, so neither a length nor a closed connection is needed. A lying
    // length, handled next, takes precedence and turns chunks off again.
    if (faults.chunked && !head) {
        plan.chunked = true;
        plan.content_length.reset();
        plan.close_connection = false;
    }
    // A length meant for HEAD alone wins for HEAD; without one, HEAD tells the same lie as GET.
    const auto& lie = head && faults.head_announced_length ? faults.head_announced_length
                                                           : faults.announced_length;
    if (!lie) return;
    plan.announced_length = *lie;
    plan.content_length.reset();
    plan.chunked = false;
    // The client cannot tell where such a body ends: the connection must go with it.
    plan.close_connection = !head;
}

ResponsePlan plan_route(const Route& route, const Request& request, bool faulty) {
    ResponsePlan plan;
    plan.status = route.status;
    plan.reason = reason_for(route.status, route.reason);
    plan.headers = route.headers;
    plan.body = route.body;
    plan.body_length = route.body.size();
    if (faulty) plan.faults = route.faults;

    const bool head = request.method == "HEAD";
    if (head && route.head == Head::MethodNotAllowed) {
        // The refusal starts with default faults, so the two that act on the head are carried over
        // by hand; the others would need a body to act on.
        ResponsePlan refused = failure_plan(405);
        refused.headers.add("Allow", "GET");
        refused.send_body = false;
        refused.faults.stall_before_head = plan.faults.stall_before_head;
        refused.faults.trickle_head_ms = plan.faults.trickle_head_ms;
        return refused;
    }
    // Only a route that would answer 200 can turn into a 206 or 416; scripted statuses ignore
    // Range.
    if (route.status == 200) apply_ranges(route, request, plan);
    if (!status_has_body(plan.status)) plan.body_length = 0;

    switch (route.length) {
        case Length::Exact:
            // The length after any range was applied: a 206 for 10-19 announces 10, not the file's
            // size.
            plan.content_length = plan.body_length;
            break;
        case Length::Absent:
            // With no length and no chunks, the end of the connection is the end of the body. HEAD
            // has no body to end.
            plan.close_connection = !head;
            break;
        case Length::Chunked:
            plan.chunked = !head;
            break;
        case Length::Declared:
            plan.content_length = route.declared_length;
            // The client cannot tell where such a body ends: the connection must go with it.
            plan.close_connection = route.declared_length != plan.body_length;
            break;
    }
    // Clears whatever framing the switch chose, since a client expects nothing after the head of
    // such a status.
    if (!status_has_body(plan.status)) {
        plan.content_length.reset();
        plan.chunked = false;
        plan.close_connection = false;
    }
    // HEAD still announces the length that the GET would have, unless the route withholds it, and
    // leaves the connection open because no body follows.
    if (head) {
        plan.send_body = false;
        plan.close_connection = false;
        if (route.head == Head::WithoutLength) plan.content_length.reset();
    }
    if (status_has_body(plan.status)) apply_length_faults(head, plan);
    return plan;
}

// The first `after` requests see the route as it is, every later one its second version.
Route version_of(Route route, int index) {
    const FileChange& change = *route.change;
    // The index is zero-based: with `after` at 2, requests 0 and 1 see the first version and
    // request 2 the second.
    const bool second = index >= change.after;
    // Without a new size only the bytes change, which a client cannot notice by length.
    if (second) route.body = Body::generated(change.size.value_or(route.body.size()), change.seed);
    const std::string tag = second ? "\"v2\"" : "\"v1\"";
    // The route's own validators go first, so that None leaves the response with neither and no
    // header appears twice.
    route.headers.remove("ETag");
    route.headers.remove("Last-Modified");
    switch (change.validators) {
        case Validators::Strong:
            route.headers.add("ETag", tag);
            route.headers.add("Last-Modified", second ? "Tue, 02 Jan 2024 00:00:00 GMT"
                                                      : "Mon, 01 Jan 2024 00:00:00 GMT");
            break;
        case Validators::Weak:
            route.headers.add("ETag", "W/" + tag);
            break;
        case Validators::None:
            break;
    }
    return route;
}

}  // namespace

std::optional<ByteRange> parse_range(const std::string& header, std::uint64_t size,
                                     bool& unsatisfiable) {
    unsatisfiable = false;
    std::string_view text = trim(header);
    constexpr std::string_view kUnit = "bytes=";
    if (text.substr(0, kUnit.size()) != kUnit) return std::nullopt;
    text = trim(text.substr(kUnit.size()));
    if (text.find(',') != std::string_view::npos) return std::nullopt;
    auto dash = text.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    auto first_text = trim(text.substr(0, dash));
    auto last_text = trim(text.substr(dash + 1));

    if (first_text.empty()) {  // a suffix: the last N bytes
        auto suffix = parse_number(last_text);
        if (!suffix) return std::nullopt;
        // The zero size must be caught here, as size - 1 would wrap around below.
        if (*suffix == 0 || size == 0) {
            unsatisfiable = true;
            return std::nullopt;
        }
        // A suffix longer than the body means all of it: the last 500 of 200 bytes gives 0-199.
        std::uint64_t length = std::min(*suffix, size);
        return ByteRange{size - length, size - 1};
    }
    auto first = parse_number(first_text);
    if (!first) return std::nullopt;
    std::uint64_t last = size == 0 ? 0 : size - 1;
    if (!last_text.empty()) {
        auto given = parse_number(last_text);
        // A reversed range such as 9-5 is malformed and ignored, even where its start is past the
        // end; this check therefore comes before the one for unsatisfiable.
        if (!given || *given < *first) return std::nullopt;
        last = std::min(*given, last);
    }
    // Also covers an empty body, where even 0- has no byte to name.
    if (*first >= size) {
        unsatisfiable = true;
        return std::nullopt;
    }
    return ByteRange{*first, last};
}

// The handler returns a fresh copy for each request, so what plan() alters for one version never
// reaches the stored route.
void RouteTable::set(std::string path, Route route) {
    set(std::move(path), [route = std::move(route)](const Request&) { return route; });
}

void RouteTable::set(std::string path, RouteHandler handler) {
    std::lock_guard lock(mutex_);
    routes_[std::move(path)] = Entry{std::move(handler), 0};
}

void RouteTable::remove(const std::string& path) {
    std::lock_guard lock(mutex_);
    routes_.erase(path);
}

ResponsePlan RouteTable::plan(const Request& request) {
    RouteHandler handler;
    int index = 0;
    {
        std::lock_guard lock(mutex_);
        auto found = routes_.find(request.path);
        if (found == routes_.end()) {
            ResponsePlan missing = failure_plan(404);
            missing.send_body = request.method != "HEAD";
            return missing;
        }
        // Copied, because set() or remove() may destroy the entry while the handler runs.
        handler = found->second.handler;
        // Taken under the lock, so concurrent requests get different indexes. HEAD and GET share
        // the counter.
        index = found->second.requests++;
    }
    // The handler runs outside the lock so that it may be slow or touch the table.
    Route route = handler(request);
    // The version follows the raw index, so requests that fail below count towards the change too.
    if (route.change) route = version_of(std::move(route), index);
    if (index < route.fail_first) {
        ResponsePlan failed = failure_plan(route.fail_status);
        failed.send_body = request.method != "HEAD";
        return failed;
    }
    // Faults are counted from the first request that did not fail: with fail_first 2 and
    // faulty_requests 3, requests 0 and 1 fail, 2 to 4 are faulty and 5 is normal. A
    // faulty_requests of 0 means every one.
    const int served = index - route.fail_first;
    const bool faulty = route.faults.faulty_requests == 0 || served < route.faults.faulty_requests;
    return plan_route(route, request, faulty);
}

}  // namespace quorin::test
