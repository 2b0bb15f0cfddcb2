/*
 * Sends commands straight to invoke_handler or through the headless app, and checks which names
 * are accepted, how bad arguments are answered and that a blocked command does not hold up others.
 * The handler's return value tells only whether it took the call; the answer comes through the
 * responder. For greet that happens before the handler returns, while show_window can stay
 * unanswered until the host lets it go on. The expected errors are whole strings that name both
 * the command and the key.
 */
#include "commands/dispatcher.hpp"

#include <atomic>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "commands/command_table.hpp"
#include "support/headless_app.hpp"

namespace quorin::commands {
namespace {

using testing::Answer;
using testing::HeadlessApp;

// The byte itself plays no part in the expected errors, which speak only of the payload's form.
const shell::InvokePayload kRawBytes = shell::RawBytes{{'x'}};

TEST(Dispatcher, NamesOutsideTheTableAreLeftToTheShell) {
    HeadlessApp app;
    // Near misses of real names: other case, a space before or after, a letter too many or too
    // few, a trailing newline. They show that names are matched exactly, without trimming or
    // folding of case.
    for (const char* name :
         {"", "Greet", "greet ", " greet", "greetx", "GET_DOWNLOAD_TASKS", "get_download_task",
          "get_download_tasks\n", "plugin:opener|open_url"}) {
        std::atomic<bool> answered = false;
        shell::InvokeCall call{name,
                               nlohmann::json::object(),
                               shell::InvokeResponder([&](Answer) { answered = true; }),
                               {}};
        // A call that is not taken has to be left as it was, with its name still in place and its
        // responder unused, so that the shell can still answer it.
        EXPECT_FALSE(invoke_handler(app.handle(), call)) << name;
        EXPECT_EQ(call.command, name);
        EXPECT_FALSE(answered) << name;

        // Through the headless app the same name does get an answer: an error that repeats the
        // name as given, spaces and newline included.
        const Answer answer = app.invoke(name);
        EXPECT_FALSE(answer.ok);
        EXPECT_EQ(answer.text, std::string("Command ") + name + " not found");
    }
}

TEST(Dispatcher, GreetIsAnsweredBeforeTheHandlerReturns) {
    HeadlessApp app;
    std::optional<Answer> answer;
    shell::InvokeCall call{"greet",
                           nlohmann::json{{"name", "abc"}},
                           shell::InvokeResponder([&](Answer a) { answer = std::move(a); }),
                           {}};
    ASSERT_TRUE(invoke_handler(app.handle(), call));
    // The answer is read without any wait or lock, which works only because greet is answered
    // inside invoke_handler.
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->ok);
    EXPECT_EQ(answer->text, "\"" + greeting("abc") + "\"");
    // The check above builds its expected text with greeting() too, so it would not notice if that
    // function dropped the name; this one would.
    EXPECT_NE(greeting("abc").find("abc"), std::string::npos);
}

TEST(Dispatcher, GreetRejectsABadName) {
    HeadlessApp app;
    const std::pair<nlohmann::json, const char*> cases[] = {
        {nlohmann::json::object(),
         "invalid args `name` for command `greet`: command greet missing required key name"},
        {nlohmann::json{{"name", 5}},
         "invalid args `name` for command `greet`: invalid type: integer `5`, expected a string"},
    };
    for (const auto& [arguments, error] : cases) {
        const Answer answer = app.invoke("greet", arguments);
        EXPECT_FALSE(answer.ok);
        EXPECT_EQ(answer.text, error);
    }
    // The name goes into the answer as a JSON string, escaped.
    EXPECT_EQ(app.invoke("greet", nlohmann::json{{"name", "\"\n"}}).text,
              "\"" + greeting("\\\"\\n") + "\"");
}

// Raw bytes reject the first argument a command reads, naming the command and that key; a
// command without arguments runs with any payload.
TEST(Dispatcher, EveryCommandDecodesItsFirstKey) {
    HeadlessApp app;
    // Each command is paired with the first key it reads. A new first argument, or a change in
    // their order, has to be followed here.
    const std::pair<const char*, const char*> cases[] = {
        {"fetch_remote_json", "url"},
        {"create_download_task", "url"},
        {"start_download", "taskId"},
        {"pause_download", "taskId"},
        {"cancel_download", "taskId"},
        {"remove_download_task", "taskId"},
        {"get_download_progress", "taskId"},
        {"resume_download", "taskId"},
        {"run_installer", "filePath"},
        {"open_file", "path"},
        {"is_app_installed", "filePath"},
        {"file_exists", "path"},
        {"get_file_action", "filePath"},
        {"set_download_directory", "path"},
        {"create_copy_download", "originalTaskId"},
        {"start_multi_thread_download", "taskId"},
        {"pause_multi_thread_download", "taskId"},
        {"cancel_multi_thread_download", "taskId"},
        {"resume_multi_thread_download", "taskId"},
        {"create_custom_multi_thread_downloader", "maxConnections"},
    };
    for (const auto& [name, key] : cases) {
        const Answer answer = app.invoke(name, kRawBytes);
        EXPECT_FALSE(answer.ok) << name;
        EXPECT_EQ(answer.text, std::string("invalid args `") + key + "` for command `" + name +
                                   "`: command " + name + " expected a value for key " + key +
                                   " but the IPC call used a bytes payload");
    }
    // Nothing is read from the payload here, so raw bytes and a JSON array are both accepted.
    // quit_app is not the last command in the list, so the headless app also has to go on
    // answering after it.
    for (const char* name : {"get_download_tasks", "show_window", "hide_window", "quit_app",
                             "get_multi_thread_downloader_info"}) {
        EXPECT_TRUE(app.invoke(name, kRawBytes).ok) << name;
        EXPECT_TRUE(app.invoke(name, nlohmann::json::array()).ok) << name;
    }
    // This command is looked up in the table and not run, so only its empty argument list is
    // checked.
    const CommandEntry* directory = find_command("get_download_directory");
    ASSERT_NE(directory, nullptr);
    EXPECT_TRUE(directory->arguments.empty());
}

TEST(Dispatcher, LaterArgumentsAreDecodedInOrder) {
    HeadlessApp app;
    struct OrderCase {
        const char* command;
        nlohmann::json arguments;
        const char* missing;
    };
    // Each case supplies the leading keys and expects the next one to be named: with taskId alone
    // the error is about url, with taskId and url it is about filePath. Decoding in another order
    // would name a different key.
    const OrderCase cases[] = {
        {"create_copy_download", {{"originalTaskId", "t"}}, "copyCount"},
        {"start_multi_thread_download", {{"taskId", "t"}}, "url"},
        {"start_multi_thread_download", {{"taskId", "t"}, {"url", "u"}}, "filePath"},
        {"create_custom_multi_thread_downloader", {{"maxConnections", 4}}, "minChunkSize"},
    };
    for (const auto& c : cases) {
        const Answer answer = app.invoke(c.command, c.arguments);
        EXPECT_EQ(answer.text, std::string("invalid args `") + c.missing + "` for command `" +
                                   c.command + "`: command " + c.command +
                                   " missing required key " + c.missing);
    }
    // create_download_task reads only url; its two optional texts may be absent or null.
    for (const auto& arguments :
         {nlohmann::json{{"url", 1}}, nlohmann::json{{"url", 1}, {"fileName", 1}}}) {
        // url is wrong both times, and in the second round fileName is as well, yet the error
        // still names url.
        EXPECT_EQ(app.invoke("create_download_task", arguments).text,
                  "invalid args `url` for command `create_download_task`: invalid type: integer "
                  "`1`, expected a string");
    }
    EXPECT_EQ(
        app.invoke("create_download_task", nlohmann::json{{"url", "u"}, {"fileName", 1}}).text,
        "invalid args `fileName` for command `create_download_task`: invalid type: integer "
        "`1`, expected a string");
    // The null fileName is accepted as absent, so decoding goes on to downloadPath and fails
    // there.
    EXPECT_EQ(app.invoke("create_download_task",
                         nlohmann::json{{"url", "u"}, {"fileName", nullptr}, {"downloadPath", 1}})
                  .text,
              "invalid args `downloadPath` for command `create_download_task`: invalid type: "
              "integer `1`, expected a string");
}

TEST(Dispatcher, ABlockedCallDoesNotHoldUpOthers) {
    HeadlessApp app;
    app.host().add_window("main", false);
    // The hold has to be in place before show_window is sent, or the call could finish at once and
    // leave nothing blocked.
    app.host().hold_window_requests();

    std::promise<Answer> blocked;
    app.invoke_async("show_window", nlohmann::json::object(),
                     [&](Answer a) { blocked.set_value(std::move(a)); });
    auto blocked_answer = blocked.get_future();

    // Calls sent together all get answers, in any order, while show_window waits.
    std::vector<std::future<Answer>> answers;
    std::vector<std::shared_ptr<std::promise<Answer>>> promises;
    for (int i = 0; i < 8; ++i) {
        // The callback shares ownership of the promise, so the promise outlives this round of the
        // loop however late the answer comes.
        auto promise = std::make_shared<std::promise<Answer>>();
        answers.push_back(promise->get_future());
        app.invoke_async("get_download_progress", nlohmann::json{{"taskId", "none"}},
                         [promise](Answer a) { promise->set_value(std::move(a)); });
    }
    for (auto& answer : answers) {
        ASSERT_EQ(answer.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        const Answer a = answer.get();
        EXPECT_TRUE(a.ok);
        // Asking for the progress of a task that does not exist is no error: the answer is ok,
        // with a JSON null.
        EXPECT_EQ(a.text, "null");
    }
    // All eight answers are in and show_window is still waiting, so none of them was queued behind
    // it.
    EXPECT_EQ(blocked_answer.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);

    // The release has to come before get(), which has no time limit and would otherwise wait for
    // ever.
    app.host().release_window_requests();
    const Answer shown = blocked_answer.get();
    EXPECT_TRUE(shown.ok);
    EXPECT_EQ(shown.text, "null");
}

}  // namespace
}  // namespace quorin::commands
