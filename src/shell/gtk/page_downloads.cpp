#include "shell/gtk/page_downloads.hpp"

#include <webkit2/webkit2.h>

#include <cstdio>
#include <memory>

#include <exception>
#include <nlohmann/json.hpp>

#include "util/guarded.hpp"

namespace quorin::shell::gtk {

namespace {

// One download from its start to its end; owned by the WebKitDownload object.
struct PageDownload {
    std::shared_ptr<const PageDownloadSettings> settings;
    std::string url;
    std::string refusal;  // why the program refused the file, when it did
    bool failed = false;
};

std::string payload(const std::string& url, std::string_view key = {},
                    const std::string& value = {}) {
    nlohmann::json body = {{"url", url}};
    if (!key.empty()) body[std::string(key)] = value;
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Where the program saves the file. The callbacks below are GLib's: an exception leaving one
// would end the program, so what the choice throws refuses the download instead.
Result<std::string> destination_of(const PageDownload& state, const gchar* suggested) noexcept {
    try {
        if (!state.settings->target) return fail("下载未被允许");
        return state.settings->target(suggested ? suggested : "");
    } catch (const std::exception& error) {
        return fail(std::string("无法选择保存位置: ") + error.what());
    } catch (...) {
        return fail("无法选择保存位置");
    }
}

gboolean on_decide_destination(WebKitDownload* download, const gchar* suggested, gpointer data) {
    auto& state = *static_cast<PageDownload*>(data);
    Result<std::string> path = destination_of(state, suggested);
    if (!path) {
        state.refusal = path.error();
        webkit_download_cancel(download);
        return TRUE;
    }
    // The name was free when chosen; should another file appear there first, WebKit fails the
    // download instead of replacing that file.
    webkit_download_set_allow_overwrite(download, FALSE);
    webkit_download_set_destination(download, path->c_str());
    return TRUE;
}

void on_failed(WebKitDownload*, GError* error, gpointer data) {
    util::run_guarded("page download", [&] {
        auto& state = *static_cast<PageDownload*>(data);
        state.failed = true;
        const std::string reason = !state.refusal.empty() ? state.refusal
                                   : error                ? error->message
                                                          : "未知错误";
        std::fprintf(stderr, "页面下载失败: %s - %s\n", state.url.c_str(), reason.c_str());
        if (state.settings->report) {
            state.settings->report(kPageDownloadFailed, payload(state.url, "error", reason));
        }
    });
}

// Also emitted after "failed"; only a download that did not fail has saved its file.
void on_finished(WebKitDownload* download, gpointer data) {
    util::run_guarded("page download", [&] {
        auto& state = *static_cast<PageDownload*>(data);
        if (state.failed) return;
        const gchar* destination = webkit_download_get_destination(download);
        const std::string path = destination ? destination : "";
        std::printf("页面下载已保存: %s\n", path.c_str());
        std::fflush(stdout);
        if (state.settings->report) {
            state.settings->report(kPageDownloadSaved, payload(state.url, "path", path));
        }
    });
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
    util::run_guarded("page download", [&] {
        auto settings = *static_cast<std::shared_ptr<const PageDownloadSettings>*>(data);
        WebKitURIRequest* request = webkit_download_get_request(download);
        const gchar* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
        auto* state = new PageDownload{std::move(settings), uri ? uri : "", {}, false};
        g_object_set_data_full(G_OBJECT(download), "quorin-page-download", state,
                               [](gpointer owned) { delete static_cast<PageDownload*>(owned); });
        g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), state);
        g_signal_connect(download, "failed", G_CALLBACK(on_failed), state);
        g_signal_connect(download, "finished", G_CALLBACK(on_finished), state);
        if (state->settings->report)
            state->settings->report(kPageDownloadStarted, payload(state->url));
    });
}

}  // namespace

void handle_page_downloads(WebKitWebContext* context, PageDownloadSettings settings) {
    // Lives as long as the context, which lives as long as the process.
    auto* shared = new std::shared_ptr<const PageDownloadSettings>(
        std::make_shared<const PageDownloadSettings>(std::move(settings)));
    g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), shared);
}

}  // namespace quorin::shell::gtk
