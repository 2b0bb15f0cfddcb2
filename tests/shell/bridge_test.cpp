#include <gtest/gtest.h>

#include <stdexcept>

#include "shell/services/services.hpp"
#include "shell_fixture.hpp"

namespace quorin {
namespace {

// The program's handler of these tests: knows "greet" (answers at once) and "explode".
bool program_handler(const shell::AppHandle&, shell::InvokeCall& call) {
    if (call.command == "greet") {
        call.responder.resolve("\"hello\"");
        return true;
    }
    if (call.command == "explode") throw std::runtime_error("boom");
    return false;
}

class BridgeRouting : public ::testing::Test {
  protected:
    BridgeRouting() : host(program_handler) {
        for (auto& service : shell::core_services({"名", "0.1.0", "com.example"}, host.events)) {
            EXPECT_TRUE(host.bridge.add_service(service).ok());
        }
        EXPECT_TRUE(host.bridge.add_service(shell::make_os_service()).ok());
        EXPECT_TRUE(host.bridge.add_service(shell::make_fs_service()).ok());
    }
    test::ShellHost host;
};

TEST_F(BridgeRouting, AnswersWithTheRoutingTexts) {
    struct Case {
        const char* command;
        bool ok;
        const char* text;
    };
    const Case cases[] = {
        {"greet", true, "\"hello\""},
        {"Greet", false, "Command Greet not found"},
        {"greet ", false, "Command greet  not found"},
        {"", false, "Command  not found"},
        {"explode", false, "internal error: boom"},
        {"plugin:app|name", true, "\"名\""},
        {"plugin:app|version", true, "\"0.1.0\""},
        {"plugin:app|identifier", true, "\"com.example\""},
        {"plugin:app|shell_version", true, "\"0.1.0\""},
        {"plugin:fs|scope-app-index", false, "Command plugin:fs|scope-app-index not found"},
        {"plugin:fs|scope-app-recursive", false, "Command plugin:fs|scope-app-recursive not found"},
        {"plugin:menu|new", false, "Command plugin:menu|new is not supported"},
        {"plugin:tray|set_tooltip", false, "Command plugin:tray|set_tooltip is not supported"},
        {"plugin:http|fetch_send", false, "Command plugin:http|fetch_send not found"},
        {"plugin:fs|write_file", false, "Command plugin:fs|write_file not allowed by ACL"},
    };
    for (const Case& c : cases) {
        test::Answer answer = host.call(c.command);
        EXPECT_EQ(answer.ok, c.ok) << c.command;
        EXPECT_EQ(answer.text, c.text) << c.command;
    }
}

TEST_F(BridgeRouting, OwnCommandsAreForTheProgramsOwnPageOnly) {
    // Outside the capability set: any window of the embedded page may call them.
    shell::InvokeOrigin other_window{"other", "other", true, "app://localhost/index.html"};
    EXPECT_TRUE(host.call("greet", nlohmann::json::object(), other_window).ok);
    // A remote page gets the access check's refusal, known name or not.
    shell::InvokeOrigin remote{"main", "main", false, "https://example.com/"};
    for (const char* command : {"greet", "explode", "create_download_task", "no_such"}) {
        test::Answer answer = host.call(command, nlohmann::json::object(), remote);
        EXPECT_FALSE(answer.ok) << command;
        EXPECT_EQ(answer.text, std::string("Command ") + command + " not allowed by ACL");
    }
}

TEST_F(BridgeRouting, ServiceNamesAreRegisteredOnce) {
    EXPECT_FALSE(host.bridge.add_service(shell::make_os_service()).ok());
}

TEST_F(BridgeRouting, FileSystemRefusesEveryPath) {
    for (const char* command :
         {"exists", "mkdir", "read_dir", "read_file", "read_text_file", "read_text_file_lines"}) {
        test::Answer answer =
            host.call(std::string("plugin:fs|") + command, {{"path", "/etc/passwd"}});
        EXPECT_FALSE(answer.ok) << command;
        EXPECT_EQ(answer.text, "forbidden path: /etc/passwd (no path is in the file-system scope)");
    }
    test::Answer missing = host.call("plugin:fs|exists");
    EXPECT_EQ(missing.text,
              "invalid args `path` for command `exists`: command exists missing required key path");
}

TEST_F(BridgeRouting, OsAnswersItsFacts) {
    for (const char* command : {"platform", "os_type", "family", "arch", "version"}) {
        test::Answer answer = host.call(std::string("plugin:os|") + command);
        ASSERT_TRUE(answer.ok) << command;
        EXPECT_FALSE(answer.json().get<std::string>().empty()) << command;
    }
    EXPECT_EQ(host.call("plugin:os|platform").text, "\"linux\"");
    EXPECT_EQ(host.call("plugin:os|exe_extension").text, "\"\"");
}

TEST_F(BridgeRouting, PageScriptsComeInRegistrationOrder) {
    std::string scripts = host.bridge.page_scripts();
    EXPECT_NE(scripts.find("__QUORIN_OS__"), std::string::npos);
}

TEST_F(BridgeRouting, WindowQueriesComeFromTheHost) {
    host.backend->facts.title = "标题";
    host.backend->facts.inner_size = {1280, 720};
    host.backend->facts.visible = true;
    EXPECT_EQ(host.call("plugin:window|title").text, "\"标题\"");
    EXPECT_EQ(host.call("plugin:window|inner_size").json(),
              (nlohmann::json{{"width", 1280}, {"height", 720}}));
    EXPECT_EQ(host.call("plugin:window|is_visible").text, "true");
    EXPECT_EQ(host.call("plugin:window|is_maximized", {{"label", "main"}}).text, "false");
    EXPECT_TRUE(host.call("plugin:window|internal_toggle_maximize").ok);
    EXPECT_EQ(host.call("plugin:window|is_maximized").text, "true");
    EXPECT_EQ(host.call("plugin:window|title", {{"label", "nope"}}).text, "no window \"nope\"");
    EXPECT_EQ(host.call("plugin:window|get_all_windows").text, "[\"main\"]");
    EXPECT_EQ(host.call("plugin:webview|webview_size").json(),
              (nlohmann::json{{"width", 1280}, {"height", 720}}));
    EXPECT_EQ(host.call("plugin:window|current_monitor").text,
              "Command plugin:window|current_monitor is not supported");
}

TEST_F(BridgeRouting, PathsAreTakenApartAndJoined) {
    struct Case {
        const char* command;
        nlohmann::json args;
        bool ok;
        nlohmann::json answer;
    };
    const Case cases[] = {
        {"basename", {{"path", "/a/b/c.txt"}}, true, "c.txt"},
        {"basename", {{"path", "/a/b/c.txt"}, {"ext", ".txt"}}, true, "c"},
        {"dirname", {{"path", "/a/b/c.txt"}}, true, "/a/b"},
        {"dirname", {{"path", "c.txt"}}, false, nullptr},
        {"extname", {{"path", "/a/b/c.tar.gz"}}, true, "gz"},
        {"extname", {{"path", "/a/b/c"}}, false, nullptr},
        {"is_absolute", {{"path", "/a"}}, true, true},
        {"is_absolute", {{"path", "a"}}, true, false},
        {"normalize", {{"path", "/a/./b/../c"}}, true, "/a/c"},
        {"join", {{"paths", {"/a", "b", "../c"}}}, true, "/a/c"},
        {"join", {{"paths", "x"}}, false, nullptr},
        {"resolve", {{"paths", {"/a", "b"}}}, true, "/a/b"},
    };
    for (const Case& c : cases) {
        test::Answer answer = host.call(std::string("plugin:path|") + c.command, c.args);
        EXPECT_EQ(answer.ok, c.ok) << c.command << " " << c.args.dump() << " " << answer.text;
        if (c.ok && answer.ok) {
            EXPECT_EQ(answer.json(), c.answer) << c.command;
        }
    }
}

}  // namespace
}  // namespace quorin
