/*
 * Pins the JSON text that tasks, task lists and statuses are turned into, down to member order,
 * spacing and number format. Cases start from a sample task, change a field or two and search the
 * output for the exact member that should result. Where escaping or a non-finite number could
 * break the syntax, the text is also parsed back with nlohmann::json, so a right-looking fragment
 * inside a broken object still fails.
 */
#include "download/task_json.hpp"

#include <limits>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace quorin::download {
namespace {

DownloadTask sample_task() {
    DownloadTask task;
    task.id = "download_1765855200000";
    task.url = "http://127.0.0.1:8080/files/setup.exe";
    task.file_name = "setup.exe";
    task.file_path = R"(D:\quorin\setup.exe)";
    task.total_size = 5368709120;  // 5 GiB
    // 2^32 + 1: cut to 32 bits it would be written as 1.
    task.downloaded_size = 4294967297;
    task.status = DownloadStatus::Downloading;
    // Has no finite decimal form; the expected 33.333333333333336 is the shortest text that reads
    // back as the same double.
    task.progress = 100.0 / 3.0;
    task.speed = "1.5 MB/s";
    task.created_at = 1765855200000;
    // 2^32 - 1: passed through a signed 32-bit integer it would be written as -1.
    task.copy_count = 4294967295;
    return task;
}

TEST(SerializeDownloadTask, WritesAllMembersCompactlyInOrder) {
    EXPECT_EQ(download_task_json(sample_task()),
              R"({"id":"download_1765855200000","url":"http://127.0.0.1:8080/files/setup.exe",)"
              R"("file_name":"setup.exe","file_path":"D:\\quorin\\setup.exe",)"
              R"("total_size":5368709120,"downloaded_size":4294967297,"status":"Downloading",)"
              R"("progress":33.333333333333336,"speed":"1.5 MB/s","created_at":1765855200000,)"
              R"("copy_count":4294967295,"is_copy":false,"original_id":null})");
}

TEST(SerializeDownloadTask, CopyCarriesItsOriginalId) {
    DownloadTask copy = sample_task();
    copy.id = "download_1_copy_2";
    copy.is_copy = true;
    copy.original_id = "download_1";
    const std::string json = download_task_json(copy);
    // The closing brace in the pattern also pins original_id as the last member, here a quoted
    // string where a plain task has null.
    EXPECT_NE(json.find(R"("is_copy":true,"original_id":"download_1"})"), std::string::npos)
        << json;
}

TEST(SerializeDownloadTask, ProgressForms) {
    struct ProgressCase {
        double progress;
        const char* member;
    };
    // Whole values keep their fraction (100.0, not 100), and the exponent has no plus sign or
    // padding (1e16, not 1e+16). JSON has no number for NaN or the infinities, so they become
    // null.
    const ProgressCase cases[] = {
        {0.0, R"("progress":0.0,)"},
        {12.5, R"("progress":12.5,)"},
        {100.0, R"("progress":100.0,)"},
        {1e-7, R"("progress":1e-7,)"},
        {1e16, R"("progress":1e16,)"},
        {std::numeric_limits<double>::quiet_NaN(), R"("progress":null,)"},
        {std::numeric_limits<double>::infinity(), R"("progress":null,)"},
        {-std::numeric_limits<double>::infinity(), R"("progress":null,)"},
    };
    for (const auto& c : cases) {
        DownloadTask task = sample_task();
        task.progress = c.progress;
        const std::string json = download_task_json(task);
        EXPECT_NE(json.find(c.member), std::string::npos) << json;
        // The rest of the object stays intact and parses.
        const auto parsed = nlohmann::json::parse(json);
        EXPECT_EQ(parsed.size(), 13u);
        EXPECT_EQ(parsed["speed"], "1.5 MB/s");
    }
}

TEST(SerializeDownloadTask, EscapesControlsAndKeepsTextAboveUffff) {
    DownloadTask task = sample_task();
    // A hex escape runs on over every hex digit that follows: \x1f ends at the next backslash and
    // \x80 at the dot. The last four bytes are one UTF-8 character, U+1F600, which must pass
    // through unescaped.
    task.file_name = "安装\"程序\"\t\x01\x1f\xF0\x9F\x98\x80.exe";
    const std::string json = download_task_json(task);
    EXPECT_NE(json.find("\"file_name\":\"安装\\\"程序\\\"\\t\\u0001\\u001f\xF0\x9F\x98\x80.exe\""),
              std::string::npos)
        << json;
    EXPECT_EQ(nlohmann::json::parse(json)["file_name"], task.file_name);
}

TEST(SerializeDownloadStatus, NamesEveryState) {
    const std::pair<DownloadStatus, const char*> cases[] = {
        {DownloadStatus::Pending, "Pending"},     {DownloadStatus::Downloading, "Downloading"},
        {DownloadStatus::Paused, "Paused"},       {DownloadStatus::Completed, "Completed"},
        {DownloadStatus::Cancelled, "Cancelled"}, {DownloadStatus::Failed, "Failed"},
        {DownloadStatus::Error, "Error"},
    };
    for (const auto& [status, name] : cases) {
        EXPECT_EQ(fmt_download_status(status), name);
        std::string out;
        serialize_download_status(status, out);
        EXPECT_EQ(out, std::string("\"") + name + "\"");
        DownloadTask task = sample_task();
        task.status = status;
        EXPECT_NE(download_task_json(task).find(std::string(R"("status":")") + name + "\","),
                  std::string::npos);
    }
}

TEST(SerializeDownloadTasks, ArraysKeepTheCallersOrder) {
    std::string empty;
    serialize_download_tasks({}, empty);
    EXPECT_EQ(empty, "[]");

    std::vector<DownloadTask> tasks(2, sample_task());
    // The ids run against alphabetical order, so sorting by id would swap the two objects and fail
    // the comparison.
    tasks[0].id = "b";
    tasks[1].id = "a";
    std::string out;
    serialize_download_tasks(tasks, out);
    EXPECT_EQ(out, "[" + download_task_json(tasks[0]) + "," + download_task_json(tasks[1]) + "]");
}

}  // namespace
}  // namespace quorin::download
