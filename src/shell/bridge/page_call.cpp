#include "shell/bridge/page_call.hpp"

namespace quorin::shell {

Result<PageCall> parse_page_call(std::string_view message) {
    nlohmann::json parsed = nlohmann::json::parse(message, nullptr, false);
    if (!parsed.is_object() || !parsed.contains("cmd") || !parsed["cmd"].is_string()) {
        return fail("a page call needs a command name");
    }
    return PageCall{parsed["cmd"].get<std::string>(),
                    parsed.contains("args") ? std::move(parsed["args"]) : nlohmann::json::object()};
}

std::string page_answer_json(InvokeResponder::Answer answer) {
    if (answer.ok) {
        constexpr std::string_view kOpening = R"({"ok":true,"value":)";
        std::string envelope;
        envelope.reserve(kOpening.size() + answer.text.size() + 1);
        envelope += kOpening;
        envelope += answer.text;
        envelope += '}';
        return envelope;
    }
    return R"({"ok":false,"error":)" +
           nlohmann::json(answer.text)
               .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
           "}";
}

}  // namespace quorin::shell
