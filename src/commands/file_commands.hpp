#pragma once
// What can be done with a downloaded file, and doing it. Paths are taken as the page sends
// them; none of these commands changes, moves or deletes a file.
#include <string>

#include "shell/app_handle.hpp"
#include "util/result.hpp"

namespace quorin::commands {

// The path's file-system information can be read, links followed (a file or a folder).
bool file_exists(const std::string& path);

// An existing path that is not an installer.
bool is_app_installed(const std::string& file_path);

// "下载" (missing), "安装" (installer), "运行" (.app), "打开" (anything else).
std::string get_file_action(const std::string& file_path);

Result<void> run_installer(const shell::AppHandle& app, const std::string& file_path);
Result<void> open_file(const shell::AppHandle& app, const std::string& path);

}  // namespace quorin::commands
