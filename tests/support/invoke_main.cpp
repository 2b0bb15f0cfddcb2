// quorin-invoke: command calls through the real dispatcher, as JSON lines.
//
// Each stdin line is one of
//   {"cmd": NAME, "args": ANY}    a call; "args" defaults to {}; {"cmd": NAME, "raw": TEXT}
//                                 sends TEXT's bytes as a raw payload instead of JSON
//   {"wait": MS}                  a pause
// and every call is answered by one line before the next input line is read:
//   {"ok": VALUE}                 VALUE is the answer's JSON text exactly as the page gets it
//   {"err": TEXT}                 TEXT is the error text as a JSON string
// Every event the core emits is printed when it happens as
//   {"event": NAME, "payload": VALUE}
// and an exit request as {"exit": CODE}; the harness then ends with that code once the call
// that made it has been answered. At the end of input it ends with 0.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "support/headless_app.hpp"
#include "util/json_text.hpp"

namespace {

std::mutex output_mutex;

// One write for the line and its end: the engine's log lines go to the same stream from other
// threads, and stdio keeps only each single call whole.
void print_line(const std::string& line) {
    std::lock_guard lock(output_mutex);
    const std::string whole = line + '\n';
    std::fwrite(whole.data(), 1, whole.size(), stdout);
    std::fflush(stdout);
}

quorin::shell::InvokePayload payload_of(const nlohmann::json& line) {
    if (auto raw = line.find("raw"); raw != line.end() && raw->is_string()) {
        const auto& text = raw->get_ref<const std::string&>();
        return quorin::shell::RawBytes{{text.begin(), text.end()}};
    }
    if (auto args = line.find("args"); args != line.end()) return *args;
    return nlohmann::json::object();
}

// Ends at once: running downloads are abandoned with the process, as in the program.
[[noreturn]] void end_process(int code) {
    std::fflush(stdout);
    std::_Exit(code);
}

}  // namespace

int main() {
    using quorin::util::json_string;
    quorin::testing::HeadlessApp app;
    std::optional<int> exit_code;
    std::mutex exit_mutex;

    // Every event is printed as it comes; nothing here reads them later.
    app.host().stop_keeping_events();
    app.host().set_event_listener([](const quorin::testing::RecordedEvent& event) {
        print_line("{\"event\": " + json_string(event.name) + ", \"payload\": " + event.payload +
                   "}");
    });
    app.host().set_exit_listener([&](int code) {
        print_line("{\"exit\": " + std::to_string(code) + "}");
        std::lock_guard lock(exit_mutex);
        exit_code = code;
    });

    std::string text;
    while (std::getline(std::cin, text)) {
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        const auto line = nlohmann::json::parse(text, nullptr, false);
        if (line.is_object() && line.contains("wait") && line["wait"].is_number_unsigned()) {
            std::this_thread::sleep_for(
                std::chrono::milliseconds(line["wait"].get<std::uint64_t>()));
            continue;
        }
        if (!line.is_object() || !line.contains("cmd") || !line["cmd"].is_string()) {
            print_line("{\"err\": " + json_string("not a harness line: " + text) + "}");
            continue;
        }
        auto promise = std::make_shared<std::promise<quorin::testing::Answer>>();
        auto answer = promise->get_future();
        app.invoke_async(
            line["cmd"].get<std::string>(), payload_of(line),
            [promise](quorin::testing::Answer a) { promise->set_value(std::move(a)); });
        const auto result = answer.get();
        print_line(result.ok ? "{\"ok\": " + result.text + "}"
                             : "{\"err\": " + json_string(result.text) + "}");
        std::lock_guard lock(exit_mutex);
        if (exit_code) end_process(*exit_code);
    }
    end_process(0);
}
