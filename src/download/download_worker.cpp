// The worker's first half: the URL test, the client, the size probe, the resume offset, the
// GET with its retries, and the opening of the target file.
#include <filesystem>
#include <variant>

#include "download/download_record.hpp"
#include "download/file_names.hpp"
#include "download/reply_fit.hpp"
#include "download/url_host.hpp"
#include "download/worker_run.hpp"
#include "net/http_status.hpp"

namespace quorin::download {

namespace {

using std::chrono::seconds;

constexpr std::uint64_t kAttempts = 5;

seconds head_retry_wait(TransportFailure kind) {
    switch (kind) {
        case TransportFailure::TimedOut:
            return seconds(5);
        case TransportFailure::Connect:
            return seconds(3);
        case TransportFailure::Other:
        case TransportFailure::Stopped:
            break;
    }
    return seconds(2);
}

seconds get_retry_wait(TransportFailure kind) {
    switch (kind) {
        case TransportFailure::TimedOut:
            return seconds(8);
        case TransportFailure::Connect:
            return seconds(5);
        case TransportFailure::Other:
        case TransportFailure::Stopped:
            break;
    }
    return seconds(3);
}

bool refused_for_good(int status) { return status == 401 || status == 403 || status == 404; }

// What the size probe learnt: the announced size (0 for none) and the head of the successful
// HEAD reply, with the file's validators.
struct Probe {
    std::uint64_t total = 0;
    ReplyHead head;
};

// The size probe. Nothing when the run must stop meanwhile (its outcome is in `run.stop`).
std::optional<Probe> probe_size(WorkerRun& run, bool& succeeded) {
    run.log("HTTP客户端创建成功，开始网络连接测试...");
    run.log("发送HEAD请求获取文件大小: " + run.record.url);
    succeeded = false;
    std::uint64_t attempts = kAttempts;
    while (attempts > 0) {
        SendResult sent = run.client->send({"HEAD", run.record.url, {}}, run.stop_check());
        if (!sent.reply) {
            if (sent.error.kind == TransportFailure::Stopped) return std::nullopt;
            --attempts;
            run.log("HEAD请求失败 (剩余" + std::to_string(attempts) +
                    "次重试): " + sent.error.message);
            if (attempts == 0) {
                run.log("HEAD请求完全失败，将在GET请求中尝试获取文件大小");
                break;
            }
            if (!run.wait(head_retry_wait(sent.error.kind))) return std::nullopt;
        } else if (int status = sent.reply->head().status; status < 200 || status > 299) {
            run.log("HEAD请求返回错误状态码: " + net::status_text(status));
            std::uint64_t before = attempts--;
            if (attempts == 0) break;
            if (!run.wait(seconds(5 - before))) return std::nullopt;
        } else {
            const ReplyHead& head = sent.reply->head();
            // The length of a body that would be encoded is the encoding's, not the file's.
            if (head.content_encoding) {
                run.log("文件信息带有内容编码 " + *head.content_encoding +
                        "，其长度不是文件的大小");
            }
            std::uint64_t total = whole_size(head, 0).value_or(0);
            run.log("HEAD请求成功，文件大小: " + std::to_string(total) + " bytes");
            succeeded = true;
            return Probe{total, head};
        }
    }
    return Probe{};
}

// Where the download goes on: nothing on disk (a new file), or the engine's own file of an
// earlier run, continued from its length unless the server's file has changed since.
struct ResumePoint {
    bool on_disk = false;
    std::uint64_t length = 0;  // of the file on disk
    std::uint64_t offset = 0;  // where the body is asked from: the length, or 0 to start over
    DownloadRecord version;    // of the bytes on disk; a continuation must be of it
    std::optional<FileIdentity> file;  // the engine's file found on disk
};

// `handed` is the task as the job handed it over, before this run changed it.
Result<ResumePoint> resume_point(WorkerRun& run, const Probe& probe, const DownloadTask& handed) {
    const std::string& path = run.record.file_path;
    auto length = existing_length(path);
    if (!length) return fail(length.error());
    if (!*length) return ResumePoint{};
    // Only the very file the engine wrote is continued or cut; not another put in its place.
    auto mine = run.services.files.ours(path, run.record.url);
    if (!mine) return fail(foreign_file_text(path));
    auto record = read_record(path);
    const bool recorded = record && record->url == run.record.url;
    // Its record names the version an earlier run left; a file this process wrote and left
    // without one (a completed download) is of the version the task still knows.
    DownloadRecord version = recorded
                                 ? *record
                                 : DownloadRecord{run.record.url, handed.total_size, handed.etag,
                                                  handed.last_modified, handed.content_encoding};
    ResumePoint point{true, **length, **length, std::move(version), mine};
    const bool longer = probe.total > 0 && point.offset > probe.total;
    if (longer || file_changed(point.version, probe.total, probe.head)) {
        // Ours, but not a part of the file the server has now: nothing of it is known.
        point.offset = 0;
        point.version = DownloadRecord{.url = run.record.url};
    } else if (point.version.content_encoding) {
        point.offset = 0;  // no range of the file continues an encoding of it
    }
    return point;
}

struct AcceptedReply {
    std::unique_ptr<HttpReply> reply;
    std::uint64_t offset = 0;  // where its body starts: the resume offset, or 0 to start over
};

// The accepted reply, or the outcome that ends the run without a transfer.
using RequestOutcome = std::variant<AcceptedReply, WorkerOutcome>;

// The GET with its retries. A resumed request carries If-Range when the file has a
// validator, so that a server whose file has changed answers with the whole new file; a
// partial answer of another version starts the file over all the same, and forgets the probe
// with the version on disk: it describes neither.
Result<RequestOutcome> request_body(WorkerRun& run, ResumePoint& resume, Probe& probe) {
    std::uint64_t attempts = kAttempts;
    std::string last_error;
    const std::optional<std::uint64_t> on_disk =
        resume.on_disk ? std::optional(resume.length) : std::nullopt;
    while (attempts > 0) {
        const std::uint64_t offset = resume.offset;
        HttpRequest get{"GET", run.record.url, {}};
        if (offset > 0) {
            get.headers.emplace_back("Range", "bytes=" + std::to_string(offset) + "-");
            if (auto validator = if_range_validator(resume.version))
                get.headers.emplace_back("If-Range", *validator);
            run.log("使用断点续传，从字节 " + std::to_string(offset) + " 开始下载");
        }
        SendResult sent = run.client->send(get, run.stop_check(on_disk));
        if (!sent.reply) {
            if (sent.error.kind == TransportFailure::Stopped) return RequestOutcome{*run.stop};
            --attempts;
            last_error = "网络请求错误: " + sent.error.message;
            run.log("GET请求失败 (剩余" + std::to_string(attempts) + "次重试): " + last_error);
            if (attempts == 0) return fail("GET请求失败: " + last_error);
            if (!run.wait(get_retry_wait(sent.error.kind), on_disk))
                return RequestOutcome{*run.stop};
            continue;
        }
        const ReplyHead& head = sent.reply->head();
        const ReplyVerdict verdict = judge_reply(head, offset, resume.version);
        switch (verdict.kind) {
            case ReplyVerdict::Kind::Take:
                run.log("GET请求成功，状态码: " + net::status_text(head.status));
                return RequestOutcome{AcceptedReply{std::move(sent.reply), verdict.start}};
            case ReplyVerdict::Kind::Whole:
                return RequestOutcome{finish_already_complete(run, offset)};
            case ReplyVerdict::Kind::AskWholeFile:
                // The next request asks for the whole file at once; no attempt failed. Of a
                // file of another version nothing on disk tells anything any more.
                run.log(verdict.text);
                resume.offset = 0;
                if (verdict.forgets_version) {
                    resume.version = DownloadRecord{.url = run.record.url};
                    probe = Probe{};
                }
                continue;
            case ReplyVerdict::Kind::Failed:
                last_error = verdict.text;
                run.log(last_error);
                if (verdict.fit == ReplyFit::Unsuccessful && refused_for_good(head.status)) {
                    return fail("下载失败: " + last_error);
                }
                break;
        }
        std::uint64_t before = attempts--;
        if (attempts == 0) break;
        if (!run.wait(seconds(7 - before), on_disk)) return RequestOutcome{*run.stop};
    }
    return fail("GET请求完全失败: " + last_error);
}

Result<void> create_parent_folder(const std::string& path) {
    std::string folder = folder_of(path);
    if (folder.empty()) return {};
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return fail(error.message() + ": " + folder);
    return {};
}

Result<WorkerOutcome> run_worker(WorkerRun& run) {
    DownloadServices& services = run.services;
    const std::string url = run.record.url;
    const std::string path = run.record.file_path;
    const DownloadTask handed = run.record;
    run.log("开始执行下载任务: " + run.record.id + " - " + url);
    if (!url.starts_with("http://") && !url.starts_with("https://")) {
        return fail("无效的URL格式，必须以http://或https://开头");
    }
    auto host = url_host(url);
    if (!host) return fail("URL解析失败: " + host.error());
    run.log("目标主机: " + host->value_or("未知主机"));
    auto client = services.transport->make_client(services.worker_http);
    if (!client) return fail("创建HTTP客户端失败: " + client.error());
    run.client = std::move(*client);

    bool probe_succeeded = false;
    auto probe = probe_size(run, probe_succeeded);
    if (!probe) return *run.stop;
    if (!probe_succeeded) run.log("HEAD请求未成功，将尝试直接使用GET请求");
    run.record.total_size = probe->total;
    if (auto stop = run.publish()) return *stop;

    if (auto made = create_parent_folder(path); !made) return fail(made.error());
    auto resume = resume_point(run, *probe, handed);
    if (!resume) return fail(resume.error());
    // The file from an earlier run is already whole.
    if (resume->on_disk && run.record.total_size > 0 && resume->offset == run.record.total_size) {
        return finish_already_complete(run, resume->offset);
    }

    auto requested = request_body(run, *resume, *probe);
    if (!requested) return fail(requested.error());
    if (auto* ended = std::get_if<WorkerOutcome>(&*requested)) return *ended;
    auto& accepted = std::get<AcceptedReply>(*requested);

    const ReplyHead& head = accepted.reply->head();
    // The bytes to come are of the version on disk when they continue it, else of the reply's,
    // which the probe describes too unless its validators name another.
    const bool continued = accepted.offset > 0;
    const DownloadRecord probed = record_of(url, probe->total, probe->head);
    const bool probe_fits = continued || !file_changed(probed, 0, head);
    run.record.total_size = probe_fits ? probe->total : 0;
    auto whole = whole_size(head, accepted.offset);
    // The version on disk, continued or started over, still has the size an earlier reply of
    // it gave when neither the probe nor this reply gives one (a refused HEAD, a body without
    // length).
    const bool of_the_version_on_disk =
        resume->on_disk && (continued || !file_changed(resume->version, whole.value_or(0), head));
    if (!whole && run.record.total_size == 0 && of_the_version_on_disk) {
        run.record.total_size = resume->version.total_size;
    }
    if (whole && run.record.total_size == 0) {
        run.log("从GET请求获取文件大小: " + std::to_string(*whole) + " bytes");
        run.record.total_size = *whole;
        if (auto stop = run.publish()) return *stop;
    } else if (whole) {
        // The reply describes the file it is sending; an older probe gives way to it.
        run.record.total_size = *whole;
    }
    const std::optional<std::uint64_t> expected_end = body_end(head, run.record.total_size);

    // A task removed meanwhile gets no file.
    if (auto gone = run.update([](DownloadTask&) {}).stopped) return *gone;
    using Mode = TargetFile::Mode;
    const Mode mode = !resume->on_disk      ? Mode::CreateNew
                      : accepted.offset > 0 ? Mode::Append
                                            : Mode::Replace;
    auto file = TargetFile::open(path, mode, resume->file);
    if (!file) {
        auto now = existing_length(path);
        bool appeared = mode == Mode::CreateNew && now && now->has_value();
        return fail(appeared ? foreign_file_text(path) : file.error());
    }
    run.file.emplace(std::move(*file));
    run.claim_file();
    DownloadRecord described = record_of(url, run.record.total_size, head);
    const DownloadRecord& known = continued ? resume->version : probed;
    if (probe_fits) {
        if (!described.etag) described.etag = known.etag;
        if (!described.last_modified) described.last_modified = known.last_modified;
    }
    run.describe_file(std::move(described));
    // Without a record the file is only not resumable after a restart; the download goes on.
    (void)run.write_file_record();
    return run_transfer(run,
                        TransferStart{std::move(accepted.reply), accepted.offset, expected_end});
}

}  // namespace

Result<WorkerOutcome> download_worker(const EngineHost& host, DownloadServices& services,
                                      DownloadTask task, ControlReceiver& control) {
    WorkerRun run(host, services, std::move(task), control);
    if (run.superseded()) return WorkerOutcome::Superseded;
    Result<WorkerOutcome> outcome = run_worker(run);
    // The task was removed while the worker ran: what it wrote for it goes too.
    if (outcome && *outcome == WorkerOutcome::TaskGone) {
        run.run_queued_deletion();
        return outcome;
    }
    run.claim_file();
    // The partial file stays for a later run, perhaps of the next start of the program: its
    // record must describe it as this run leaves it. A completed or cancelled file has none.
    const bool partial_stays =
        !outcome || *outcome == WorkerOutcome::Paused || *outcome == WorkerOutcome::Superseded;
    if (partial_stays) (void)run.write_file_record();
    return outcome;
}

}  // namespace quorin::download
