// MultiThreadDownloader::download: probe, size the file, plan, then run the reporter and the
// chunk workers in rounds until the file is complete, a range fails, or it is cancelled. The
// job reads the control channel before and after every round, so a cancel is never lost
// between rounds or after the workers' last look.
#include <algorithm>
#include <exception>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "download/owned_file.hpp"
#include "multi_thread_downloader/chunk_worker.hpp"
#include "multi_thread_downloader/control_state.hpp"
#include "multi_thread_downloader/download_job.hpp"
#include "multi_thread_downloader/download_target.hpp"
#include "multi_thread_downloader/downloader.hpp"
#include "multi_thread_downloader/progress_reporter.hpp"
#include "multi_thread_downloader/reply_headers.hpp"
#include "net/content_fields.hpp"
#include "net/validators.hpp"
#include "util/guarded.hpp"

namespace quorin::multi_thread_downloader {

namespace {

constexpr const char* kCancelled = "下载已取消";
constexpr const char* kPartFailed = "部分分块下载失败";
constexpr const char* kUnresumable = "下载已暂停，但控制通道已关闭，无法恢复";
constexpr const char* kNoSize = "无法获取文件大小";

std::string not_started(const std::string& error) { return "无法创建下载线程: " + error; }

struct Target {
    const download::EngineHost& host;
    const std::string& task_id;
    const std::string& url;
    const std::shared_ptr<DownloadTarget>& file;  // the file this download made
    std::uint64_t total_size;
    bool ranges;
    const net::Validators& version;  // of the file the probe found
};

struct RoundOutcome {
    bool failed = false;        // a worker ended with an error
    bool file_changed = false;  // one of them because the server's file is another now
    bool stopped = false;       // a worker was stopped by a Pause or Cancel
};

// Ranges stopped by an earlier pause are taken up again.
std::uint64_t requeue_unfinished(ChunkList& list) {
    std::lock_guard lock(list.mutex);
    std::uint64_t pending = 0;
    for (ChunkInfo& chunk : list.chunks) {
        if (chunk.status == ChunkStatus::Downloading) chunk.status = ChunkStatus::Pending;
        if (chunk.status == ChunkStatus::Pending) ++pending;
    }
    return pending;
}

bool every_range_finished(ChunkList& list) {
    std::lock_guard lock(list.mutex);
    return std::ranges::all_of(list.chunks, &ChunkInfo::finished);
}

Result<WorkerEnd> guarded_worker(ChunkWorkerInput input) {
    try {
        return chunk_worker(std::move(input));
    } catch (const std::exception& error) {
        return fail(std::string("chunk worker failed: ") + error.what());
    } catch (...) {
        return fail("chunk worker failed: unknown exception");
    }
}

// The reporter of one round: started with the round, stopped and joined when it ends.
class RoundReporter {
  public:
    RoundReporter() = default;
    RoundReporter(const RoundReporter&) = delete;
    RoundReporter& operator=(const RoundReporter&) = delete;
    ~RoundReporter() {
        stop_.request_stop();  // it ends at its wait, without a further event
        if (thread_.joinable()) thread_.join();
    }

    Result<void> start(const Target& target, const MultiThreadDownloader& downloader,
                       ProgressMeter& meter, const std::shared_ptr<ChunkList>& chunks) {
        Result<std::thread> started = downloader.threads->start(
            [&target, &downloader, &meter, chunks, stop = stop_.get_token()] {
                util::run_guarded("multi-thread progress", [&] {
                    progress_reporter(*target.host.events, meter, chunks, *downloader.clock, stop);
                });
            });
        if (!started) return fail(started.error());
        thread_ = std::move(*started);
        return {};
    }

  private:
    std::stop_source stop_;
    std::thread thread_;
};

// One round: the reporter and the workers, until every worker has ended. When a thread of
// the round cannot be started, the workers already running are stopped and the round fails.
Result<RoundOutcome> run_round(const Target& target, const MultiThreadDownloader& downloader,
                               ProgressMeter& meter, const std::shared_ptr<ChunkList>& chunks,
                               std::uint64_t pending, const ControlReceiver& control) {
    RoundReporter reporter;
    if (Result<void> started = reporter.start(target, downloader, meter, chunks); !started)
        return fail(not_started(started.error()));
    const std::uint64_t workers =
        target.ranges ? std::clamp<std::uint64_t>(
                            std::min(downloader.config.max_connections, pending), 1, pending)
                      : 1;
    std::stop_source abandon;
    std::optional<std::string> refused;
    std::vector<std::optional<Result<WorkerEnd>>> results(workers);
    std::vector<std::thread> threads;
    threads.reserve(workers);
    for (std::uint64_t i = 0; i < workers; ++i) {
        // std::function needs a copyable callable: the input is shared until the worker runs.
        auto input =
            std::make_shared<ChunkWorkerInput>(ChunkWorkerInput{.url = target.url,
                                                                .file = target.file,
                                                                .chunks = chunks,
                                                                .downloader = downloader,
                                                                .total_size = target.total_size,
                                                                .version = target.version,
                                                                .control = control.resubscribe(),
                                                                .log = target.host.log,
                                                                .abandon = abandon});
        Result<std::thread> started = downloader.threads->start(
            [&results, i, input] { results[i] = guarded_worker(std::move(*input)); });
        if (!started) {
            refused = started.error();
            abandon.request_stop();
            break;
        }
        threads.push_back(std::move(*started));
    }
    RoundOutcome outcome;
    for (std::size_t i = 0; i < threads.size(); ++i) {
        threads[i].join();
        const Result<WorkerEnd>& result = *results[i];
        if (!result) {
            target.host.log_out("下载任务失败: " + result.error());
            outcome.failed = true;
            outcome.file_changed |= result.error() == kFileChanged;
        } else if (*result == WorkerEnd::Stopped) {
            outcome.stopped = true;
        }
    }
    if (refused) return fail(not_started(*refused));
    return outcome;
}

Result<void> verify_complete(const DownloadTarget& file, std::uint64_t total_size) {
    Result<std::uint64_t> length = file.length();
    if (!length) return Error{length.error()};
    if (*length != total_size)
        return fail("文件大小与预期不符: " + std::to_string(*length) + "/" +
                    std::to_string(total_size));
    return {};
}

// The HEAD request that sizes the file. A pause or cancel ends it at once, whatever the server
// does meanwhile (a pause that a resume followed before the look too); after a pause it is
// sent anew once the download is resumed.
Result<ResponseHead> probe(const HttpClient& client, const std::string& url, ControlState& state) {
    for (;;) {
        const std::uint64_t pauses = state.pauses();
        Result<ResponseHead> head = client.session().head(url, [&] {
            state.drain();
            return state.cancelled() || state.pauses() != pauses;
        });
        if (state.cancelled()) return fail(kCancelled);
        // A reply that came before the pause is kept: the rounds wait for the resume.
        if (head || state.pauses() == pauses) return head;
        if (!state.wait_while_paused()) return fail(kUnresumable);
        if (state.cancelled()) return fail(kCancelled);
    }
}

// A file the cancel leaves behind is named, and so is one that could not go back.
Result<void> cancelled(const download::EngineHost& host, const DownloadTarget& file,
                       const std::string& path) {
    if (Result<bool> deleted = file.remove(); !deleted)
        host.log_err(download::deletion_failed_line(path, deleted.error()));
    return fail(kCancelled);
}

}  // namespace

Result<void> MultiThreadDownloader::download(const download::EngineHost& host,
                                             const std::string& task_id, const std::string& url,
                                             const std::string& file_path,
                                             ControlReceiver control) const {
    host.log_out("开始多线程下载: " + url);
    ControlState state(control);
    Result<ResponseHead> head = probe(client, url, state);
    if (!head) return Error{head.error()};
    // A failed probe must not touch an existing file, whatever size its reply announces.
    if (head->status < 200 || head->status > 299)
        return fail("获取文件信息失败，状态码: " + status_text(head->status));
    // The length of an encoded body is that of the encoding, not of the file: planned on it,
    // the ranges of the file's own bytes would end at the wrong size.
    if (const std::optional<std::string> coding = net::content_coding(*head)) {
        host.log_out("文件信息带有内容编码 " + *coding + "，其长度不是文件的大小");
        return fail(kNoSize);
    }
    const bool ranges = supports_ranges(*head);
    const std::uint64_t total_size = announced_size(*head);
    if (total_size == 0) return fail(kNoSize);
    host.log_out("文件大小: " + std::to_string(total_size) +
                 " bytes, 支持范围请求: " + (ranges ? "true" : "false"));

    state.drain();
    if (state.cancelled()) return fail(kCancelled);
    Result<std::shared_ptr<DownloadTarget>> file = DownloadTarget::create(file_path, total_size);
    if (!file) return Error{file.error()};

    auto chunks = std::make_shared<ChunkList>();
    chunks->chunks = ranges ? plan_chunks(total_size) : single_chunk(total_size);
    host.log_out("分块数量: " + std::to_string(chunks->chunks.size()));

    const net::Validators version = net::validators_of(*head);
    const Target target{host, task_id, url, *file, total_size, ranges, version};
    ProgressMeter meter(task_id, total_size, clock->now());
    for (;;) {
        state.drain();
        while (state.paused() && !state.cancelled()) {
            if (!state.wait_while_paused()) return fail(kUnresumable);
            state.drain();  // a cancel may follow the resume at once
        }
        if (state.cancelled()) return cancelled(host, **file, file_path);
        const std::uint64_t pending = requeue_unfinished(*chunks);
        meter.resume(clock->now(), tally(*chunks).downloaded);
        const Result<RoundOutcome> outcome =
            run_round(target, *this, meter, chunks, pending, control);
        if (!outcome) return Error{outcome.error()};
        // A cancel that came after the workers' last look at their channels still counts.
        state.drain();
        if (state.cancelled()) return cancelled(host, **file, file_path);
        if (outcome->file_changed) return fail(kFileChanged);
        if (outcome->failed) return fail(kPartFailed);
        if (every_range_finished(*chunks)) {
            if (Result<void> complete = verify_complete(**file, total_size); !complete)
                return complete;
            host.log_out("多线程下载完成: " + file_path);
            (void)host.emit(kCompletedEvent,
                            nlohmann::json(task_id).dump(-1, ' ', false,
                                                         nlohmann::json::error_handler_t::replace));
            return {};
        }
        if (!outcome->stopped) return fail(kPartFailed);  // nothing left to claim, yet unfinished
    }
}

}  // namespace quorin::multi_thread_downloader
