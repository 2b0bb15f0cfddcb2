#include <gtest/gtest.h>

#include <map>

#include "config/capability_set.hpp"
#include "shell/services/services.hpp"
#include "shell/shell_fixture.hpp"

namespace quorin {
namespace {

using shell::AccessAuthority;
using shell::InvokeOrigin;

TEST(CapabilitySet, GrantsTheDefaultSetsOfEveryServiceAndNothingElse) {
    shell::CapabilityTables tables = config::main_capability_tables();
    ASSERT_EQ(tables.allowed.size(), 112u);
    EXPECT_TRUE(tables.denied.empty());

    std::map<std::string, int> per_service;
    for (const auto& [key, grants] : tables.allowed) {
        ASSERT_TRUE(key.starts_with("plugin:")) << key;
        per_service[key.substr(7, key.find('|') - 7)]++;
        ASSERT_EQ(grants.size(), 1u) << key;
        EXPECT_TRUE(grants[0].local) << key;
        EXPECT_EQ(grants[0].windows, std::vector<std::string>{"main"}) << key;
        EXPECT_TRUE(grants[0].webviews.empty()) << key;
        EXPECT_EQ(grants[0].scope_id.has_value(), key.starts_with("plugin:http|")) << key;
    }
    std::map<std::string, int> expected = {
        {"app", 4},       {"dialog", 5}, {"event", 4},   {"fs", 9},     {"http", 4},
        {"image", 5},     {"menu", 22},  {"opener", 2},  {"os", 7},     {"path", 8},
        {"resources", 1}, {"tray", 11},  {"webview", 4}, {"window", 26}};
    EXPECT_EQ(per_service, expected);

    EXPECT_EQ(tables.allowed.at("plugin:http|fetch")[0].scope_id, 1u);
    EXPECT_EQ(tables.allowed.at("plugin:http|fetch_cancel")[0].scope_id, 2u);
    EXPECT_EQ(tables.allowed.at("plugin:http|fetch_read_body")[0].scope_id, 3u);
    EXPECT_EQ(tables.allowed.at("plugin:http|fetch_send")[0].scope_id, 4u);
}

TEST(CapabilitySet, ScopesAdmitAnyHttpUrlAndTheOpenerSchemes) {
    shell::CapabilityTables tables = config::main_capability_tables();
    shell::ScopeSet http;
    http.allow = {{{"url", "http://*:*"}}, {{"url", "https://*:*"}}};
    ASSERT_EQ(tables.command_scopes.size(), 4u);
    for (std::uint64_t id = 1; id <= 4; ++id) EXPECT_EQ(tables.command_scopes.at(id), http);

    ASSERT_EQ(tables.global_scopes.size(), 2u);
    EXPECT_EQ(tables.global_scopes.at("fs"), shell::ScopeSet{});
    shell::ScopeSet opener;
    opener.allow = {
        {{"url", "mailto:*"}}, {{"url", "tel:*"}}, {{"url", "http://*"}}, {{"url", "https://*"}}};
    EXPECT_EQ(tables.global_scopes.at("opener"), opener);
}

TEST(AccessAuthority, EveryGrantedKeyPassesFromTheEmbeddedPageOfMainOnly) {
    AccessAuthority authority(config::main_capability_tables());
    InvokeOrigin remote{"main", "main", false, "https://example.com/"};
    InvokeOrigin other_window{"settings", "settings", true, "app://localhost/index.html"};
    for (const auto& [key, grants] : authority.tables().allowed) {
        auto kept = authority.resolve_access(key, test::local_main());
        ASSERT_TRUE(kept) << key;
        EXPECT_EQ(*kept, grants) << key;
        EXPECT_FALSE(authority.resolve_access(key, remote)) << key;
        EXPECT_FALSE(authority.resolve_access(key, other_window)) << key;
    }
}

TEST(AccessAuthority, DeniedTableWinsOverAnAllowedGrant) {
    shell::CapabilityTables tables = config::main_capability_tables();
    tables.denied["plugin:os|arch"] = {{}};
    AccessAuthority authority(std::move(tables));
    EXPECT_FALSE(authority.resolve_access("plugin:os|arch", test::local_main()));
    EXPECT_TRUE(authority.resolve_access("plugin:os|platform", test::local_main()));
}

TEST(AccessAuthority, RemoteGrantsMatchThePageUrlAndWebviewPatternsAlsoGrant) {
    shell::CapabilityTables tables;
    shell::CommandGrant remote;
    remote.local = false;
    remote.remote_url = "https://*.example.com/*";
    remote.windows = {"other"};
    remote.webviews = {"main"};
    tables.allowed["plugin:os|arch"] = {remote};
    AccessAuthority authority(std::move(tables));

    EXPECT_TRUE(authority.resolve_access("plugin:os|arch",
                                         {"main", "main", false, "https://app.example.com/x"}));
    EXPECT_FALSE(authority.resolve_access("plugin:os|arch",
                                          {"main", "main", false, "https://example.org/x"}));
    EXPECT_FALSE(authority.resolve_access("plugin:os|arch", test::local_main()));
}

TEST(AccessAuthority, RefusedKeysAnswerTheAclText) {
    test::ShellHost host;
    for (auto& service : shell::core_services({"n", "1.0.0", "id"}, host.events)) {
        ASSERT_TRUE(host.bridge.add_service(service).ok());
    }
    ASSERT_TRUE(host.bridge.add_service(shell::make_fs_service()).ok());
    ASSERT_TRUE(host.bridge.add_service(shell::make_os_service()).ok());
    struct Case {
        std::string key;
        InvokeOrigin origin;
    };
    InvokeOrigin remote{"main", "main", false, "https://example.com/"};
    const Case cases[] = {
        {"plugin:fs|write_file", test::local_main()},
        {"plugin:opener|open_path", test::local_main()},
        {"plugin:os|hostname", test::local_main()},
        {"plugin:window|set_title", test::local_main()},
        {"plugin:window|close", test::local_main()},
        {"plugin:http|fetch", remote},
        {"plugin:os|arch", {"popup", "popup", true, "app://localhost/index.html"}},
        {"plugin:os", test::local_main()},
        {"plugin:OS|arch", test::local_main()},
    };
    for (const Case& c : cases) {
        test::Answer answer = host.call(c.key, nlohmann::json::object(), c.origin);
        EXPECT_FALSE(answer.ok) << c.key;
        EXPECT_EQ(answer.text, "Command " + c.key + " not allowed by ACL");
    }
}

struct GlobCase {
    const char* pattern;
    const char* text;
    bool matches;
};

TEST(Glob, MatchesWholeLabels) {
    const GlobCase cases[] = {
        {"main", "main", true},
        {"main", "main2", false},
        {"main", "Main", false},
        {"main", "", false},
        {"*", "", true},
        {"*", "anything", true},
        {"ma*", "main", true},
        {"*in", "main", true},
        {"m*n", "main", true},
        {"m*x", "main", false},
        {"*a*a*", "banana", true},
        {"?ain", "main", true},
        {"?ain", "ain", false},
        {"m??n", "main", true},
        {"[mp]ain", "pain", true},
        {"[mp]ain", "rain", false},
        {"[a-m]ain", "main", true},
        {"[!m]ain", "main", false},
        {"[!m]ain", "rain", true},
        {"[]]x", "]x", true},
        {"[ab", "[ab", true},
        {"窗?", "窗口", true},
        {"?", "窗", true},
    };
    for (const GlobCase& c : cases) {
        EXPECT_EQ(shell::glob_match(c.pattern, c.text), c.matches) << c.pattern << " vs " << c.text;
    }
}

}  // namespace
}  // namespace quorin
