#pragma once
// Answers that change from one GET to the next, for tests of how a client takes each reply of
// a server that misbehaves only now and then, or only in some of its answers.
//
//   server.route("/f", answers_in_turn(Route::generated(size, seed),
//                                      {always(cut), [&](const Request& r) { return ...; }}));
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/http_route.hpp"
#include "support/route_table.hpp"

namespace quorin::test {

using Answer = std::function<Route(const Request&)>;

// `head` answers every HEAD request; the n-th GET gets the n-th answer, and every GET after the
// last answer gets the last one again.
RouteHandler answers_in_turn(Route head, std::vector<Answer> gets);

Answer always(Route route);

// The bytes a request asks of a body of `size` bytes: its Range, else the whole body.
ByteRange asked_range(const Request& request, std::uint64_t size);

// A 206 with bytes [first, last] of the pattern of `seed` and the Content-Range
// "bytes first-last/`total`" (`total` may be "*"), whatever the request asked.
Route partial_reply(ByteRange range, std::uint64_t seed, const std::string& total);

// A 206 that names the range a request asks of a file of `size` bytes, but carries `body` in
// place of its bytes, declared to be in `encoding` when one is given.
Answer range_carrying(Body body, std::uint64_t size, std::optional<std::string> encoding = {});

}  // namespace quorin::test
