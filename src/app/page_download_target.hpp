#pragma once
// Where a file that the page hands to the web view is saved (the page's own downloader, used
// when the engine could not take a download): the download folder, under one safe file-name
// component, never over a file that exists or a path a task of the engine holds.
#include <memory>
#include <string>
#include <string_view>

#include "download/registries.hpp"
#include "util/result.hpp"

namespace quorin::app {

// The full path for `suggested_name` in the download folder as get_download_directory answers
// it; the folder is created when missing. Fails when there is no folder to save into.
Result<std::string> page_download_target(download::DownloadTaskMap& tasks,
                                         std::string_view suggested_name);

}  // namespace quorin::app
