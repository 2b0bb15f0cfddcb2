// The worker's second half: append the body piece by piece as the transport hands it over,
// report progress, obey control messages, ride out read errors by waiting and reconnecting,
// and finish.
#include <algorithm>
#include <span>

#include "download/download_record.hpp"
#include "download/reply_fit.hpp"
#include "download/speed_meter.hpp"
#include "download/task_events.hpp"
#include "download/worker_run.hpp"
#include "net/http_status.hpp"
#include "util/installer_file.hpp"

namespace quorin::download {

namespace {

using std::chrono::seconds;

constexpr std::uint32_t kMaxReadErrors = 9;  // the tenth read error of a transfer ends it
constexpr std::uint32_t kReadErrorsBeforeReconnect = 3;
constexpr std::uint32_t kReconnectAttempts = 5;

class Transfer {
  public:
    Transfer(WorkerRun& run, TransferStart start)
        : run_(run),
          file_(*run.file),
          reply_(std::move(start.reply)),
          downloaded_(start.offset),
          expected_end_(start.expected_end) {}

    Result<WorkerOutcome> run();

  private:
    // Each answers the outcome when the transfer ends there, nothing to go on.
    Result<std::optional<WorkerOutcome>> on_read_error(const std::string& text);
    Result<std::optional<WorkerOutcome>> reconnect();
    std::optional<WorkerOutcome> obey_control();
    // Takes a piece the transport hands over, unless the transfer has ended: then it and every
    // later piece stay untaken.
    bool take(std::span<const char> piece);
    Result<std::optional<WorkerOutcome>> write_piece(std::span<const char> piece);
    WorkerOutcome stop_for_user(StatusEvent event);

    WorkerRun& run_;
    TargetFile& file_;
    std::unique_ptr<HttpReply> reply_;
    std::uint64_t downloaded_;
    std::optional<std::uint64_t> expected_end_;
    SpeedMeter meter_;
    // Where the transfer ended while it took a piece, nothing while it goes on.
    Result<std::optional<WorkerOutcome>> ended_ = std::optional<WorkerOutcome>{};
    std::uint32_t consecutive_errors_ = 0;
    std::uint32_t total_errors_ = 0;
};

Result<WorkerOutcome> Transfer::run() {
    meter_.restart(run_.services.clock->now(), downloaded_);
    run_.record.downloaded_size = downloaded_;
    run_.record.progress = run_.progress_of(downloaded_);
    run_.record.speed = speed_text(0);
    if (auto stop = run_.publish()) return *stop;
    for (;;) {
        ReadResult read = reply_->read([this](std::span<const char> piece) { return take(piece); });
        if (read.status == ReadStatus::End) {
            if (!expected_end_ || downloaded_ >= *expected_end_) {
                return finish_download(run_, downloaded_);
            }
            // A body that ends before its announced size is a broken connection, not a file.
            read = {ReadStatus::Error,
                    {TransportFailure::Other, "连接在数据结束前关闭: 已收到 " +
                                                  std::to_string(downloaded_) + " 字节，应为 " +
                                                  std::to_string(*expected_end_) + " 字节"}};
        }
        std::optional<WorkerOutcome> ended;
        if (read.status == ReadStatus::Error) {
            auto handled = on_read_error(read.error.message);
            if (!handled) return fail(handled.error());
            ended = *handled;
        } else {
            consecutive_errors_ = 0;
            if (!ended_) return fail(ended_.error());
            ended = *ended_;
        }
        if (ended) return *ended;
    }
}

bool Transfer::take(std::span<const char> piece) {
    if (!ended_ || *ended_) return false;
    if (auto stop = obey_control()) {
        ended_ = stop;
        return false;
    }
    ended_ = write_piece(piece);
    return true;
}

Result<std::optional<WorkerOutcome>> Transfer::write_piece(std::span<const char> piece) {
    auto written = file_.write_all(piece.data(), piece.size());
    if (!written) return fail(written.error());
    downloaded_ += piece.size();
    if (auto speed = meter_.update(run_.services.clock->now(), downloaded_)) {
        run_.record.downloaded_size = downloaded_;
        run_.record.progress = run_.progress_of(downloaded_);
        run_.record.speed = *speed;
        if (auto stop = run_.publish()) return stop;
    }
    return std::optional<WorkerOutcome>{};
}

// One look at the channel per received piece, before the piece is written.
std::optional<WorkerOutcome> Transfer::obey_control() {
    if (run_.superseded()) return WorkerOutcome::Superseded;
    DownloadControl message;
    if (run_.control.try_recv(message) != util::RecvStatus::Message) return std::nullopt;
    if (message.task_id != run_.record.id) return std::nullopt;
    switch (message.kind) {
        case DownloadControl::Kind::Pause:
            return stop_for_user(StatusEvent::WorkerPaused);
        case DownloadControl::Kind::Cancel:
            return stop_for_user(StatusEvent::WorkerCancelled);
        case DownloadControl::Kind::Resume: {
            run_.log("收到恢复下载信号: " + run_.record.id);
            auto updated = run_.update([](DownloadTask& task) {
                task.status = next_status(task.status, StatusEvent::WorkerResumed);
            });
            if (updated.stopped) return updated.stopped;
            (void)emit_task_event(run_.host, kStatusChanged, updated.task);
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// A pause or cancel: the piece in hand is not written, so the file holds exactly what the
// task reports.
WorkerOutcome Transfer::stop_for_user(StatusEvent event) {
    double progress = run_.progress_of(downloaded_);
    auto updated = run_.update([&](DownloadTask& task) {
        task.status = next_status(task.status, event);
        if (event == StatusEvent::WorkerPaused) {
            task.downloaded_size = downloaded_;
            task.progress = progress;
        }
    });
    if (updated.stopped) return *updated.stopped;
    bool cancelled = updated.task.status == DownloadStatus::Cancelled;
    if (cancelled) run_.remove_own_file();
    (void)emit_task_event(run_.host, kStatusChanged, updated.task);
    return cancelled ? WorkerOutcome::Cancelled : WorkerOutcome::Paused;
}

Result<std::optional<WorkerOutcome>> Transfer::on_read_error(const std::string& text) {
    ++consecutive_errors_;
    ++total_errors_;
    run_.log("下载块时出错 (连续第" + std::to_string(consecutive_errors_) + "次，总第" +
             std::to_string(total_errors_) + "次): " + text);
    if (total_errors_ > kMaxReadErrors) return fail("下载失败，已达到最大重试次数: " + text);
    if (consecutive_errors_ < kReadErrorsBeforeReconnect) {
        run_.wait(seconds(consecutive_errors_));
        if (run_.superseded()) return std::optional{WorkerOutcome::Superseded};
        return std::optional<WorkerOutcome>{};
    }
    run_.log("尝试重新建立连接...");
    return reconnect();
}

Result<std::optional<WorkerOutcome>> Transfer::reconnect() {
    // The failed reply delivers nothing more; let its connection go before asking again.
    reply_.reset();
    std::uint32_t attempts = kReconnectAttempts;
    for (;;) {
        run_.wait(seconds(std::min(1u << (kReconnectAttempts - attempts), 30u)));
        if (run_.superseded()) return std::optional{WorkerOutcome::Superseded};
        HttpRequest get{"GET", run_.record.url, {}};
        if (downloaded_ > 0) {
            get.headers.emplace_back("Range", "bytes=" + std::to_string(downloaded_) + "-");
            if (auto validator = if_range_validator(run_.file_record)) {
                get.headers.emplace_back("If-Range", *validator);
            }
        }
        SendResult sent = run_.client->send(get);
        std::string failure;
        if (!sent.reply) {
            failure = sent.error.message;
        } else {
            const ReplyHead& head = sent.reply->head();
            switch (fit_reply(head, downloaded_)) {
                case ReplyFit::AlreadyComplete:
                    return std::optional{finish_already_complete(run_, downloaded_)};
                case ReplyFit::StartOver:
                    if (auto cut = file_.truncate(); !cut) return fail(cut.error());
                    downloaded_ = 0;
                    meter_.restart(run_.services.clock->now(), 0);
                    // Another file than the one begun: the record follows it.
                    run_.file_record =
                        record_of(run_.record.url, whole_size(head, 0).value_or(0), head);
                    (void)run_.write_file_record();
                    [[fallthrough]];
                case ReplyFit::Append: {
                    run_.log("重新连接成功，继续下载");
                    if (auto whole = whole_size(head, downloaded_)) {
                        expected_end_ = whole;
                        run_.record.total_size = *whole;
                    }
                    reply_ = std::move(sent.reply);
                    consecutive_errors_ = 0;
                    return std::optional<WorkerOutcome>{};
                }
                case ReplyFit::Unsuccessful:
                    failure = "服务器返回错误状态码: " + net::status_text(head.status);
                    break;
                case ReplyFit::Mismatch:
                    failure = "服务器返回的数据与续传位置 " + std::to_string(downloaded_) +
                              " 不符: " + net::status_text(head.status);
                    break;
            }
        }
        --attempts;
        run_.log("重连失败 (剩余" + std::to_string(attempts) + "次): " + failure);
        if (attempts == 0) return fail("网络连接中断，重连失败: " + failure);
    }
}

}  // namespace

Result<WorkerOutcome> run_transfer(WorkerRun& run, TransferStart start) {
    return Transfer(run, std::move(start)).run();
}

WorkerOutcome finish_already_complete(WorkerRun& run, std::uint64_t length) {
    run.record.total_size = length;
    return finish_download(run, length);
}

WorkerOutcome finish_download(WorkerRun& run, std::uint64_t downloaded) {
    run.record.downloaded_size = downloaded;
    run.record.progress = 100.0;
    run.record.speed = speed_text(0);
    if (auto stop = run.publish(StatusEvent::WorkerCompleted)) return *stop;
    switch (run.record.status) {
        case DownloadStatus::Cancelled:
            // The cancel came after the last look at the channel; it still wins.
            run.remove_own_file();
            return WorkerOutcome::Cancelled;
        case DownloadStatus::Paused:
            return WorkerOutcome::Paused;
        default:
            break;
    }
    // A whole file needs no record: it is never continued.
    remove_record(run.record.file_path);
    (void)emit_task_event(run.host, kCompleted, run.published);
    if (util::is_installer_file(run.record.file_path)) {
        (void)emit_task_event(run.host, kInstallerReady, run.published);
    }
    return WorkerOutcome::Completed;
}

}  // namespace quorin::download
