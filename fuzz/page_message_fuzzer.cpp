// Every message the page posts to the core crosses two parsers: the page-call envelope
// ({"cmd": NAME, "args": ARGS}) and the dispatcher's argument decoding for NAME. Neither may
// crash; a decoded argument is exactly the member the page sent, a rejection names the first
// key that failed, and the answer the page gets back is always one valid JSON envelope.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "commands/argument_decoder.hpp"
#include "commands/command_table.hpp"
#include "commands/dispatcher.hpp"
#include "fuzz_checks.hpp"
#include "shell/bridge/page_call.hpp"

namespace {

using quorin::commands::ArgumentKind;
using quorin::commands::ArgumentSpec;
using quorin::commands::CommandEntry;
using quorin::commands::DecodedArguments;
using quorin::fuzz::is_utf8;
using quorin::fuzz::require;
using quorin::shell::InvokeResponder;

// The page's view of an answer: {"ok":true,"value":V} or {"ok":false,"error":TEXT}.
void check_envelope(const InvokeResponder::Answer& answer) {
    const std::string text = quorin::shell::page_answer_json(answer);
    require(is_utf8(text));
    const auto envelope = nlohmann::json::parse(text, nullptr, false);
    require(envelope.is_object() && envelope.size() == 2 && envelope["ok"].is_boolean());
    if (envelope["ok"].get<bool>()) {
        require(answer.ok && envelope["value"] == nlohmann::json::parse(answer.text));
    } else {
        require(envelope["error"].is_string());
        if (!answer.ok && is_utf8(answer.text)) require(envelope["error"] == answer.text);
    }
}

const nlohmann::json* member(const nlohmann::json& args, std::string_view key) {
    if (!args.is_object()) return nullptr;
    auto found = args.find(key);
    return found == args.end() ? nullptr : &*found;
}

// A decoded value is the member itself: the same text, the same whole number, or absent
// only where an optional text was missing or null.
void check_decoded(const CommandEntry& entry, const nlohmann::json& args,
                   const DecodedArguments& decoded) {
    for (std::size_t i = 0; i < entry.arguments.size(); ++i) {
        const ArgumentSpec& spec = entry.arguments[i];
        const nlohmann::json* value = member(args, spec.key);
        switch (spec.kind) {
            case ArgumentKind::Text:
                require(value && value->is_string() && decoded.text(i) == *value);
                break;
            case ArgumentKind::OptionalText:
                if (auto text = decoded.optional_text(i)) {
                    require(value && *value == *text);
                } else {
                    require(!value || value->is_null());
                }
                break;
            case ArgumentKind::U32:
            case ArgumentKind::U64:
            case ArgumentKind::Usize:
                require(value && value->is_number_integer() &&
                        value->get<std::uint64_t>() == decoded.integer(i) &&
                        (spec.kind != ArgumentKind::U32 || decoded.integer(i) <= 0xFFFFFFFFu));
                break;
        }
    }
}

// The rejection names the first key that does not decode on its own, and the command.
void check_rejection(const CommandEntry& entry, const quorin::shell::InvokePayload& payload,
                     const std::string& error) {
    for (const ArgumentSpec& spec : entry.arguments) {
        auto alone = quorin::commands::decode_argument(entry.name, payload, spec);
        if (alone) continue;
        require(error == "invalid args `" + std::string(spec.key) + "` for command `" +
                             std::string(entry.name) + "`: " + alone.error());
        return;
    }
    require(false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    auto call = quorin::shell::parse_page_call(input);
    if (!call) {
        require(call.error() == "a page call needs a command name");
        check_envelope({false, call.error()});
        return 0;
    }
    const quorin::shell::InvokePayload payload(call->args);

    // A command of the table: the decoding its task starts with. The bodies are not run here;
    // they download, open files and quit.
    if (const CommandEntry* entry = quorin::commands::find_command(call->command)) {
        require(entry->name == call->command);
        auto decoded = quorin::commands::decode_arguments(entry->name, payload, entry->arguments);
        if (decoded) {
            check_decoded(*entry, call->args, *decoded);
        } else {
            check_rejection(*entry, payload, decoded.error());
            check_envelope({false, decoded.error()});
        }
        return 0;
    }

    // greet and unknown names are answered at once, by the dispatcher and by the shell.
    std::optional<InvokeResponder::Answer> answer;
    quorin::shell::InvokeCall invoke{
        call->command, payload, InvokeResponder([&answer](auto given) { answer = given; }), {}};
    const quorin::shell::AppHandle app(nullptr, nullptr, nullptr);
    const bool known = quorin::commands::invoke_handler(app, invoke);
    require(known == (call->command == "greet"));
    if (!known) answer = InvokeResponder::Answer{false, "Command " + call->command + " not found"};
    require(answer.has_value());
    if (answer->ok) {
        const auto greeting = nlohmann::json::parse(answer->text, nullptr, false);
        require(greeting.is_string() &&
                greeting == quorin::commands::greeting(call->args["name"].get<std::string>()));
    }
    check_envelope(*answer);
    return 0;
}
