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

std::string page_answer_json(const InvokeResponder::Answer& answer) {
    if (answer.ok && nlohmann::json::accept(answer.text)) {
        return R"({"ok":true,"value":)" + answer.text + "}";
    }
    const std::string error = answer.ok ? "the core's answer is not JSON" : answer.text;
    return R"({"ok":false,"error":)" +
           nlohmann::json(error).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
           "}";
}

}  // namespace quorin::shell
