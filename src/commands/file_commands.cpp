#include "commands/file_commands.hpp"

#include <sys/stat.h>

#include "shell/services/opener.hpp"
#include "util/installer_file.hpp"

namespace quorin::commands {

namespace {

// The opener service's own opener, which it registers when it starts.
Result<void> open_with_default_handler(const shell::AppHandle& app, const std::string& path) {
    return app.state<shell::Opener>()->open_path(path);
}

}  // namespace

bool file_exists(const std::string& path) {
    // A path with a NUL byte names nothing; stat would see only its first part.
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool is_app_installed(const std::string& file_path) {
    if (util::is_installer_file(file_path)) return false;
    return file_exists(file_path);
}

std::string get_file_action(const std::string& file_path) {
    if (!file_exists(file_path)) return "下载";
    if (util::is_installer_file(file_path)) return "安装";
    const auto extension = util::windows_path_extension(file_path);
    if (extension && util::to_unicode_lower(*extension) == "app") return "运行";
    return "打开";
}

Result<void> run_installer(const shell::AppHandle& app, const std::string& file_path) {
    if (!file_exists(file_path)) return fail("安装程序文件不存在");
    if (!util::is_installer_file(file_path)) return fail("不是有效的安装程序文件");
    auto result = open_with_default_handler(app, file_path);
    if (!result) return fail("运行安装程序失败: " + result.error());
    return {};
}

Result<void> open_file(const shell::AppHandle& app, const std::string& path) {
    if (!file_exists(path)) return fail("文件不存在");
    auto result = open_with_default_handler(app, path);
    if (!result) return fail("打开文件失败: " + result.error());
    return {};
}

}  // namespace quorin::commands
