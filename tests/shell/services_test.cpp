#include <gtest/gtest.h>

#include "shell/bridge/url_pattern.hpp"
#include "shell/services/dialogs.hpp"
#include "shell/services/opener.hpp"
#include "shell_fixture.hpp"

namespace quorin {
namespace {

TEST(UrlPattern, MatchesSchemeHostPortAndPath) {
    struct Case {
        const char* pattern;
        const char* url;
        bool matches;
    };
    const Case cases[] = {
        {"http://*:*", "http://127.0.0.1:8080/a?b", true},
        {"http://*:*", "http://example.com/", true},
        {"http://*:*", "HTTP://Example.COM:1/", true},
        {"http://*:*", "https://example.com/", false},
        {"https://*:*", "https://[::1]:8443/x", true},
        {"http://*", "http://host:9999/deep/path", true},
        {"http://*.example.com", "http://a.example.com/", true},
        {"http://*.example.com", "http://example.org/", false},
        {"http://*:8080", "http://host:8080/", true},
        {"http://*:8080", "http://host/", false},
        {"http://*:80", "http://host/", true},
        {"http://*/api/*", "http://host/api/x", true},
        {"http://*/api/*", "http://host/other", false},
        {"mailto:*", "mailto:someone@example.com", true},
        {"tel:*", "tel:+8610", true},
        {"mailto:*", "http://example.com", false},
        {"http://*", "file:///etc/passwd", false},
        {"http://*", "not a url", false},
        {"http://*", "javascript:alert(1)", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shell::url_matches(c.pattern, c.url), c.matches) << c.pattern << " " << c.url;
    }
    std::vector<nlohmann::json> allow = {{{"url", "http://*"}}};
    std::vector<nlohmann::json> deny = {{{"url", "http://blocked.example/*"}}};
    EXPECT_TRUE(shell::url_in_scope(allow, deny, "http://fine.example/"));
    EXPECT_FALSE(shell::url_in_scope(allow, deny, "http://blocked.example/x"));
    EXPECT_FALSE(shell::url_in_scope({}, {}, "http://fine.example/"));
}

class Opening : public ::testing::Test {
  protected:
    Opening() {
        auto record = [this](std::string kind) {
            return [this, kind](const std::string& target) -> Result<void> {
                std::lock_guard lock(mutex);
                opened.push_back(kind + " " + target);
                if (target.ends_with("refused")) return fail("no handler (os error 2)");
                return {};
            };
        };
        opener = std::make_shared<shell::Opener>(
            shell::Opener::Actions{record("path"), record("url"), record("reveal")});
        EXPECT_TRUE(host.bridge.add_service(shell::make_opener_service(opener)).ok());
    }
    std::vector<std::string> taken() {
        std::lock_guard lock(mutex);
        return std::exchange(opened, {});
    }

    test::ShellHost host;
    std::shared_ptr<shell::Opener> opener;
    std::mutex mutex;
    std::vector<std::string> opened;
};

TEST_F(Opening, OpensOnlyUrlsOfTheOpenerScope) {
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"mailto:support@example.com", true}, {"tel:+86-10-1234", true},
        {"https://example.com/a", true},      {"http://127.0.0.1:8080/", true},
        {"file:///etc/passwd", false},        {"javascript:alert(1)", false},
        {"ftp://example.com/", false},        {"C:\\Windows\\notepad.exe", false},
    };
    for (const Case& c : cases) {
        test::Answer answer = host.call("plugin:opener|open_url", {{"url", c.url}});
        EXPECT_EQ(answer.ok, c.opened) << c.url << " " << answer.text;
        if (!c.opened) {
            EXPECT_EQ(answer.text, std::string("Not allowed to open url ") + c.url);
        }
    }
    EXPECT_EQ(taken(), (std::vector<std::string>{"url mailto:support@example.com",
                                                 "url tel:+86-10-1234", "url https://example.com/a",
                                                 "url http://127.0.0.1:8080/"}));
}

TEST_F(Opening, RevealsItemsAndReportsTheSystemsRefusal) {
    EXPECT_EQ(host.call("plugin:opener|reveal_item_in_dir", {{"path", "/tmp/a.zip"}}).text, "null");
    test::Answer refused = host.call("plugin:opener|open_url", {{"url", "https://x/refused"}});
    EXPECT_EQ(refused.text, "no handler (os error 2)");
    EXPECT_EQ(taken(), (std::vector<std::string>{"reveal /tmp/a.zip", "url https://x/refused"}));
    EXPECT_EQ(host.state->get<shell::Opener>(), opener);
}

class DialogCalls : public ::testing::Test {
  protected:
    DialogCalls() {
        EXPECT_TRUE(
            host.bridge.add_service(shell::make_dialog_service({"应用", "1.0.0", "id"})).ok());
    }
    test::ShellHost host;
};

TEST_F(DialogCalls, QuestionsAnswerTheChosenButton) {
    host.backend->message_answer = 0;
    EXPECT_EQ(host.call("plugin:dialog|confirm", {{"message", "删除?"}}).text, "true");
    host.backend->message_answer = 1;
    EXPECT_EQ(host.call("plugin:dialog|confirm", {{"message", "删除?"}}).text, "false");
    host.backend->message_answer = -1;  // closed without a choice
    EXPECT_EQ(host.call("plugin:dialog|ask", {{"message", "继续?"}, {"kind", "warning"}}).text,
              "false");
    EXPECT_EQ(host.call("plugin:dialog|message", {{"message", "完成"}, {"title", "提示"}}).text,
              "null");
    EXPECT_FALSE(host.call("plugin:dialog|message", {{"message", "x"}, {"kind", "fatal"}}).ok);

    std::lock_guard lock(host.backend->mutex);
    ASSERT_EQ(host.backend->messages.size(), 4u);
    EXPECT_EQ(host.backend->messages[0].title, "应用");
    EXPECT_EQ(host.backend->messages[0].message, "删除?");
    EXPECT_EQ(host.backend->messages[0].buttons, (std::vector<std::string>{"确定", "取消"}));
    EXPECT_EQ(host.backend->messages[2].buttons, (std::vector<std::string>{"是", "否"}));
    EXPECT_EQ(host.backend->messages[2].kind, shell::MessageKind::Warning);
    EXPECT_EQ(host.backend->messages[3].title, "提示");
    EXPECT_EQ(host.backend->messages[3].buttons, (std::vector<std::string>{"确定"}));
}

TEST_F(DialogCalls, PickersAnswerThePathsOrNull) {
    host.backend->picked = std::vector<std::string>{"/home/u/下载"};
    EXPECT_EQ(host.call("plugin:dialog|open",
                        {{"options", {{"directory", true}, {"title", "选择文件夹"}}}})
                  .json(),
              "/home/u/下载");
    host.backend->picked = std::vector<std::string>{"/a", "/b"};
    EXPECT_EQ(host.call("plugin:dialog|open", {{"options", {{"multiple", true}}}}).json(),
              nlohmann::json({"/a", "/b"}));
    host.backend->picked = std::nullopt;
    EXPECT_EQ(host.call("plugin:dialog|save").text, "null");
    EXPECT_FALSE(host.call("plugin:dialog|open", {{"options", {{"directory", "yes"}}}}).ok);

    std::lock_guard lock(host.backend->mutex);
    ASSERT_EQ(host.backend->file_dialogs.size(), 3u);
    EXPECT_EQ(host.backend->file_dialogs[0].mode, shell::FileDialog::Mode::OpenFolder);
    EXPECT_EQ(host.backend->file_dialogs[0].title, "选择文件夹");
    EXPECT_EQ(host.backend->file_dialogs[1].mode, shell::FileDialog::Mode::OpenFile);
    EXPECT_EQ(host.backend->file_dialogs[2].mode, shell::FileDialog::Mode::SaveFile);
    EXPECT_TRUE(host.state->has<shell::Dialogs>());
}

TEST_F(DialogCalls, APickedPathThatIsNoTextIsRefusedWithItsReadableForm) {
    const std::string broken = "/home/u/\xFF\xFE\xE4\xB8载";  // bytes that are no UTF-8
    const std::string shown =
        "所选路径含有无法识别的字符，请另选: /home/u/\uFFFD\uFFFD\uFFFD\uFFFD载";
    for (bool multiple : {false, true}) {
        host.backend->picked = std::vector<std::string>{"/ok", broken};
        if (!multiple) host.backend->picked = std::vector<std::string>{broken};
        auto answer = host.call("plugin:dialog|open",
                                {{"options", {{"directory", true}, {"multiple", multiple}}}});
        EXPECT_FALSE(answer.ok) << multiple;
        EXPECT_EQ(answer.text, shown) << multiple;
    }
}

}  // namespace
}  // namespace quorin
