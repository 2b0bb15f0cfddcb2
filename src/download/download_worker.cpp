// The worker's first half: the URL test, the client, the size probe, the resume offset, the
// GET with its retries, and the opening of the target file.
#include <filesystem>
#include <variant>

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
            break;
    }
    return seconds(3);
}

bool refused_for_good(int status) { return status == 401 || status == 403 || status == 404; }

// The error text of a success reply that does not continue the file at `offset`.
std::string mismatch_text(const ReplyHead& head, std::uint64_t offset) {
    std::string text = "服务器返回的数据与续传位置 " + std::to_string(offset) +
                       " 不符: " + net::status_text(head.status);
    if (head.content_range) text += " (Content-Range: " + *head.content_range + ")";
    return text;
}

// The size probe: the announced size, or 0. Nothing when the run was superseded meanwhile.
std::optional<std::uint64_t> probe_size(WorkerRun& run, bool& succeeded) {
    run.log("HTTP客户端创建成功，开始网络连接测试...");
    run.log("发送HEAD请求获取文件大小: " + run.record.url);
    succeeded = false;
    std::uint64_t attempts = kAttempts;
    while (attempts > 0) {
        SendResult sent = run.client->send({"HEAD", run.record.url, {}});
        if (!sent.reply) {
            --attempts;
            run.log("HEAD请求失败 (剩余" + std::to_string(attempts) +
                    "次重试): " + sent.error.message);
            if (attempts == 0) {
                run.log("HEAD请求完全失败，将在GET请求中尝试获取文件大小");
                break;
            }
            run.wait(head_retry_wait(sent.error.kind));
        } else if (int status = sent.reply->head().status; status < 200 || status > 299) {
            run.log("HEAD请求返回错误状态码: " + net::status_text(status));
            std::uint64_t before = attempts--;
            if (attempts == 0) break;
            run.wait(seconds(5 - before));
        } else {
            std::uint64_t total = sent.reply->head().content_length.value_or(0);
            run.log("HEAD请求成功，文件大小: " + std::to_string(total) + " bytes");
            succeeded = true;
            return total;
        }
        if (run.superseded()) return std::nullopt;
    }
    return std::uint64_t{0};
}

struct AcceptedReply {
    std::unique_ptr<HttpReply> reply;
    std::uint64_t offset = 0;  // where its body starts: the resume offset, or 0 to start over
};

// The accepted reply, or the outcome that ends the run without a transfer.
using RequestOutcome = std::variant<AcceptedReply, WorkerOutcome>;

// The GET with its retries.
Result<RequestOutcome> request_body(WorkerRun& run, std::uint64_t offset) {
    std::uint64_t attempts = kAttempts;
    std::string last_error;
    while (attempts > 0) {
        HttpRequest get{"GET", run.record.url, {}};
        if (offset > 0) {
            get.headers.emplace_back("Range", "bytes=" + std::to_string(offset) + "-");
            run.log("使用断点续传，从字节 " + std::to_string(offset) + " 开始下载");
        }
        SendResult sent = run.client->send(get);
        if (!sent.reply) {
            --attempts;
            last_error = "网络请求错误: " + sent.error.message;
            run.log("GET请求失败 (剩余" + std::to_string(attempts) + "次重试): " + last_error);
            if (attempts == 0) return fail("GET请求失败: " + last_error);
            run.wait(get_retry_wait(sent.error.kind));
            if (run.superseded()) return RequestOutcome{WorkerOutcome::Superseded};
            continue;
        }
        const ReplyHead& head = sent.reply->head();
        switch (fit_reply(head, offset)) {
            case ReplyFit::Append:
            case ReplyFit::StartOver: {
                run.log("GET请求成功，状态码: " + net::status_text(head.status));
                std::uint64_t start = fit_reply(head, offset) == ReplyFit::Append ? offset : 0;
                return RequestOutcome{AcceptedReply{std::move(sent.reply), start}};
            }
            case ReplyFit::AlreadyComplete:
                return RequestOutcome{finish_already_complete(run, offset)};
            case ReplyFit::Unsuccessful:
                last_error = "服务器返回错误状态码: " + net::status_text(head.status);
                run.log(last_error);
                if (refused_for_good(head.status)) return fail("下载失败: " + last_error);
                break;
            case ReplyFit::Mismatch:
                last_error = mismatch_text(head, offset);
                run.log(last_error);
                break;
        }
        std::uint64_t before = attempts--;
        if (attempts == 0) break;
        run.wait(seconds(7 - before));
        if (run.superseded()) return RequestOutcome{WorkerOutcome::Superseded};
    }
    return fail("GET请求完全失败: " + last_error);
}

Result<void> create_parent_folder(const std::string& path) {
    std::string folder = folder_of(path);
    if (folder.empty()) return {};
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return fail(error.message());
    return {};
}

}  // namespace

Result<WorkerOutcome> download_worker(const shell::AppHandle& app, DownloadServices& services,
                                      DownloadTask task, ControlReceiver& control) {
    WorkerRun run(app, services, std::move(task), control);
    if (run.superseded()) return WorkerOutcome::Superseded;
    const std::string url = run.record.url;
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

    bool probed = false;
    auto probed_size = probe_size(run, probed);
    if (!probed_size) return WorkerOutcome::Superseded;
    if (!probed) run.log("HEAD请求未成功，将尝试直接使用GET请求");
    run.record.total_size = *probed_size;
    if (auto stop = run.publish()) return *stop;

    if (auto made = create_parent_folder(run.record.file_path); !made) return fail(made.error());
    auto offset = existing_length(run.record.file_path);
    if (!offset) return fail(offset.error());
    // The file from an earlier run is already whole.
    if (run.record.total_size > 0 && *offset == run.record.total_size) {
        return finish_already_complete(run, *offset);
    }

    auto requested = request_body(run, *offset);
    if (!requested) return fail(requested.error());
    if (auto* ended = std::get_if<WorkerOutcome>(&*requested)) return *ended;
    auto& accepted = std::get<AcceptedReply>(*requested);

    auto whole = whole_size(accepted.reply->head(), accepted.offset);
    if (whole && run.record.total_size == 0) {
        run.log("从GET请求获取文件大小: " + std::to_string(*whole) + " bytes");
        run.record.total_size = *whole;
        if (auto stop = run.publish()) return *stop;
    } else if (whole) {
        // The reply describes the file it is sending; an older probe gives way to it.
        run.record.total_size = *whole;
    }
    std::optional<std::uint64_t> expected_end = whole;
    if (!expected_end && run.record.total_size > 0) expected_end = run.record.total_size;

    auto file = TargetFile::open(run.record.file_path, accepted.offset > 0);
    if (!file) return fail(file.error());
    return run_transfer(run, TransferStart{std::move(*file), std::move(accepted.reply),
                                           accepted.offset, expected_end});
}

}  // namespace quorin::download
