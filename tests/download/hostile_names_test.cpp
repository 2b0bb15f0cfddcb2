// Names a catalogue or a server may send to do harm: too long for the file system, shaped like
// the engine's own records, all dots, or taken at every numbered candidate. Each gets a name
// the file system takes or a clear error, at once, and the next creation still works.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include "download/commands.hpp"
#include "download/registry_access.hpp"
#include "engine_fixture.hpp"
#include "support/test_server.hpp"

namespace quorin::download::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string repeated(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) result += text;
    return result;
}

class HostileNames : public EngineTest {
  protected:
    // create_download_task on a thread of its own; nothing when it has not answered within a
    // few seconds. The thread is then left behind, so that a hang fails the test instead of
    // holding it up; it owns copies of everything it uses.
    std::optional<Result<std::string>> create_within(const std::string& url,
                                                     std::optional<std::string> name,
                                                     std::optional<std::string> folder) {
        auto answer = std::make_shared<std::promise<Result<std::string>>>();
        auto answered = answer->get_future();
        std::thread([answer, host = host_, url, name, folder] {
            answer->set_value(create_download_task(host, url, name, folder));
        }).detach();
        if (answered.wait_for(10s) != std::future_status::ready) return std::nullopt;
        return answered.get();
    }
    // The name a new task gets in a folder of its own.
    std::string name_for(const std::string& name) {
        const std::string folder = (downloads_ / std::to_string(folders_++)).string();
        auto id = create_within("http://h/" + std::to_string(folders_), name, folder);
        if (!id) return "(no answer)";
        if (!id->ok()) return "(error) " + id->error();
        return find_task(tasks(), **id)->file_name;
    }
    // Folders the system cannot use: one whose path is longer than it takes, and a file.
    struct UnusableFolders {
        fs::path too_long;
        fs::path a_file;
    };
    UnusableFolders unusable_folders() const {
        UnusableFolders folders{downloads_, downloads_ / "a-file"};
        for (int i = 0; i < 17; ++i) folders.too_long /= repeated("d", 250);
        write_file(folders.a_file, "not a folder");
        return folders;
    }

    int folders_ = 0;
};

TEST_F(HostileNames, EachNameBecomesOneTheFileSystemTakes) {
    const std::string long_stem = repeated("a", 300);
    const std::string han = "安";   // 3 bytes in UTF-8
    const std::string emoji = "😀";  // 4 bytes
    struct Case {
        const char* what;
        std::string name;
        std::string expected;
    };
    const Case cases[] = {
        // The record beside a partial file "x" is ".x.quorin-download".
        {"the record of another file", ".Trusted-setup.AppImage.quorin-download",
         "_Trusted-setup.AppImage.quorin-download"},
        {"a record in other letter case", ".x.QUORIN-Download", "_x.QUORIN-Download"},
        {"the record of an empty name", "..quorin-download", "_.quorin-download"},
        {"a record's form after a folder", "sub/.a.quorin-download", "_a.quorin-download"},
        {"no record: no leading dot", "x.quorin-download", "x.quorin-download"},
        {"no record: another end", ".x.quorin-download.exe", ".x.quorin-download.exe"},
        // Names fit the file system's 255 bytes with room for their record beside them.
        {"231 ASCII bytes stay", repeated("b", 227) + ".exe", repeated("b", 227) + ".exe"},
        {"232 ASCII bytes", repeated("b", 228) + ".exe", repeated("b", 227) + ".exe"},
        {"255 ASCII bytes", repeated("b", 251) + ".exe", repeated("b", 227) + ".exe"},
        {"256 ASCII bytes", repeated("b", 252) + ".exe", repeated("b", 227) + ".exe"},
        {"300 ASCII bytes", long_stem + ".tar.gz", repeated("a", 228) + ".gz"},
        {"300 bytes, no extension", long_stem, repeated("a", 231)},
        {"an extension too long to keep", "a." + long_stem, "a." + repeated("a", 229)},
        {"255 bytes of 3-byte letters", repeated(han, 85), repeated(han, 77)},
        {"256 bytes of 2-byte letters", repeated("é", 128), repeated("é", 115)},
        {"300 bytes of 3-byte letters", repeated(han, 100) + ".msi", repeated(han, 75) + ".msi"},
        {"4-byte letters", repeated(emoji, 64) + ".txt", repeated(emoji, 56) + ".txt"},
        {"a record's form, too long", "." + long_stem + ".quorin-download",
         "_" + repeated("a", 214) + ".quorin-download"},
        // Dots.
        {"three dots", "...", "..."},
        {"a trailing dot", "setup.", "setup."},
        {"only dots, too long", repeated(".", 300), repeated(".", 231)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = name_for(c.name);
        EXPECT_EQ(name, c.expected);
        EXPECT_LE(name.size(), 231u);
    }
}

TEST_F(HostileNames, NumberedAndCopiedLongNamesStayWithinTheLimit) {
    const std::string stem = repeated("安", 100);
    auto first = create_within("http://h/one", stem + ".zip", downloads_.string());
    auto second = create_within("http://h/two", stem + ".zip", downloads_.string());
    ASSERT_TRUE(first && first->ok() && second && second->ok());
    EXPECT_EQ(find_task(tasks(), **first)->file_name, repeated("安", 75) + ".zip");
    EXPECT_EQ(find_task(tasks(), **second)->file_name, repeated("安", 74) + " (1).zip");

    auto copies = create_copy_download(host(), **first, 1);
    ASSERT_TRUE(copies.ok()) << copies.error();
    EXPECT_EQ(find_task(tasks(), copies->front())->file_name, repeated("安", 73) + "_副本1.zip");
}

TEST_F(HostileNames, AFileAtEveryCandidateIsAClearErrorAndTheNextCreationWorks) {
    const fs::path folder = downloads_ / "full";
    write_file(folder / "full.bin", "the user's");
    for (int n = 1; n <= 999; ++n) {
        write_file(folder / ("full (" + std::to_string(n) + ").bin"), "the user's");
    }
    auto full = create_within("http://h/full.bin", std::nullopt, folder.string());
    ASSERT_TRUE(full) << "no answer";
    ASSERT_FALSE(full->ok());
    EXPECT_EQ(full->error(), "同名文件过多，无法选择文件名: full.bin");
    EXPECT_TRUE(tasks().map.empty());

    auto next = create_within("http://h/other.bin", std::nullopt, folder.string());
    ASSERT_TRUE(next && next->ok());
    EXPECT_EQ(find_task(tasks(), **next)->file_name, "other.bin");
}

TEST_F(HostileNames, CreationAnswersAtOnceWhateverTheNameOrFolder) {
    const auto [deep, file] = unusable_folders();
    struct Case {
        const char* what;
        std::string name;
        std::string folder;
        std::optional<std::string> error;  // nothing: the task is made
    };
    const Case cases[] = {
        {"a 300-byte name", repeated("n", 296) + ".exe", downloads_.string(), std::nullopt},
        {"a 300-byte name of 3-byte letters", repeated("安", 100), downloads_.string(),
         std::nullopt},
        // The system tells why at the start (below); the creation takes the folder as given.
        {"a path too long for the system", "a.exe", deep.string(), std::nullopt},
        {"a folder that is a file", "a.exe", file.string(), std::nullopt},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto id = create_within("http://h/" + std::to_string(n++), c.name, c.folder);
        ASSERT_TRUE(id) << "no answer";
        if (c.error) {
            ASSERT_FALSE(id->ok());
            EXPECT_EQ(id->error(), *c.error);
        } else {
            EXPECT_TRUE(id->ok()) << id->error();
        }
        // The creation after it is answered too.
        auto next = create_within("http://h/next" + std::to_string(n), "next.bin",
                                  (downloads_ / std::to_string(n)).string());
        ASSERT_TRUE(next) << "no answer after " << c.what;
        EXPECT_TRUE(next->ok());
    }
}

// A folder the system cannot use is the start's failure, with the system's reason, and nothing
// is made outside it.
TEST_F(HostileNames, AFolderTheSystemCannotUseFailsTheStartWithItsReason) {
    test::TestServer server;
    server.route("/a.exe", test::Route::generated(1000, 1));
    const auto [deep, file] = unusable_folders();
    struct Case {
        const char* what;
        std::string folder;
        std::string reason;
    };
    const Case cases[] = {
        {"a path too long for the system", deep.string(), "File name too long"},
        {"a folder that is a file", file.string(), "File exists: " + file.string()},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto id = create_download_task(host(), server.url("/a.exe?" + std::to_string(n++)),
                                       std::string("a.exe"), c.folder);
        ASSERT_TRUE(id.ok()) << id.error();
        ASSERT_TRUE(start_download(host(), *id).ok());
        services_->transfers.wait_idle();
        EXPECT_EQ(find_task(tasks(), *id)->status, DownloadStatus::Failed);
        EXPECT_TRUE(last_error_line().starts_with("下载失败: ")) << last_error_line();
        EXPECT_NE(last_error_line().find(c.reason), std::string::npos) << last_error_line();
    }
    EXPECT_EQ(read_file(file), "not a folder");
}

// Anything named like a record that is not a regular file is no record, and looking at it
// never waits: a pipe there would hold the creation until somebody wrote to it.
TEST_F(HostileNames, APipeNamedLikeARecordIsNoRecord) {
    const fs::path folder = downloads_ / "pipe";
    fs::create_directories(folder);
    const fs::path record = folder / ".file.bin.quorin-download";
    ASSERT_EQ(::mkfifo(record.c_str(), 0600), 0);
    auto id = create_within("http://h/file.bin", std::nullopt, folder.string());
    if (!id) {
        // Lets the waiting reader go, so that the thread left behind ends.
        const int fd = ::open(record.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
    }
    ASSERT_TRUE(id) << "no answer";
    EXPECT_TRUE(id->ok());
    EXPECT_TRUE(fs::is_fifo(record));
}

}  // namespace
}  // namespace quorin::download::testing
