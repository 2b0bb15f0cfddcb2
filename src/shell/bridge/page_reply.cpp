#include "shell/bridge/page_reply.hpp"

#include <memory>
#include <utility>

#include "shell/bridge/page_call.hpp"

namespace quorin::shell {

namespace {

// The reply while anything may still answer it: the responder until it answers, then the work
// posted with the answer. The last of them to go, on whatever thread, posts the release.
class HeldReply {
  public:
    explicit HeldReply(PageReply reply) : reply_(std::move(reply)) {}
    HeldReply(const HeldReply&) = delete;
    HeldReply& operator=(const HeldReply&) = delete;
    ~HeldReply() { reply_.post(std::move(reply_.release)); }

    const PageReply& reply() const { return reply_; }

  private:
    PageReply reply_;
};

}  // namespace

InvokeResponder page_reply_responder(PageReply reply) {
    auto held = std::make_shared<HeldReply>(std::move(reply));
    return InvokeResponder([held = std::move(held)](InvokeResponder::Answer answer) mutable {
        std::string envelope = page_answer_json(std::move(answer));
        auto post = held->reply().post;  // `held` moves into the work below
        post([held = std::move(held), envelope = std::move(envelope)] {
            if (!held->reply().send(envelope))
                held->reply().send(page_answer_json({false, "the core's answer is not JSON"}));
        });
    });
}

}  // namespace quorin::shell
