#include "shell/bridge/page_call.hpp"

#include "util/json_text.hpp"

namespace quorin::shell {

Result<PageCall> parse_page_call(std::string_view message) {
    nlohmann::json parsed = nlohmann::json::parse(message, nullptr, false);
    if (!parsed.is_object() || !parsed.contains("cmd") || !parsed["cmd"].is_string()) {
        return fail("a page call needs a command name");
    }
    std::optional<PageAddress> reply_to;
    const auto page = parsed.find("page");
    const auto call = parsed.find("call");
    if (page != parsed.end() && page->is_string() && call != parsed.end() &&
        call->is_number_unsigned()) {
        reply_to = PageAddress{page->get<std::string>(), call->get<std::uint64_t>()};
    }
    return PageCall{parsed["cmd"].get<std::string>(),
                    parsed.contains("args") ? std::move(parsed["args"]) : nlohmann::json::object(),
                    std::move(reply_to)};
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

std::string page_answer_script(const PageAddress& to, InvokeResponder::Answer answer) {
    // A JSON string is a script string too (line and paragraph separators included, as scripts
    // have allowed since 2019), and bytes that are not UTF-8 become U+FFFD: whatever the text,
    // the string ends where it should and the script is whole.
    constexpr std::string_view kOpening =
        "window.__QUORIN_BRIDGE__&&window.__QUORIN_BRIDGE__.answer(";
    constexpr std::string_view kValueOpening = R"({"ok":true,"value":)";
    std::string script;
    // Escaping at most doubles a JSON text; room that is never written costs no memory.
    script.reserve(kOpening.size() + to.page.size() + 2 * answer.text.size() + 64);
    script += kOpening;
    util::append_json_string(script, to.page);
    script += ',';
    script += std::to_string(to.call);
    script += ",\"";
    if (answer.ok) {
        util::append_json_string_content(script, kValueOpening);
        util::append_json_string_content(script, answer.text);
        util::append_json_string_content(script, "}");
    } else {
        util::append_json_string_content(script, page_answer_json(std::move(answer)));
    }
    // The script's own value is undefined, so WebKit hands nothing back.
    script += "\");undefined;";
    return script;
}

std::string page_callback_script(std::string_view page, std::uint64_t handler_id,
                                 std::string_view payload_json) {
    std::string script = "window.__QUORIN_BRIDGE__&&window.__QUORIN_BRIDGE__.deliver(";
    util::append_json_string(script, page);
    script += ',';
    script += std::to_string(handler_id);
    script += ',';
    script += payload_json;
    script += ");undefined;";
    return script;
}

}  // namespace quorin::shell
