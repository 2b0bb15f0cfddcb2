/*
 * Runs the start, pause, resume, cancel and remove commands on tasks forced into a chosen status,
 * then checks the returned error, the stored status, the events and the log. Tasks come from
 * add_task, which creates them with the real command and wipes the events and log it caused, so
 * the checks see only the command under test. A started job runs beside the test, so wait_idle has
 * to come before its results are read. Cancel and remove may delete a file only if it was
 * registered as the engine's, which engine_wrote or a direct claim does here.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "download/commands.hpp"
#include "download/registry_access.hpp"
#include "download/task_json.hpp"
#include "download/task_status.hpp"
#include "engine_fixture.hpp"

namespace quorin::download::testing {
namespace {

namespace fs = std::filesystem;

// The worker refuses this URL at once, so a started job ends without a server.
constexpr const char* kRefusedUrl = "ftp://127.0.0.1/a.bin";

class TaskControl : public EngineTest {
  protected:
    // Writes the status straight into the registry, since no single command reaches all of them.
    // The clearing comes last so that the creation's own event is gone too. Adding a URL that
    // another original task still holds yields a copy with its own id.
    std::string add_task(DownloadStatus status, const std::string& url = kRefusedUrl) {
        auto id = create_download_task(host(), url, std::nullopt, downloads_.string());
        EXPECT_TRUE(id.ok());
        tasks().map.at(*id).status = status;
        events_->clear();
        clear_log();
        return *id;
    }
    // The id must be in the registry, because the result of the look-up is dereferenced unchecked.
    DownloadStatus status_of(const std::string& id) { return find_task(tasks(), id)->status; }
    // Joins name and status, as in "download_failed:Failed", so one comparison covers kind, value
    // and order. It suits only events whose payload has a text status.
    std::vector<std::string> statuses_sent() const {
        std::vector<std::string> statuses;
        for (const auto& event : events_->events()) {
            statuses.push_back(event.name + ":" + event.payload["status"].get<std::string>());
        }
        return statuses;
    }
};

TEST_F(TaskControl, StartOfAnUnknownTaskLogsItsLookUpAndFails) {
    auto result = start_download(host(), "download_1");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "下载任务不存在");
    EXPECT_EQ(log_texts(), (std::vector<std::string>{"收到开始下载请求，任务ID: download_1",
                                                     "从管理器中获取任务: false"}));
    EXPECT_TRUE(events_->events().empty());
}

// Covers the five statuses from which a start is accepted; Downloading, the one refused, has its
// own test below. The command itself succeeds, and the refused URL shows up only later, through
// the job.
TEST_F(TaskControl, StartRunsAJobWhoseFailureMarksTheTaskFailed) {
    for (auto status : {DownloadStatus::Pending, DownloadStatus::Completed, DownloadStatus::Failed,
                        DownloadStatus::Cancelled, DownloadStatus::Paused}) {
        std::string id = add_task(status);
        ASSERT_TRUE(start_download(host(), id).ok());
        services_->transfers.wait_idle();
        // The status line names the status found before the update, so it differs from round to
        // round.
        std::vector<std::string> command_log = {
            "收到开始下载请求，任务ID: " + id,
            "从管理器中获取任务: true",
            "任务当前状态: " + std::string(fmt_download_status(status)),
            "任务状态已更新为下载中",
            "已发送状态更新事件",
            "启动异步下载任务",
            "start_download函数执行完成",
        };
        std::vector<std::string> job_log = {
            "开始执行下载任务: " + id + " - " + kRefusedUrl,
            "下载失败: 无效的URL格式，必须以http://或https://开头",
        };
        // The job runs beside the command's last lines; each keeps its own order.
        std::vector<std::string> from_command, from_job;
        for (const auto& line : log()) {
            // Lines are sorted by exact text. An unexpected line therefore lands in from_command
            // and fails that comparison instead of being dropped.
            bool job = line.text == job_log[0] || line.text == job_log[1];
            (job ? from_job : from_command).push_back(line.text);
            if (line.text == job_log[1]) {
                EXPECT_EQ(line.stream, util::LogStream::Err);
            }
        }
        EXPECT_EQ(from_command, command_log);
        EXPECT_EQ(from_job, job_log);
        // This order is fixed although a job is involved: the command sends Downloading before it
        // launches the job, and the job sends the other two.
        EXPECT_EQ(statuses_sent(), (std::vector<std::string>{"download_status_changed:Downloading",
                                                             "download_status_changed:Failed",
                                                             "download_failed:Failed"}));
        EXPECT_EQ(status_of(id), DownloadStatus::Failed);
        // The job's control entry is gone once the job has ended.
        EXPECT_FALSE(controls().map.contains(id));
        // Frees the URL for the next round, where add_task would otherwise produce a copy of this
        // task.
        ASSERT_TRUE(remove_download_task(host(), id).ok());
    }
}

// The refusal comes after the status is logged but before anything is changed, sent or launched.
TEST_F(TaskControl, StartOfADownloadingTaskChangesNothing) {
    std::string id = add_task(DownloadStatus::Downloading);
    auto result = start_download(host(), id);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "任务已在下载中");
    EXPECT_EQ(log_texts().back(), "任务当前状态: Downloading");
    EXPECT_TRUE(events_->events().empty());
    EXPECT_EQ(services_->transfers.running(), 0u);
}

// The status is stored before the event is sent, so a failed send leaves the task Downloading with
// no job behind it. A second start would be refused as already downloading; the way out is pause,
// which stores Paused even when its own event fails, and then resume.
TEST_F(TaskControl, AFailedStartEventStartsNoJobAndPauseThenResumeRecover) {
    std::string id = add_task(DownloadStatus::Pending);
    events_->set_failing(true);
    auto result = start_download(host(), id);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "emit failed");
    EXPECT_EQ(status_of(id), DownloadStatus::Downloading);
    EXPECT_EQ(services_->transfers.running(), 0u);
    // The log stops here: the line about the sent event is written only after a successful send.
    EXPECT_EQ(log_texts().back(), "任务状态已更新为下载中");

    auto paused = pause_download(host(), id);
    EXPECT_FALSE(paused.ok());  // its event cannot be sent either
    EXPECT_EQ(status_of(id), DownloadStatus::Paused);
    events_->set_failing(false);
    ASSERT_TRUE(resume_download(host(), id).ok());
    services_->transfers.wait_idle();
    // A job launched by resume reports the same cause under a prefix of its own.
    EXPECT_EQ(last_error_line(), "恢复下载失败: 无效的URL格式，必须以http://或https://开头");
    EXPECT_EQ(status_of(id), DownloadStatus::Failed);
}

// Pausing a task that isn't downloading, or an unknown id, succeeds without effect, so a caller
// can't tell from the result whether anything was paused.
TEST_F(TaskControl, PauseChangesOnlyADownloadingTask) {
    std::string pending = add_task(DownloadStatus::Pending);
    ASSERT_TRUE(pause_download(host(), pending).ok());
    EXPECT_EQ(status_of(pending), DownloadStatus::Pending);
    EXPECT_TRUE(events_->events().empty());

    std::string running = add_task(DownloadStatus::Downloading);
    ASSERT_TRUE(pause_download(host(), running).ok());
    // The second call finds the task Paused already and sends nothing, which is why a single event
    // is expected below.
    ASSERT_TRUE(pause_download(host(), running).ok());
    EXPECT_EQ(status_of(running), DownloadStatus::Paused);
    EXPECT_EQ(statuses_sent(), std::vector<std::string>{"download_status_changed:Paused"});
    EXPECT_TRUE(pause_download(host(), "download_missing").ok());
    EXPECT_TRUE(log().empty());
}

TEST_F(TaskControl, ResumeAcceptsOnlyAPausedTask) {
    for (auto status :
         {DownloadStatus::Pending, DownloadStatus::Downloading, DownloadStatus::Completed,
          DownloadStatus::Cancelled, DownloadStatus::Failed}) {
        // A URL per status makes every task an original; add_task runs first, as an argument, so
        // its clearing precedes the resume.
        auto result = resume_download(
            host(), add_task(status, "http://h/" + std::string(fmt_download_status(status))));
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), "任务不是暂停状态，无法恢复");
    }
    auto missing = resume_download(host(), "download_missing");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "任务不存在");
    EXPECT_EQ(services_->transfers.running(), 0u);
    EXPECT_TRUE(events_->events().empty());
}

// The file is registered as the engine's, so only the Completed status keeps cancel from deleting
// it.
TEST_F(TaskControl, CancelLeavesAFinishedDownloadAsItIs) {
    std::string done = add_task(DownloadStatus::Completed);
    std::string path = find_task(tasks(), done)->file_path;
    write_file(path, "finished");
    engine_wrote(path);
    ASSERT_TRUE(cancel_download(host(), done).ok());
    EXPECT_EQ(status_of(done), DownloadStatus::Completed);
    EXPECT_TRUE(events_->events().empty());
    EXPECT_EQ(read_file(path), "finished");
}

// The status and event are the same whoever owns the file; ownership decides only whether the file
// goes.
TEST_F(TaskControl, CancelMarksTheTaskCancelledAndDeletesOnlyTheEnginesFile) {
    struct Case {
        const char* name;
        bool engines;  // the engine wrote the file at the task's path
        bool deleted;
    };
    for (const Case& c : {Case{"the engine's partial file", true, true},
                          Case{"a file of somebody else's", false, false}}) {
        std::string id = add_task(DownloadStatus::Paused, std::string("http://h/") + c.name);
        std::string path = find_task(tasks(), id)->file_path;
        write_file(path, "partial");
        if (c.engines) engine_wrote(path);
        ASSERT_TRUE(cancel_download(host(), id).ok()) << c.name;
        EXPECT_EQ(status_of(id), DownloadStatus::Cancelled) << c.name;
        EXPECT_EQ(statuses_sent(), std::vector<std::string>{"download_status_changed:Cancelled"})
            << c.name;
        EXPECT_EQ(fs::exists(path), !c.deleted) << c.name;
    }

    // A link standing at the task's path: neither it nor its target is followed.
    std::string linked = add_task(DownloadStatus::Paused, "http://h/linked.bin");
    std::string link = find_task(tasks(), linked)->file_path;
    write_file(root_ / "precious", "keep me");
    fs::create_symlink(root_ / "precious", link);
    // Claims the link's path with the identity of the file it points to. A check that followed the
    // link would find a match and take the target for the engine's file.
    services_->files.claim(link, identity(root_ / "precious"));
    ASSERT_TRUE(cancel_download(host(), linked).ok());
    EXPECT_EQ(read_file(root_ / "precious"), "keep me");
    EXPECT_TRUE(cancel_download(host(), "download_missing").ok());
}

// Removal drops the task in every case here, while the file needs both a claim and an unchanged
// regular file at the path. Only an actual deletion is logged.
TEST_F(TaskControl, RemoveForgetsTheTaskAndDeletesOnlyARegularFile) {
    std::string with_file = add_task(DownloadStatus::Completed, "http://h/a.bin");
    std::string path = find_task(tasks(), with_file)->file_path;
    write_file(path, "data");
    engine_wrote(path);
    ASSERT_TRUE(remove_download_task(host(), with_file).ok());
    EXPECT_FALSE(find_task(tasks(), with_file));
    EXPECT_FALSE(fs::exists(path));
    ASSERT_EQ(log().size(), 1u);
    EXPECT_EQ(log()[0].text, "已删除文件: " + path);

    clear_log();
    // Neither a task without a file nor an unknown id is an error.
    std::string without_file = add_task(DownloadStatus::Failed, "http://h/b.bin");
    ASSERT_TRUE(remove_download_task(host(), without_file).ok());
    ASSERT_TRUE(remove_download_task(host(), "download_missing").ok());
    // A file the engine did not write stays, and nothing is said of it.
    std::string foreign = add_task(DownloadStatus::Failed, "http://h/foreign.bin");
    std::string foreign_path = find_task(tasks(), foreign)->file_path;
    write_file(foreign_path, "somebody else's");
    ASSERT_TRUE(remove_download_task(host(), foreign).ok());
    EXPECT_EQ(read_file(foreign_path), "somebody else's");
    EXPECT_TRUE(log().empty());

    // The engine's file replaced by a folder: the folder is not the engine's, and stays.
    std::string folder = add_task(DownloadStatus::Failed, "http://h/c.bin");
    std::string folder_path = find_task(tasks(), folder)->file_path;
    write_file(folder_path, "the engine's");
    engine_wrote(folder_path);
    fs::remove(folder_path);
    // Writing a file below the old path turns that path into a folder, while the claim made for
    // the earlier file was never withdrawn by the test.
    write_file(fs::path(folder_path) / "inside", "x");
    ASSERT_TRUE(remove_download_task(host(), folder).ok());
    EXPECT_FALSE(find_task(tasks(), folder));
    EXPECT_TRUE(fs::exists(fs::path(folder_path) / "inside"));
    EXPECT_TRUE(log().empty());
    EXPECT_TRUE(events_->events().empty());
    // No worker ever listened to these tasks: nothing of them is kept.
    EXPECT_TRUE(controls().map.empty());
}

}  // namespace
}  // namespace quorin::download::testing
