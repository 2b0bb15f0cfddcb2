#pragma once
// The two JSON texts that cross the page-call channel: the page's message, {"cmd": NAME,
// "args": ARGS}, and the answer the page receives, {"ok": true, "value": ...} or
// {"ok": false, "error": TEXT}.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/bridge/invoke.hpp"
#include "util/result.hpp"

namespace quorin::shell {

struct PageCall {
    std::string command;
    nlohmann::json args;  // any JSON value; an empty object when the message has none
};

// Fails with "a page call needs a command name" unless `message` is a JSON object with a
// string member "cmd".
Result<PageCall> parse_page_call(std::string_view message);

// The answer's JSON text goes to the page as it is; a text that is not JSON (a fault of the
// command) becomes an error answer instead of an undefined value. Always valid JSON.
std::string page_answer_json(const InvokeResponder::Answer& answer);

}  // namespace quorin::shell
