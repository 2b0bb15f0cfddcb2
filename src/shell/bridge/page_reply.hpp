#pragma once
// The responder of one call from a web view's page. The page is the main loop's, while
// commands answer from any thread: the answer's script (page_call.hpp) is written on the
// answering thread, so that a large answer costs the main loop nothing but handing it over, and
// only the finished script is posted. A call that is let go unanswered is answered with the
// error "the core gave no answer", so that the page never waits for it.
#include <functional>
#include <string>

#include "shell/bridge/invoke.hpp"
#include "shell/bridge/page_call.hpp"

namespace quorin::shell {

struct PageReply {
    // Runs work on the main loop: at once when called there, else later. May drop work once the
    // loop takes no more (the program is ending).
    std::function<void(std::function<void()>)> post;
    // Runs the answer's script in the page of the call, or drops it when that page is gone.
    // Called on the main loop, once.
    std::function<void(const std::string& script)> send;
};

InvokeResponder page_reply_responder(PageAddress to, PageReply reply);

}  // namespace quorin::shell
