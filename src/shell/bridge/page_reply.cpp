#include "shell/bridge/page_reply.hpp"

#include <memory>
#include <utility>

#include "util/guarded.hpp"

namespace quorin::shell {

namespace {

constexpr const char* kUnanswered = "the core gave no answer";

// The call while its responder lives; answers it with an error when let go unanswered.
class HeldCall {
  public:
    HeldCall(PageAddress to, PageReply reply) : to_(std::move(to)), reply_(std::move(reply)) {}
    HeldCall(const HeldCall&) = delete;
    HeldCall& operator=(const HeldCall&) = delete;
    // Nothing may leave a destructor: an answer that cannot be built or posted here (memory
    // that fails) is dropped, and said on standard error.
    ~HeldCall() {
        if (!answered_) util::run_guarded("page answer", [&] { answer({false, kUnanswered}); });
    }

    // Called on the answering thread, once but for a failure: what throws reaches the caller,
    // and the call counts as unanswered, so that the page still hears of it.
    void answer(InvokeResponder::Answer answer) {
        std::string script = page_answer_script(to_, std::move(answer));
        reply_.post([send = reply_.send, script = std::move(script)] { send(script); });
        answered_ = true;
    }

  private:
    PageAddress to_;
    PageReply reply_;
    bool answered_ = false;
};

}  // namespace

InvokeResponder page_reply_responder(PageAddress to, PageReply reply) {
    auto held = std::make_shared<HeldCall>(std::move(to), std::move(reply));
    return InvokeResponder([held = std::move(held)](InvokeResponder::Answer answer) {
        held->answer(std::move(answer));
    });
}

}  // namespace quorin::shell
