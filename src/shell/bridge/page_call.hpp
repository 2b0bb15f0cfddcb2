#pragma once
// The texts that cross the page-call channel: the page's message, {"cmd": NAME, "args": ARGS,
// "page": TOKEN, "call": NUMBER}; the answer's envelope, {"ok": true, "value": ...} or
// {"ok": false, "error": TEXT}; the script that hands the envelope to the page; and the script
// that calls one of the page's callbacks (an event for its listener).
//
// Answers travel as script run in the page, as events do, never as a script value made for
// the message's reply: WebKit keeps such values in a script context of its own that it throws
// away after a quiet spell, and an answer may come long after its message. The page names
// itself with a token that is new with every page, so an answer that reaches a later page (a
// reload) is not taken for one of its calls.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/bridge/invoke.hpp"
#include "util/result.hpp"

namespace quorin::shell {

// Where a call's answer goes: the page that made it and the call's number there.
struct PageAddress {
    std::string page;
    std::uint64_t call = 0;
};

struct PageCall {
    std::string command;
    nlohmann::json args;  // any JSON value; an empty object when the message has none
    // From a string "page" and an unsigned integer "call"; without them the call cannot be
    // answered, and the host refuses it with kNoPageAddress.
    std::optional<PageAddress> reply_to;
};

inline constexpr const char* kNoPageAddress = "a page call needs its page and call number";

// Fails with "a page call needs a command name" unless `message` is a JSON object with a
// string member "cmd".
Result<PageCall> parse_page_call(std::string_view message);

// The answer's JSON text goes to the page as it is, unread: the page parses the envelope
// anyway, and a text that is not JSON (a fault of the command) is found there, once, rather
// than in a second parse of every answer. Takes the answer over, so that a large one is held
// at most twice while its envelope is written.
std::string page_answer_json(InvokeResponder::Answer answer);

// The script that hands the answer's envelope to the call `to` names. The envelope goes in as a
// string for the page to parse: whatever the answer holds, the script runs nothing but the
// hand-over. It is written straight into the script, so a large answer is not held a third time
// as an envelope of its own.
std::string page_answer_script(const PageAddress& to, InvokeResponder::Answer answer);

// The script that calls the callback `handler_id` of the page whose token is `page` with the
// JSON value `payload_json`. Another page, one that numbers its callbacks afresh, runs nothing.
std::string page_callback_script(std::string_view page, std::uint64_t handler_id,
                                 std::string_view payload_json);

}  // namespace quorin::shell
