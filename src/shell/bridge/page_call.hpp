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

// The answer's JSON text goes to the page as it is, unread: the host parses the envelope for the
// page anyway, and a text that is not JSON (a fault of the command) is found there, once,
// rather than in a second parse of every answer (page_reply.hpp). Takes the answer over, so
// that a large one is held at most twice while its envelope is written.
std::string page_answer_json(InvokeResponder::Answer answer);

}  // namespace quorin::shell
