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
#include "util/installer_file.hpp"

namespace quorin::download {

namespace {

using std::chrono::seconds;

constexpr std::uint32_t kMaxReadErrors = 9;  // the tenth read error of a transfer ends it
constexpr std::uint32_t kReadErrorsBeforeReconnect = 3;
constexpr std::uint32_t kReconnectAttempts = 5;

// Whether a reply with the whole file is of the version known of the file: then the size
// announced for that version still says where its body ends, whether it has a length or not.
bool same_version(const DownloadRecord& known, const ReplyHead& whole_file) {
    return !file_changed(known, whole_size(whole_file, 0).value_or(0), whole_file);
}

class Transfer {
  public:
    Transfer(WorkerRun& run, TransferStart start)
        : run_(run),
          file_(*run.file),
          reply_(std::move(start.reply)),
          downloaded_(start.offset),
          expected_end_(start.expected_end),
          span_end_(span_end(reply_->head())) {}

    Result<WorkerOutcome> run();

  private:
    // Each answers the outcome when the transfer ends there, nothing to go on.
    Result<std::optional<WorkerOutcome>> on_read_error(const std::string& text);
    // Asks for the rest of the file; `at_once` skips the wait before the first attempt.
    Result<std::optional<WorkerOutcome>> reconnect(bool at_once);
    // Takes a piece the transport hands over, unless the transfer has ended: then it and every
    // later piece stay untaken.
    bool take(std::span<const char> piece);
    Result<std::optional<WorkerOutcome>> write_piece(std::span<const char> piece);
    // Why the body's end at `downloaded_` is not the end of the file; nothing when it is.
    std::optional<std::string> short_of_the_file() const;
    // Cuts the file to nothing. The size and validators known stay when the whole file comes
    // again in the same version; else what comes next is the first byte of a version not yet
    // known.
    Result<void> start_over(bool same_version);
    // What a reply that continues the file, or begins it anew, tells of it: its whole size and
    // the validators the file had none of; a file begun anew is the reply's version, described
    // by the reply, and by the validators known of that version that the reply does not name.
    void learn_from(const ReplyHead& head);

    WorkerRun& run_;
    TargetFile& file_;
    std::unique_ptr<HttpReply> reply_;
    std::uint64_t downloaded_;
    std::optional<std::uint64_t> expected_end_;  // where the body must end, when announced
    std::optional<std::uint64_t> span_end_;      // where a partial reply's bytes end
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
        ReadResult read = reply_->read([this](std::span<const char> piece) { return take(piece); },
                                       run_.stop_check(downloaded_));
        if (read.status == ReadStatus::Stopped) return *run_.stop;
        if (read.status == ReadStatus::End) {
            auto short_of = short_of_the_file();
            if (!short_of) return finish_download(run_, downloaded_);
            if (span_end_ && downloaded_ == *span_end_) {
                // A server may send less of a range than was asked: a whole span is progress,
                // and the rest is asked for at once, with no error counted.
                run_.log(*short_of);
                auto asked = reconnect(true);
                if (!asked) return fail(asked.error());
                if (*asked) return **asked;
                continue;
            }
            // A body that ends before the file does is a broken connection, not a file: the
            // worker reads on and then asks for the rest.
            read = {ReadStatus::Error, {TransportFailure::Other, std::move(*short_of)}};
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
    if (run_.must_stop(downloaded_)) {
        ended_ = run_.stop;
        return false;
    }
    ended_ = write_piece(piece);
    return true;
}

std::optional<std::string> Transfer::short_of_the_file() const {
    const std::string received = "已收到 " + std::to_string(downloaded_) + " 字节";
    if (span_end_ && downloaded_ == *span_end_) {
        // The span came whole; only the whole file's size tells whether the file did.
        if (expected_end_ == downloaded_) return std::nullopt;
        return "服务器只发送了文件的一部分: " + received +
               (expected_end_ ? "，应为 " + std::to_string(*expected_end_) + " 字节"
                              : "，文件大小未知");
    }
    const std::optional<std::uint64_t> end = span_end_ ? span_end_ : expected_end_;
    if (!end || downloaded_ == *end) return std::nullopt;
    return "连接在数据结束前关闭: " + received + "，应为 " + std::to_string(*end) + " 字节";
}

Result<std::optional<WorkerOutcome>> Transfer::write_piece(std::span<const char> piece) {
    // More than the server announced is no file of its: stop before the disk fills.
    if (expected_end_ && downloaded_ + piece.size() > *expected_end_) {
        return fail("服务器发送的数据超过了宣布的文件大小 " + std::to_string(*expected_end_) +
                    " 字节");
    }
    // Bytes past the span a partial reply names are of no place in the file.
    if (span_end_ && downloaded_ + piece.size() > *span_end_) {
        return fail("服务器发送的数据超过了它所声明的范围 " +
                    reply_->head().content_range.value_or(""));
    }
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

Result<std::optional<WorkerOutcome>> Transfer::on_read_error(const std::string& text) {
    ++consecutive_errors_;
    ++total_errors_;
    run_.log("下载块时出错 (连续第" + std::to_string(consecutive_errors_) + "次，总第" +
             std::to_string(total_errors_) + "次): " + text);
    if (total_errors_ > kMaxReadErrors) return fail("下载失败，已达到最大重试次数: " + text);
    if (consecutive_errors_ < kReadErrorsBeforeReconnect) {
        if (!run_.wait(seconds(consecutive_errors_), downloaded_)) return std::optional{*run_.stop};
        return std::optional<WorkerOutcome>{};
    }
    run_.log("尝试重新建立连接...");
    return reconnect(false);
}

Result<void> Transfer::start_over(bool same_version) {
    if (auto cut = file_.truncate(); !cut) return fail(cut.error());
    downloaded_ = 0;
    meter_.restart(run_.services.clock->now(), 0);
    if (same_version) return {};
    expected_end_.reset();
    run_.record.total_size = 0;
    run_.describe_file({.url = run_.record.url});
    return {};
}

void Transfer::learn_from(const ReplyHead& head) {
    span_end_ = span_end(head);
    const std::optional<std::uint64_t> whole = whole_size(head, downloaded_);
    DownloadRecord described = run_.file_record;
    if (downloaded_ == 0) {
        // The body begins the file anew, of the reply's version: what the reply says of it
        // (validators, coding) replaces what was known of the bytes cut away. A reply of
        // another version replaces all of it, the size too; one of their version keeps a
        // validator it names none of, so that the next range still asks for that version.
        const bool another_version = file_changed(described, whole.value_or(0), head);
        if (another_version) run_.record.total_size = 0;
        const DownloadRecord known = std::move(described);
        described = record_of(run_.record.url, run_.record.total_size, head);
        if (!another_version) {
            if (!described.etag) described.etag = known.etag;
            if (!described.last_modified) described.last_modified = known.last_modified;
        }
    } else {
        // A part of the version on disk may name what the file had none of.
        if (!described.etag) described.etag = head.etag;
        if (!described.last_modified) described.last_modified = head.last_modified;
    }
    if (whole) {
        run_.record.total_size = *whole;
        described.total_size = *whole;
    }
    expected_end_ = body_end(head, run_.record.total_size);
    run_.describe_file(std::move(described));
    // A file begun anew has a record of its own at once, should the program end now.
    if (downloaded_ == 0) (void)run_.write_file_record();
}

Result<std::optional<WorkerOutcome>> Transfer::reconnect(bool at_once) {
    // The failed reply delivers nothing more; let its connection go before asking again.
    reply_.reset();
    if (downloaded_ > 0 && run_.file_record.content_encoding) {
        // No range of the file continues an encoding of it: the file starts over, of the same
        // version as far as anything tells.
        run_.log("已下载的数据是服务器编码后的内容，无法续传，从头开始下载");
        if (auto cut = start_over(true); !cut) return fail(cut.error());
    }
    std::uint32_t attempts = kReconnectAttempts;
    for (;;) {
        const auto wait = seconds(std::min(1u << (kReconnectAttempts - attempts), 30u));
        if (!std::exchange(at_once, false) && !run_.wait(wait, downloaded_))
            return std::optional{*run_.stop};
        HttpRequest get{"GET", run_.record.url, {}};
        if (downloaded_ > 0) {
            get.headers.emplace_back("Range", "bytes=" + std::to_string(downloaded_) + "-");
            if (auto validator = if_range_validator(run_.file_record)) {
                get.headers.emplace_back("If-Range", *validator);
            }
        }
        SendResult sent = run_.client->send(get, run_.stop_check(downloaded_));
        std::string failure;
        if (!sent.reply) {
            if (sent.error.kind == TransportFailure::Stopped) return std::optional{*run_.stop};
            failure = sent.error.message;
        } else {
            const ReplyHead& head = sent.reply->head();
            const ReplyVerdict verdict = judge_reply(head, downloaded_, run_.file_record);
            switch (verdict.kind) {
                case ReplyVerdict::Kind::Whole:
                    return std::optional{finish_already_complete(run_, downloaded_)};
                case ReplyVerdict::Kind::AskWholeFile:
                    // Its bytes would join two versions, or be no bytes of the file: the file
                    // starts over, from this server's whole file.
                    run_.log(verdict.text);
                    if (auto cut = start_over(!verdict.forgets_version); !cut)
                        return fail(cut.error());
                    at_once = true;
                    continue;
                case ReplyVerdict::Kind::Take: {
                    const bool anew = verdict.start != downloaded_;
                    if (anew) {
                        if (auto cut = start_over(same_version(run_.file_record, head)); !cut)
                            return fail(cut.error());
                    }
                    run_.log("重新连接成功，继续下载");
                    learn_from(head);
                    reply_ = std::move(sent.reply);
                    consecutive_errors_ = 0;
                    return std::optional<WorkerOutcome>{};
                }
                case ReplyVerdict::Kind::Failed:
                    failure = verdict.text;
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
    // A body of no announced length is whole when it ends: its size is the file's. So is an
    // encoded body's, kept as sent, whatever size the server gave of the file.
    if (run.record.total_size == 0 || run.file_record.content_encoding) {
        run.record.total_size = downloaded;
    }
    run.record.downloaded_size = downloaded;
    run.record.progress = 100.0;
    run.record.speed = speed_text(0);
    if (auto stop = run.publish(StatusEvent::WorkerCompleted)) return *stop;
    switch (run.record.status) {
        case DownloadStatus::Cancelled:
            // The cancel came after the last look at the channel; it still wins.
            run.run_queued_deletion();
            return WorkerOutcome::Cancelled;
        case DownloadStatus::Paused:
            return WorkerOutcome::Paused;
        default:
            break;
    }
    // A whole file needs no record: after a restart nothing continues it. Started again in this
    // process, the task's validators tell whether it is still the server's file.
    remove_record(run.record.file_path);
    (void)emit_task_event(run.host, kCompleted, run.published);
    if (util::is_installer_file(run.record.file_path)) {
        (void)emit_task_event(run.host, kInstallerReady, run.published);
    }
    return WorkerOutcome::Completed;
}

}  // namespace quorin::download
