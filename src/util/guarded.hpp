#pragma once
// The body of a thread the core starts, or of a callback GLib or WebKit makes: whatever escapes
// it is reported on standard error instead of ending the whole program (an exception leaving a
// thread's function would, and one must never unwind through the C frames of a callback).
#include <exception>
#include <string_view>

namespace quorin::util {

// Writes "<what>: unexpected error: <text>" to standard error.
void report_escaped(std::string_view what, std::string_view text) noexcept;

// For a body that answers a value: `fallback` when something escaped it.
template <class Value, class Body>
Value run_guarded_or(std::string_view what, Value fallback, Body&& body) noexcept {
    try {
        return body();
    } catch (const std::exception& error) {
        report_escaped(what, error.what());
    } catch (...) {
        report_escaped(what, "unknown exception");
    }
    return fallback;
}

// For a body that answers nothing.
template <class Body>
void run_guarded(std::string_view what, Body&& body) noexcept {
    run_guarded_or(what, true, [&] {
        body();
        return true;
    });
}

}  // namespace quorin::util
