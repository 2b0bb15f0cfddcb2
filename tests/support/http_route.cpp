/*
 * Builds ready-made routes for common answers by setting a few fields of a default Route and
 * leaving the rest for the caller to adjust.
 */
#include "support/http_route.hpp"

namespace quorin::test {

Route Route::text(std::string body, std::string content_type) {
    Route route;
    route.headers.add("Content-Type", std::move(content_type));
    route.body = Body::bytes(std::move(body));
    return route;
}

Route Route::generated(std::uint64_t size, std::uint64_t seed) {
    Route route;
    route.headers.add("Content-Type", "application/octet-stream");
    route.body = Body::generated(size, seed);
    return route;
}

Route Route::filled(std::uint64_t size, char byte) {
    // Reuses the content type set there; only the pattern body is replaced.
    Route route = generated(size);
    route.body = Body::filled(size, byte);
    return route;
}

Route Route::status_only(int status, std::string reason) {
    Route route;
    route.status = status;
    route.reason = std::move(reason);
    return route;
}

Route Route::redirect(std::string location, int status) {
    // The reason stays empty, and so does the body.
    Route route = status_only(status);
    route.headers.add("Location", std::move(location));
    return route;
}

}  // namespace quorin::test
