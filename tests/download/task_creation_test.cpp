/*
 * Checks how new download tasks and copies get their ids, file names, folders and events. Most
 * tests call create_download_task through the create helper or directly, then read the stored task
 * back from the registry. A URL already held by an original task leads to a copy instead of a new
 * task, so tests that want separate originals vary the URL or remove the earlier task first. Names
 * are kept apart both from the paths of other tasks and from files on disk, and the tests give
 * collisions and copies different suffixes.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "download/commands.hpp"
#include "download/download_record.hpp"
#include "download/registry_access.hpp"
#include "engine_fixture.hpp"

namespace quorin::download::testing {
namespace {

namespace fs = std::filesystem;

class TaskCreation : public EngineTest {
  protected:
    // Returns the task by value, a snapshot that later changes in the registry don't reach; tests
    // look the task up again when they need its current state.
    DownloadTask create(const std::string& url, std::optional<std::string> name = std::nullopt) {
        auto id = create_download_task(host(), url, name, downloads_.string());
        EXPECT_TRUE(id.ok()) << id.error();
        return *find_task(tasks(), *id);
    }
    // Ends in a slash so that a file name can be appended directly.
    std::string dir() const { return downloads_.string() + "/"; }
};

// The id is "download_" plus the clock's milliseconds, and created_at holds the same number. The
// control entry is made along with the task, before any start.
TEST_F(TaskCreation, ANewTaskIsPendingWithItsChannelAndOneEvent) {
    clock_->set_millis(1'712'345'678'901);
    auto task = create("http://127.0.0.1:1/files/setup.exe");
    EXPECT_EQ(task.id, "download_1712345678901");
    EXPECT_EQ(task.file_name, "setup.exe");
    EXPECT_EQ(task.file_path, dir() + "setup.exe");
    EXPECT_EQ(task.status, DownloadStatus::Pending);
    EXPECT_EQ(task.speed, "0.0 B/s");
    EXPECT_EQ(task.created_at, 1'712'345'678'901u);
    EXPECT_FALSE(task.is_copy);
    EXPECT_FALSE(task.original_id);
    EXPECT_TRUE(controls().map.contains(task.id));
    auto events = events_->events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "download_task_created");
    EXPECT_EQ(events[0].payload["id"], task.id);
    EXPECT_TRUE(log().empty());
}

TEST_F(TaskCreation, NamesAreOneSafeComponentInsideTheFolder) {
    struct Case {
        std::string url;
        std::optional<std::string> name;
        std::string expected;
    };
    // Query and fragment are cut before the last segment is taken: "/a/b.exe?token=1#frag" gives
    // "b.exe". Percent escapes stay undecoded, so "%2e%2e" is an ordinary name. Given names are
    // split at slash, backslash and drive colon; an empty, "." or ".." result becomes "download",
    // and control characters become "_". The lengths 5 and 8 are explicit because a string built
    // from a bare literal would end at the embedded zero, and one literal is split so that the "c"
    // isn't read as part of the hex escape.
    const Case cases[] = {
        {"http://h/a/b.exe?token=1#frag", std::nullopt, "b.exe"},
        {"http://h/a/b.exe#x?y", std::nullopt, "b.exe"},
        {"http://h/dir/", std::nullopt, "download"},
        {"http://h/dir/..", std::nullopt, "download"},
        {"http://h/%2e%2e", std::nullopt, "%2e%2e"},
        {"http://h/1", std::string("..\\x.exe"), "x.exe"},
        {"http://h/2", std::string("C:\\x.exe"), "x.exe"},
        {"http://h/3", std::string("C:y.exe"), "y.exe"},
        {"http://h/4", std::string("../../etc/passwd"), "passwd"},
        {"http://h/5", std::string("/"), "download"},
        {"http://h/6", std::string("."), "download"},
        {"http://h/7", std::string(""), "download"},
        {"http://h/8",
         std::string("a\nb\x01"
                     "c",
                     5),
         "a_b_c"},
        {"http://h/9", std::string("nul\0.exe", 8), "nul_.exe"},
        {"http://h/10", std::string("安装包.msi"), "安装包.msi"},
    };
    int folder = 0;
    for (const auto& c : cases) {
        // A folder of its own per case, so that names never meet.
        std::string in = dir() + std::to_string(folder++);
        // The URLs differ from case to case, as a repeated one would return a copy and ignore the
        // name under test.
        auto id = create_download_task(host(), c.url, c.name, in);
        auto task = *find_task(tasks(), *id);
        EXPECT_EQ(task.file_name, c.expected) << c.url;
        EXPECT_EQ(task.file_path, in + "/" + c.expected) << c.url;
    }
}

// The clock stands still, so an id already taken moves on by one: 1700000000000, then ...001 and
// ...002. A taken name gets its number before the last extension only, hence "app.tar (1).gz". The
// leading dot of ".env" doesn't begin an extension, so there the number goes at the end. No files
// exist here; the paths of other tasks alone cause the collisions.
TEST_F(TaskCreation, IdsOfOneMillisecondAndPathsOfOneNameStayApart) {
    auto first = create("http://h/one/app.tar.gz");
    auto second = create("http://h/two/app.tar.gz");
    auto third = create("http://h/three/app.tar.gz");
    auto dotfile = create("http://h/x", std::string(".env"));
    auto dotfile2 = create("http://h/y", std::string(".env"));
    EXPECT_EQ(first.id, "download_1700000000000");
    EXPECT_EQ(second.id, "download_1700000000001");
    EXPECT_EQ(third.id, "download_1700000000002");
    EXPECT_EQ(first.file_name, "app.tar.gz");
    EXPECT_EQ(second.file_name, "app.tar (1).gz");
    EXPECT_EQ(third.file_name, "app.tar (2).gz");
    EXPECT_EQ(dotfile2.file_name, ".env (1)");
    EXPECT_EQ(tasks().map.size(), 5u);
}

// The plain name is kept when nothing is there, or when a file and a record naming this same URL
// are both there. Anything else at the path, even an empty file or a lone record, moves the task
// to "left (1).bin".
TEST_F(TaskCreation, OnlyTheEnginesPartialFileOfTheSameUrlKeepsItsName) {
    struct Case {
        const char* name;
        bool file;                          // a file stands at the path
        std::optional<std::string> record;  // the URL a record beside it names
        const char* expected;
    };
    const Case cases[] = {
        {"nothing there", false, std::nullopt, "left.bin"},
        {"a partial file of this URL", true, "http://h/left.bin", "left.bin"},
        {"a file without a record", true, std::nullopt, "left (1).bin"},
        {"an empty file without a record", true, std::nullopt, "left (1).bin"},
        {"a partial file of another URL", true, "http://other/left.bin", "left (1).bin"},
        {"a record of another URL alone", false, "http://other/left.bin", "left (1).bin"},
    };
    int folder = 0;
    for (const Case& c : cases) {
        const fs::path in = downloads_ / std::to_string(folder++);
        fs::create_directories(in);
        const std::string path = (in / "left.bin").string();
        // The case's name selects the content: the one beginning with "an empty" gets a file of
        // zero bytes.
        if (c.file) write_file(path, std::string(c.name).starts_with("an empty") ? "" : "data");
        if (c.record && c.file) {
            ASSERT_TRUE(record_beside(path, {*c.record, 100, {}, {}}).ok());
        } else if (c.record) {
            // A record with no file to describe, as a removed partial file leaves it.
            write_file(record_path(path), R"({"kind":"quorin-download","url":")" + *c.record +
                                              R"(","total_size":100})");
        }
        auto id = create_download_task(host(), "http://h/left.bin", std::nullopt, in.string());
        EXPECT_EQ(find_task(tasks(), *id)->file_name, c.expected) << c.name;
        // Creating a task must leave a file already at the path in place, whichever name was
        // chosen.
        if (c.file) {
            EXPECT_TRUE(fs::exists(path)) << c.name;
        }
        // All cases share one URL, so a task left here would turn the next creation into a copy.
        ASSERT_TRUE(remove_download_task(host(), *id).ok());
    }
}

// Every spelling leads to the same folder, so five tasks wanting "same.bin" must get five names.
// Were one spelling taken for another folder, "same.bin" would be handed out twice and the set
// would hold fewer than five entries.
TEST_F(TaskCreation, TwoSpellingsOfOnePathAreOnePath) {
    const std::string folder = downloads_.string();
    const std::string spellings[] = {folder, "/" + folder, folder + "/./", folder + "//",
                                     folder + "/../" + downloads_.filename().string()};
    std::set<std::string> names;
    for (const std::string& spelling : spellings) {
        // The spelling is part of the URL too, which keeps the five tasks from becoming copies of
        // one another.
        auto id =
            create_download_task(host(), "http://h/" + spelling, std::string("same.bin"), spelling);
        names.insert(find_task(tasks(), *id)->file_name);
    }
    EXPECT_EQ(names, (std::set<std::string>{"same.bin", "same (1).bin", "same (2).bin",
                                            "same (3).bin", "same (4).bin"}));
}

// The folder is looked for in order: the argument, the stored setting, then "quorin" under the
// home folder.
TEST_F(TaskCreation, WithoutAFolderTheSettingOrTheDefaultIsUsed) {
    auto id = create_download_task(host(), "http://h/a.zip", std::nullopt, std::nullopt);
    EXPECT_EQ(find_task(tasks(), *id)->file_path, (home_ / "quorin" / "a.zip").string());
    ASSERT_TRUE(set_download_directory(downloads_.string()).ok());
    id = create_download_task(host(), "http://h/b.zip", std::nullopt, std::nullopt);
    EXPECT_EQ(find_task(tasks(), *id)->file_path, dir() + "b.zip");
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("HOME");
    // With both variables unset, creation must still succeed. Only the name is checked, so the
    // folder used in this case is left open.
    id = create_download_task(host(), "http://h/c.zip", std::nullopt, std::nullopt);
    EXPECT_EQ(find_task(tasks(), *id)->file_name, "c.zip");
    // The empty folder text is used as given: a bare name.
    id = create_download_task(host(), "http://h/d.zip", std::nullopt, std::string());
    EXPECT_EQ(find_task(tasks(), *id)->file_path, "d.zip");
}

// The name and folder of the second call are ignored: the copy takes both from the task that holds
// the URL. It announces itself and then reports the new copy_count.
TEST_F(TaskCreation, TheSameUrlAgainMakesACopyOfTheTaskHoldingIt) {
    auto source = create("http://h/setup.exe");
    events_->clear();
    auto id = create_download_task(host(), "http://h/setup.exe", std::string("other.exe"),
                                   (root_ / "elsewhere").string());
    ASSERT_TRUE(id.ok());
    EXPECT_EQ(*id, source.id + "_copy_1");
    auto copy = *find_task(tasks(), *id);
    EXPECT_EQ(copy.file_name, "setup_副本1.exe");
    EXPECT_EQ(copy.file_path, dir() + "setup_副本1.exe");
    EXPECT_TRUE(copy.is_copy);
    EXPECT_EQ(copy.original_id, source.id);
    EXPECT_EQ(event_names(),
              (std::vector<std::string>{"download_task_created", "download_status_changed"}));
    EXPECT_EQ(events_->events()[1].payload["copy_count"], 1);

    // Once only copies hold the URL, a new task is made again.
    ASSERT_TRUE(remove_download_task(host(), source.id).ok());
    auto fresh =
        create_download_task(host(), "http://h/setup.exe", std::nullopt, downloads_.string());
    // rfind with position 0 tests for a prefix.
    EXPECT_EQ(fresh->rfind("download_", 0), 0u);
    EXPECT_EQ(fresh->find("_copy_"), std::string::npos);
    // The copy still names its removed source, so original_id may refer to a task that no longer
    // exists.
    EXPECT_EQ(find_task(tasks(), *id)->original_id, source.id);
}

// Requests of 1, 1 and 2 copies use the numbers 1, 2, then 3 and 4, leaving copy_count at 4. A
// copy takes over the total size but starts with nothing downloaded.
TEST_F(TaskCreation, CopiesAreNumberedOnFromTheSourcesCount) {
    auto source = create("http://h/a.tar.gz");
    tasks().map[source.id].total_size = 1000;
    tasks().map[source.id].downloaded_size = 600;
    auto one = create_copy_download(host(), source.id, 1);
    auto two = create_copy_download(host(), source.id, 1);
    auto more = create_copy_download(host(), source.id, 2);
    ASSERT_TRUE(one.ok() && two.ok() && more.ok());
    EXPECT_EQ(*one, std::vector<std::string>{source.id + "_copy_1"});
    EXPECT_EQ(*more, (std::vector<std::string>{source.id + "_copy_3", source.id + "_copy_4"}));
    EXPECT_EQ(find_task(tasks(), source.id)->copy_count, 4u);
    auto third = *find_task(tasks(), source.id + "_copy_3");
    EXPECT_EQ(third.file_name, "a.tar_副本3.gz");
    EXPECT_EQ(third.total_size, 1000u);
    EXPECT_EQ(third.downloaded_size, 0u);
    EXPECT_EQ(third.status, DownloadStatus::Pending);

    // A copy of a copy counts from its own number.
    auto nested = create_copy_download(host(), third.id, 1);
    EXPECT_EQ(find_task(tasks(), nested->front())->file_name, "a.tar_副本3_副本1.gz");

    struct Name {
        const char* source;
        const char* copy;
    };
    // The copy mark goes before the last dot, wherever that is. A leading dot counts here, so
    // ".bashrc" becomes "_副本1.bashrc", unlike the collision number in ".env (1)".
    for (auto [from, to] : {Name{"README", "README_副本1"}, Name{".bashrc", "_副本1.bashrc"},
                            Name{"x.", "x_副本1."}}) {
        auto task = create("http://h/names/" + std::string(from));
        EXPECT_EQ(find_task(tasks(), create_copy_download(host(), task.id, 1)->front())->file_name,
                  to);
    }
}

// Zero copies is a valid request that returns an empty list and still sends the status event. More
// than 100 is refused before any copy is made.
TEST_F(TaskCreation, CopyCountsAreBoundedAndZeroStillReports) {
    auto source = create("http://h/a.bin");
    events_->clear();
    auto none = create_copy_download(host(), source.id, 0);
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->empty());
    EXPECT_EQ(event_names(), std::vector<std::string>{"download_status_changed"});
    EXPECT_EQ(events_->events()[0].payload["copy_count"], 0);

    auto many = create_copy_download(host(), source.id, 4'000'000'000u);
    ASSERT_FALSE(many.ok());
    EXPECT_EQ(many.error(), "副本数量不能超过100个");
    EXPECT_EQ(tasks().map.size(), 1u);

    // This is the largest 32-bit unsigned value; one more would wrap to 0 and hand out used
    // numbers again. The request must fail and leave the count alone.
    tasks().map[source.id].copy_count = 4'294'967'295u;
    auto overflow = create_copy_download(host(), source.id, 1);
    ASSERT_FALSE(overflow.ok());
    EXPECT_EQ(find_task(tasks(), source.id)->copy_count, 4'294'967'295u);

    events_->clear();
    auto missing = create_copy_download(host(), "download_0", 1);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "原始下载任务不存在");
    EXPECT_TRUE(events_->events().empty());
}

// Eight threads each ask for the same new URL and for two copies of the source. One thread gets
// the original and seven get copies of it, so 24 ids come back and the source counts 16 copies.
TEST_F(TaskCreation, OverlappingCreationsKeepOneTaskPerUrlAndDistinctCopies) {
    auto source = create("http://h/shared.bin");
    std::vector<std::thread> callers;
    std::mutex mutex;
    std::vector<std::string> ids;
    for (int i = 0; i < 8; ++i) {
        callers.emplace_back([&] {
            auto id = create_download_task(host(), "http://h/race.bin", std::nullopt,
                                           downloads_.string());
            auto copies = create_copy_download(host(), source.id, 2);
            // The lock guards only the list of ids. It is taken after both commands so that those
            // can really overlap.
            std::lock_guard lock(mutex);
            ids.push_back(*id);
            ids.insert(ids.end(), copies->begin(), copies->end());
        });
    }
    // Once all threads are joined, the registry can be read below without a lock.
    for (auto& caller : callers) caller.join();
    int originals = 0;
    std::set<std::string> paths;
    for (const auto& [id, task] : tasks().map) {
        originals += !task.is_copy && task.url == "http://h/race.bin";
        paths.insert(task.file_path);
    }
    EXPECT_EQ(originals, 1);
    // The set drops duplicates, so equal sizes mean that no id was handed out twice; the paths are
    // checked the same way.
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
    EXPECT_EQ(paths.size(), tasks().map.size());
    EXPECT_EQ(find_task(tasks(), source.id)->copy_count, 16u);
}

// The task and its control entry are stored before the event is sent and aren't rolled back, so an
// error from creation doesn't mean that no task exists.
TEST_F(TaskCreation, AFailedEmissionIsTheErrorButTheTaskStays) {
    events_->set_failing(true);
    auto id = create_download_task(host(), "http://h/a.bin", std::nullopt, downloads_.string());
    ASSERT_FALSE(id.ok());
    EXPECT_EQ(id.error(), "emit failed");
    EXPECT_EQ(tasks().map.size(), 1u);
    EXPECT_EQ(controls().map.size(), 1u);
}

}  // namespace
}  // namespace quorin::download::testing
