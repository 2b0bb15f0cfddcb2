// Which file a record vouches for: the one it was written for, however much the engine has
// written to it since, and no file put at its path later; a record that has been tampered
// with vouches for none.
#include "download/download_record.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine_fixture.hpp"

namespace quorin::download::testing {
namespace {

namespace fs = std::filesystem;

class DownloadRecords : public EngineTest {
  protected:
    static nlohmann::json stored(const fs::path& file) {
        return nlohmann::json::parse(read_file(record_path(file.string())));
    }
    static void store(const fs::path& file, const nlohmann::json& record) {
        write_file(record_path(file.string()), record.dump());
    }
};

TEST_F(DownloadRecords, ARecordVouchesOnlyForItsOwnFile) {
    if (!birth_time(downloads_)) GTEST_SKIP() << "the file system keeps no birth times";
    const DownloadRecord written{"http://h/f.bin", 5000, "\"v1\"", "Tue, 02 Jan 2024 00:00:00 GMT"};
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> after;  // what happens once it is written
        bool vouches;
    };
    const Case cases[] = {
        {"the file as it was", [](const fs::path&) {}, true},
        {"the file grown since, as by a worker killed while it wrote",
         [](const fs::path& file) { append_file(file, std::string(3000, 'b')); }, true},
        {"another file made at the path",
         [](const fs::path& file) {
             const auto before = birth_time(file);
             // File times move on in ticks of the kernel's clock, a few milliseconds each.
             std::this_thread::sleep_for(std::chrono::milliseconds(20));
             fs::remove(file);
             write_file(file, std::string(1000, 'a'));
             ASSERT_NE(birth_time(file), before);
         },
         false},
        {"a birth time that is not the file's, all else as it was",
         [](const fs::path& file) {
             nlohmann::json record = stored(file);
             auto& nanoseconds = record["file"]["birth_nanoseconds"];
             nanoseconds = (nanoseconds.get<std::int64_t>() + 1) % 1'000'000'000;
             store(file, record);
         },
         false},
        {"half a birth time",
         [](const fs::path& file) {
             nlohmann::json record = stored(file);
             record["file"].erase("birth_nanoseconds");
             store(file, record);
         },
         false},
        {"no file described",
         [](const fs::path& file) {
             nlohmann::json record = stored(file);
             record.erase("file");
             store(file, record);
         },
         false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = downloads_ / std::to_string(n++) / "f.bin";
        write_file(file, std::string(1000, 'a'));
        ASSERT_TRUE(record_beside(file.string(), written).ok());
        c.after(file);
        if (c.vouches) {
            EXPECT_EQ(read_record(file.string()), written);
        } else {
            EXPECT_FALSE(read_record(file.string()));
        }
    }
}

// The coding of the bytes on disk is kept; a record written before the engine kept it
// describes the file's own bytes.
TEST_F(DownloadRecords, ARecordKeepsTheCodingOfTheBytesOnDisk) {
    const fs::path file = downloads_ / "f.bin";
    write_file(file, std::string(1000, 'z'));
    const DownloadRecord encoded{"http://h/f.bin", 5000, "\"v1\"", std::nullopt, "gzip"};
    ASSERT_TRUE(record_beside(file.string(), encoded).ok());
    EXPECT_EQ(read_record(file.string()), encoded);

    nlohmann::json older = stored(file);
    older.erase("content_encoding");
    store(file, older);
    auto plain = encoded;
    plain.content_encoding.reset();
    EXPECT_EQ(read_record(file.string()), plain);
}

// A field of the wrong type makes no record, as a missing url or size does: read as absent, a
// coding that is no text would pass encoded bytes for the file's own, and a validator that is
// none would let a range continue another version.
TEST_F(DownloadRecords, AFieldOfTheWrongTypeIsNoRecord) {
    const fs::path file = downloads_ / "f.bin";
    write_file(file, std::string(1000, 'z'));
    const DownloadRecord written{"http://h/f.bin", 5000, "\"v1\"", "Tue, 02 Jan 2024 00:00:00 GMT",
                                 "gzip"};
    ASSERT_TRUE(record_beside(file.string(), written).ok());
    const nlohmann::json as_written = stored(file);
    const std::pair<const char*, nlohmann::json> cases[] = {
        {"url", 7},
        {"total_size", "5000"},
        {"content_encoding", 7},
        {"content_encoding", nlohmann::json::array()},
        {"content_encoding", nlohmann::json::object()},
        {"content_encoding", nullptr},
        {"etag", 7},
        {"last_modified", false},
    };
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE(std::string(key) + ": " + value.dump());
        nlohmann::json record = as_written;
        record[key] = value;
        store(file, record);
        EXPECT_FALSE(read_record(file.string()));
    }
    store(file, as_written);
    EXPECT_EQ(read_record(file.string()), written);
}

}  // namespace
}  // namespace quorin::download::testing
