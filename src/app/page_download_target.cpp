#include "app/page_download_target.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

#include "download/commands.hpp"
#include "download/file_names.hpp"
#include "download/registry_access.hpp"

namespace quorin::app {

namespace {

// A dangling link counts as taken too: saving through it would write somewhere else. A path
// the system cannot look at is an error, never a free name.
Result<bool> exists_on_disk(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) return true;
    if (errno == ENOENT) return false;
    return fail("无法检查目标文件: " + path + ": " + std::strerror(errno));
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
    auto name = download::unique_file_name(*folder, download::safe_file_name(suggested_name),
                                           [&](const std::string& path) -> Result<bool> {
                                               if (held.contains(path)) return true;
                                               return exists_on_disk(path);
                                           });
    if (!name.ok()) return fail(name.error());
    return download::join_path(*folder, *name);
}

}  // namespace quorin::app
