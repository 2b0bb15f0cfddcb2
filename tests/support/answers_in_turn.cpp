#include "support/answers_in_turn.hpp"

#include <algorithm>
#include <atomic>
#include <memory>

#include "support/byte_pattern.hpp"

namespace quorin::test {

namespace {

Route partial_of(ByteRange range, const std::string& total, Body body) {
    Route route = Route::status_only(206);
    route.headers.add("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                           std::to_string(range.last) + "/" + total);
    route.body = std::move(body);
    return route;
}

}  // namespace

RouteHandler answers_in_turn(Route head, std::vector<Answer> gets) {
    auto next = std::make_shared<std::atomic<std::size_t>>(0);
    return [head = std::move(head), gets = std::move(gets), next](const Request& request) {
        if (request.method == "HEAD") return head;
        const std::size_t turn = std::min(next->fetch_add(1), gets.size() - 1);
        return gets[turn](request);
    };
}

Answer always(Route route) {
    return [route = std::move(route)](const Request&) { return route; };
}

ByteRange asked_range(const Request& request, std::uint64_t size) {
    const ByteRange whole{0, size == 0 ? 0 : size - 1};
    const auto header = request.headers.get("Range");
    if (!header) return whole;
    bool unsatisfiable = false;
    return parse_range(*header, size, unsatisfiable).value_or(whole);
}

Route partial_reply(ByteRange range, std::uint64_t seed, const std::string& total) {
    return partial_of(range, total,
                      Body::bytes(pattern_bytes(seed, range.first, range.last - range.first + 1)));
}

Answer range_carrying(Body body, std::uint64_t size, std::optional<std::string> encoding) {
    return [body = std::move(body), size, encoding = std::move(encoding)](const Request& request) {
        Route route = partial_of(asked_range(request, size), std::to_string(size), body);
        if (encoding) route.headers.add("Content-Encoding", *encoding);
        return route;
    };
}

}  // namespace quorin::test
