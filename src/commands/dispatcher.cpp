#include "commands/dispatcher.hpp"

#include <exception>

#include "commands/answers.hpp"
#include "commands/argument_decoder.hpp"
#include "commands/command_table.hpp"
#include "util/thread_starter.hpp"

namespace quorin::commands {

namespace {

constexpr ArgumentSpec kGreetArguments[] = {{"name", ArgumentKind::Text}};

void answer_greet(shell::InvokeCall& call) {
    auto arguments = decode_arguments("greet", call.payload, kGreetArguments);
    if (!arguments) {
        call.responder.reject(arguments.error());
        return;
    }
    call.responder.resolve(answer_string(greeting(arguments->text(0))));
}

// One call's task: decode, run the body, answer. Nothing thrown inside may end the pool
// thread, so anything unexpected becomes the call's error answer.
void run_command(const CommandEntry& entry, const shell::AppHandle& app, shell::InvokeCall& call) {
    try {
        auto arguments = decode_arguments(entry.name, call.payload, entry.arguments);
        if (!arguments) {
            call.responder.reject(arguments.error());
            return;
        }
        auto respond = [responder = call.responder](Result<std::string> result) mutable {
            if (result) {
                responder.resolve(std::move(result).value());
            } else {
                responder.reject(result.error());
            }
        };
        if (entry.deferred != nullptr) {
            entry.deferred(app, *arguments, std::move(respond));
        } else {
            respond(entry.body(app, *arguments));
        }
    } catch (const std::exception& error) {
        call.responder.reject(error.what());
    } catch (...) {
        call.responder.reject("command " + std::string(entry.name) + " failed unexpectedly");
    }
}

}  // namespace

std::string greeting(const std::string& name) {
    return "Hello, " + name + "! Welcome to the app center.";
}

bool invoke_handler(const shell::AppHandle& app, shell::InvokeCall& call) {
    if (call.command == "greet") {
        answer_greet(call);
        return true;
    }
    const CommandEntry* entry = find_command(call.command);
    if (entry == nullptr) return false;
    if (entry->runs == Runs::OnPool) {
        app.spawn(
            [entry, app, call = std::move(call)]() mutable { run_command(*entry, app, call); });
        return true;
    }
    shell::InvokeResponder responder = call.responder;
    Result<std::thread> started = util::system_threads()->start(
        [entry, app, call = std::move(call)]() mutable { run_command(*entry, app, call); });
    if (started) {
        started->detach();
    } else {
        responder.reject("command " + std::string(entry->name) +
                         " could not be started: " + started.error());
    }
    return true;
}

}  // namespace quorin::commands
