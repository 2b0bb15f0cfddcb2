#pragma once
// One call of the page across the bridge, as the shell hands it to a command handler.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>  // once_flag: a call is answered once
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace quorin::shell {

// The bridge may deliver arguments as raw bytes instead of JSON.
struct RawBytes {
    std::vector<std::uint8_t> bytes;
};

using InvokePayload = std::variant<nlohmann::json, RawBytes>;

// Answers one call exactly once; later answers are ignored. Safe to use from any thread.
class InvokeResponder {
  public:
    struct Answer {
        bool ok;
        std::string text;  // ok: the answer's JSON text; not ok: the error text (plain)
    };
    using Sink = std::function<void(Answer)>;

    explicit InvokeResponder(Sink sink) : state_(std::make_shared<State>(std::move(sink))) {}

    // `json` is the answer's JSON text, delivered byte for byte.
    void resolve(std::string json) { answer({true, std::move(json)}); }
    // `message` is the error text; the page receives it as a JSON string.
    void reject(std::string message) { answer({false, std::move(message)}); }

  private:
    struct State {
        explicit State(Sink s) : sink(std::move(s)) {}
        std::once_flag once;
        Sink sink;
    };
    void answer(Answer a) {
        std::call_once(state_->once, [&] { state_->sink(std::move(a)); });
    }
    std::shared_ptr<State> state_;
};

// One page a web view has shown: the view's count of committed pages while it was shown, and
// the token the page named itself with. The page after it (a reload) differs in both.
struct PageRef {
    std::uint64_t number = 0;
    std::string token;
};

// Where a call came from, for the access check, and the page that made it.
struct InvokeOrigin {
    std::string window_label = "main";
    std::string webview_label = "main";
    bool local = true;  // loaded from the program's own embedded page
    std::string url;    // the sending page's URL
    PageRef page = {};
};

struct InvokeCall {
    std::string command;
    InvokePayload payload;
    InvokeResponder responder;
    InvokeOrigin origin;
};

}  // namespace quorin::shell
