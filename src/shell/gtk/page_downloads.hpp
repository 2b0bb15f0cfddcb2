#pragma once
// The web view's own download handling: a file that a page hands over (a link with a file name,
// such as the page's downloader uses) is saved where the program says, never elsewhere, and the
// page is told where it went.
#include <functional>
#include <string>
#include <string_view>

#include "shell/builder.hpp"

typedef struct _WebKitWebContext WebKitWebContext;

namespace quorin::shell::gtk {

// Emitted to the page with {"url": the download's address} once the web view has taken the
// download; a page hands over its next file only then (WebKit drops a link click that comes
// while the previous one is still being decided).
inline constexpr std::string_view kPageDownloadStarted = "page_download_started";
// Emitted to the page with {"url": the download's address, "path": the saved file}.
inline constexpr std::string_view kPageDownloadSaved = "page_download_saved";
// Emitted to the page with {"url": the download's address, "error": why it was not saved}.
inline constexpr std::string_view kPageDownloadFailed = "page_download_failed";

struct PageDownloadSettings {
    PageDownloadTarget target;  // empty: every download is refused
    // Delivers one of the events above with its JSON payload; called on the main loop.
    std::function<void(std::string_view event, const std::string& payload_json)> report;
};

// Handles every download that starts in a web view of `context`.
void handle_page_downloads(WebKitWebContext* context, PageDownloadSettings settings);

}  // namespace quorin::shell::gtk
