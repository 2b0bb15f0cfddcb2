// The command layer's adapter: the engines' events reach the application's host, and the tasks
// they register are the ones later commands see.
#include "commands/engine_host_of.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "support/headless_app.hpp"

namespace quorin::commands {
namespace {

using testing::HeadlessApp;

TEST(EngineHostOf, EventsGoToTheHostAndTasksToTheApplicationsRegistry) {
    char pattern[] = "/tmp/quorin-engine-host-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = pattern;
    HeadlessApp app;

    const auto created =
        app.invoke("create_download_task",
                   nlohmann::json{{"url", "http://127.0.0.1:1/a.bin"}, {"downloadPath", pattern}});
    ASSERT_TRUE(created.ok) << created.text;
    const auto emitted = app.host().events_named("download_task_created");
    ASSERT_EQ(emitted.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(emitted[0].payload)["id"], nlohmann::json::parse(created.text));
    const download::EngineHost host = engine_host_of(app.handle());
    EXPECT_EQ(host.tasks, app.handle().state<download::DownloadTaskMap>());
    EXPECT_EQ(host.tasks->map.size(), 1u);

    app.host().fail_emissions("the page is gone");
    const auto refused =
        app.invoke("create_download_task",
                   nlohmann::json{{"url", "http://127.0.0.1:1/b.bin"}, {"downloadPath", pattern}});
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.text, "the page is gone");

    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace
}  // namespace quorin::commands
