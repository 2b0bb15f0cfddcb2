#pragma once
// The responder of one call from a web view's page. The host's reply object belongs to the main
// loop, while commands answer from any thread: the answer's envelope (page_call.hpp) is written
// on the answering thread, so that a large answer costs the main loop nothing but handing it
// over, and only the finished text is posted. An answer whose text is not JSON (a fault of the
// command) reaches the page as the error "the core's answer is not JSON" rather than as an
// undefined value. The reply is let go on the main loop too, whichever
// thread drops the last hold on the call, answered or not.
#include <functional>
#include <string>

#include "shell/bridge/invoke.hpp"

namespace quorin::shell {

struct PageReply {
    // Runs work on the main loop: at once when called there, else later. May drop work once the
    // loop takes no more (the program is ending); the reply is then never let go.
    std::function<void(std::function<void()>)> post;
    // Hands the page its answer's envelope; false when the envelope is not JSON (nothing reached
    // the page then). Called on the main loop: once, and once more with an error envelope when
    // the answer was not JSON.
    std::function<bool(const std::string& envelope)> send;
    // Lets the reply go. Called on the main loop, once, after `send` when the call was answered.
    std::function<void()> release;
};

InvokeResponder page_reply_responder(PageReply reply);

}  // namespace quorin::shell
