#include "app/page_download_target.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <system_error>

#include "download/commands.hpp"
#include "download/file_names.hpp"
#include "download/registry_access.hpp"

namespace quorin::app {

namespace {

// A dangling link counts as taken too: saving through it would write somewhere else.
bool exists_on_disk(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

Result<std::string> page_download_target(download::DownloadTaskMap& tasks,
                                         std::string_view suggested_name) {
    Result<std::string> folder = download::get_download_directory();
    if (!folder) return fail(folder.error());
    if (folder->empty()) return fail("下载目录为空");
    std::error_code error;
    std::filesystem::create_directories(*folder, error);
    if (error) return fail("无法创建下载目录: " + error.message());

    auto registered = download::registered_paths(tasks);
    const std::set<std::string> held(registered.begin(), registered.end());
    const std::string name = download::unique_file_name(
        *folder, download::safe_file_name(suggested_name),
        [&](const std::string& path) { return held.contains(path) || exists_on_disk(path); });
    return download::join_path(*folder, name);
}

}  // namespace quorin::app
