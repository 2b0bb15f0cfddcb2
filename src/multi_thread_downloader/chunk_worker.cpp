#include "multi_thread_downloader/chunk_worker.hpp"

#include <algorithm>
#include <chrono>
#include <limits>
#include <optional>
#include <vector>

#include "multi_thread_downloader/ranged_file.hpp"
#include "multi_thread_downloader/reply_headers.hpp"
#include "net/content_fields.hpp"
#include "util/log_line.hpp"

namespace quorin::multi_thread_downloader {

namespace {

constexpr std::size_t kWriteBlock = 8192;

// Progress: the reply was a short span of the chunk's rest, all of it written.
enum class AttemptEnd { Completed, Progress, Stopped, Failed, FileChanged };

// Takes at most one message without waiting; only Pause and Cancel stop, and the round given
// up.
bool stop_requested(ChunkWorkerInput& input) {
    if (input.abandon.stop_requested()) return true;
    DownloadControl message{};
    return input.control.try_recv(message) == util::RecvStatus::Message &&
           (message == DownloadControl::Pause || message == DownloadControl::Cancel);
}

// Waits `span` before the next attempt; false when a Pause or Cancel came first, or the round
// was given up, which the wait does not outlast.
bool wait_before_retry(ChunkWorkerInput& input, std::chrono::seconds span) {
    util::Clock& clock = *input.downloader.clock;
    const util::Clock::time_point until = clock.now() + span;
    util::Clock::duration left = span;
    for (;;) {
        if (stop_requested(input)) return false;
        std::stop_source wake;
        std::stop_callback on_message(input.control.news(), [&] { wake.request_stop(); });
        std::stop_callback on_abandon(input.abandon.get_token(), [&] { wake.request_stop(); });
        if (clock.sleep_for(left, wake.get_token())) return true;
        left = until - clock.now();
        if (left <= util::Clock::duration::zero()) return !stop_requested(input);
    }
}

std::optional<ChunkInfo> claim(ChunkList& list) {
    std::lock_guard lock(list.mutex);
    for (ChunkInfo& chunk : list.chunks) {
        if (chunk.status == ChunkStatus::Pending) {
            chunk.status = ChunkStatus::Downloading;
            return chunk;
        }
    }
    return std::nullopt;
}

ChunkInfo* find(ChunkList& list, std::uint64_t index) {
    auto found = std::ranges::find(list.chunks, index, &ChunkInfo::index);
    return found == list.chunks.end() ? nullptr : &*found;
}

// One GET of the rest of a chunk, its body written at the chunk's offset. The reply may carry
// all of the rest or a span of its start.
class Attempt {
  public:
    Attempt(ChunkWorkerInput& input, HttpSession& session, ChunkInfo& chunk)
        : input_(input), session_(session), chunk_(chunk) {}

    AttemptEnd run() {
        std::vector<std::string> headers{
            "Range: bytes=" + std::to_string(chunk_.start + chunk_.downloaded) + "-" +
            std::to_string(chunk_.end)};
        if (auto validator = net::if_range_value(input_.version))
            headers.push_back("If-Range: " + *validator);
        bool reached_head = false;
        Result<StreamEnd> streamed = session_.get(
            input_.url, headers, [this](const ResponseHead& head) { return accept(head); },
            [this](std::span<const char> piece) { return take(piece); }, reached_head,
            [this] { return stop_requested(input_); });
        if (!streamed) {
            input_.log(util::LogStream::Out,
                       (reached_head ? "写入分块数据失败: " : "分块请求失败: ") + streamed.error());
            return AttemptEnd::Failed;
        }
        if (*streamed == StreamEnd::Stopped && !problem_) return AttemptEnd::Stopped;
        if (*streamed == StreamEnd::Completed) finish();
        if (problem_) {
            input_.log(util::LogStream::Out, *problem_);
            return file_changed_ ? AttemptEnd::FileChanged : AttemptEnd::Failed;
        }
        return chunk_.downloaded == chunk_.length() ? AttemptEnd::Completed : AttemptEnd::Progress;
    }

  private:
    std::uint64_t position() const { return chunk_.start + chunk_.downloaded; }
    // What the reply may still carry: up to the last byte it names.
    std::uint64_t room() const { return reply_last_ + 1 - position() - buffer_.size(); }

    void set_problem(std::string line) { problem_ = std::move(line); }
    bool write_problem(const std::string& what) {
        set_problem("写入分块数据失败: " + what);
        return false;
    }
    bool another_version(const std::string& what) {
        file_changed_ = true;
        return write_problem("服务器上的文件已改变: " + what);
    }

    // Only the range asked for is written: a 206 whose Content-Range starts where the range
    // does and ends at its end or before it (a short span, which a server may send), or a 200
    // (the whole file) when the chunk is the whole file, each of the file the download began
    // with and in the file's own bytes (no encoding of them, no more or fewer than the
    // Content-Range names). A reply of another size or other validators is of another version.
    bool accept(const ResponseHead& head) {
        if (head.status < 200 || head.status > 299) {
            set_problem("分块下载失败，状态码: " + status_text(head.status));
            return false;
        }
        // libcurl would take whatever comes before the connection closes for the body.
        if (auto unreadable = net::unreadable_content_length(head))
            return write_problem(net::unreadable_length_text(*unreadable));
        if (auto coding = net::content_coding(head))
            return write_problem("分块响应带有内容编码: " + *coding);
        const net::Validators version = net::validators_of(head);
        const bool whole_file = chunk_.start == 0 && chunk_.end + 1 == input_.total_size;
        if (head.status == 206) {
            const std::optional<std::string> value = net::single_field(head, "content-range");
            const auto range = value ? parse_content_range(*value) : std::nullopt;
            if (!range || range->first != position() || range->last > chunk_.end)
                return write_problem("分块响应范围不符: " + (value ? *value : std::string("无")));
            const std::optional<std::uint64_t> length = net::content_length(head);
            if (length && *length != range->last - range->first + 1)
                return write_problem("分块响应长度 " + std::to_string(*length) +
                                     " 与范围不符: " + *value);
            if (range->complete_length && *range->complete_length != input_.total_size)
                return another_version("文件大小 " + std::to_string(*range->complete_length));
            if (net::names_another_version(input_.version, version))
                return another_version(version.etag.value_or(version.last_modified.value_or("")));
            reply_last_ = range->last;
        } else if (head.status == 200 && net::names_another_version(input_.version, version)) {
            // If-Range named the version begun with: the server has another now. Its whole
            // file is no more the download's than a part of it, even where the one range is
            // the whole file.
            return another_version(version.etag.value_or(version.last_modified.value_or("")));
        } else if (head.status == 200 && whole_file) {
            const std::optional<std::uint64_t> length = net::content_length(head);
            if (length && *length != input_.total_size)
                return another_version("文件大小 " + std::to_string(*length));
            chunk_.downloaded = 0;  // the whole file comes again, from its first byte
            reply_last_ = chunk_.end;
        } else {
            return write_problem("服务器未返回请求的范围: " + status_text(head.status));
        }
        Result<RangedFileWriter> opened = input_.file->open_writer();
        if (!opened) return write_problem(opened.error());
        file_.emplace(std::move(opened.value()));
        buffer_.reserve(kWriteBlock);
        return true;
    }

    bool take(std::span<const char> piece) {
        if (stop_requested(input_)) return false;  // piece and buffer stay unwritten
        if (piece.size() > room()) return write_problem("分块响应超出范围");
        buffer_.insert(buffer_.end(), piece.begin(), piece.end());
        return buffer_.size() < kWriteBlock || flush_buffer();
    }

    bool flush_buffer() {
        Result<void> written = file_->write_at(position(), buffer_);
        if (!written) return write_problem(written.error());
        chunk_.downloaded += buffer_.size();
        buffer_.clear();
        return true;
    }

    void finish() {
        if (!problem_ && !buffer_.empty() && !flush_buffer()) return;
        if (!problem_ && position() != reply_last_ + 1)
            write_problem("分块数据不完整: " + std::to_string(chunk_.downloaded) + "/" +
                          std::to_string(reply_last_ + 1 - chunk_.start));
    }

    ChunkWorkerInput& input_;
    HttpSession& session_;
    ChunkInfo& chunk_;
    std::uint64_t reply_last_ = 0;  // the last byte of the file the reply carries
    std::optional<RangedFileWriter> file_;
    std::vector<char> buffer_;
    std::optional<std::string> problem_;
    bool file_changed_ = false;
};

enum class FetchEnd { Completed, Stopped };

// Takes the claimed copy through its attempts: at most max_retries + 1 failed ones, waiting
// 1 s, 2 s, … after each but the last. A short span is no failure: it brought the chunk on,
// so its rest is asked for at once.
Result<FetchEnd> fetch_chunk(ChunkWorkerInput& input, HttpSession& session, ChunkInfo& chunk) {
    chunk.status = ChunkStatus::Downloading;
    const std::uint64_t allowed = input.downloader.config.max_retries;
    std::uint64_t retries = 0;  // 64 bits: max_retries + 1 must not wrap
    while (retries <= allowed) {
        if (stop_requested(input)) return FetchEnd::Stopped;
        switch (Attempt(input, session, chunk).run()) {
            case AttemptEnd::Completed:
                chunk.status = ChunkStatus::Completed;
                return FetchEnd::Completed;
            case AttemptEnd::Progress:
                continue;
            case AttemptEnd::Stopped:
                return FetchEnd::Stopped;
            case AttemptEnd::FileChanged:
                // No retry gets the version begun with back; the other workers stop too.
                input.abandon.request_stop();
                chunk.status = ChunkStatus::Failed;
                return fail(kFileChanged);
            case AttemptEnd::Failed:
                break;
        }
        ++retries;
        if (retries <= allowed && !wait_before_retry(input, std::chrono::seconds(retries)))
            return FetchEnd::Stopped;
    }
    chunk.status = ChunkStatus::Failed;
    chunk.retry_count = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(retries, std::numeric_limits<std::uint32_t>::max()));
    return fail("分块 " + std::to_string(chunk.index) + " 下载失败，已重试 " +
                std::to_string(retries) + " 次");
}

}  // namespace

Result<WorkerEnd> chunk_worker(ChunkWorkerInput input) {
    HttpSession session = input.downloader.client.session();
    while (std::optional<ChunkInfo> claimed = claim(*input.chunks)) {
        ChunkInfo chunk = *claimed;
        Result<FetchEnd> fetched = fetch_chunk(input, session, chunk);
        if (!fetched) {
            input.log(util::LogStream::Out, "分块下载失败: " + fetched.error());
            std::lock_guard lock(input.chunks->mutex);
            if (ChunkInfo* entry = find(*input.chunks, chunk.index)) {
                entry->status = ChunkStatus::Failed;
                entry->retry_count = chunk.retry_count;
            }
            return Error{fetched.error()};
        }
        {
            std::lock_guard lock(input.chunks->mutex);
            if (ChunkInfo* entry = find(*input.chunks, chunk.index)) *entry = chunk;
        }
        // A stopped worker ends: the download is paused or cancelled as a whole, and the
        // job decides what comes next.
        if (*fetched == FetchEnd::Stopped) return WorkerEnd::Stopped;
    }
    return WorkerEnd::NothingLeft;
}

}  // namespace quorin::multi_thread_downloader
