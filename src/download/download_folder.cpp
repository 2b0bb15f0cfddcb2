// The download folder setting: "download_config.json" in "Quillpost" under the roaming
// application-data folder, read anew on every call.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "download/commands.hpp"
#include "download/download_settings_file.hpp"
#include "platform/known_folders.hpp"

namespace quorin::download {

namespace fs = std::filesystem;

namespace {

constexpr const char* kProductFolder = "Quillpost";
constexpr const char* kSettingsFile = "download_config.json";

std::optional<fs::path> settings_folder() {
    auto roaming = platform::roaming_data_dir();
    if (!roaming) return std::nullopt;
    return *roaming / kProductFolder;
}

Error unreadable(const fs::path& file, int error) {
    return fail("无法读取下载设置: " + file.string() + ": " + std::strerror(error));
}

// The settings file's text; nothing when there is no settings file (nothing at its path, a
// file where its folder belongs, or a folder or other non-file in its place). A file that is
// there but cannot be read (no descriptor left, no access, a failing disk) is an error: the
// folder it names is unknown, and the default is not it.
Result<std::optional<std::string>> read_settings_text(const fs::path& file) {
    // O_NONBLOCK: a pipe in its place is never waited on.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return std::optional<std::string>{};
        return unreadable(file, errno);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return unreadable(file, error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::optional<std::string>{};
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            return unreadable(file, error);
        }
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return std::optional<std::string>{std::move(text)};
}

std::string default_folder() {
    fs::path folder = platform::default_download_dir();
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    return folder.string();
}

std::string os_error_text(int error) { return std::strerror(error); }

// Writes `content` to a fresh file beside `target` and renames it over `target`, so a reader
// or a crash finds either the old settings or the new ones, never a part.
Result<void> replace_file(const fs::path& target, const std::string& content) {
    static std::atomic<unsigned> counter{0};
    fs::path temporary = target;
    temporary += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return fail(os_error_text(errno));
    const char* data = content.data();
    std::size_t left = content.size();
    int error = 0;
    while (left > 0 && error == 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            error = written < 0 ? errno : EIO;
            break;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return fail(os_error_text(error));
    }
    return {};
}

}  // namespace

std::optional<std::string> stored_download_folder(std::string_view text) {
    // The JSON reader would skip a byte-order mark; the settings file has none.
    if (text.starts_with("\xEF\xBB\xBF")) return std::nullopt;
    auto value = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!value.is_object()) return std::nullopt;
    auto member = value.find("download_directory");
    if (member == value.end() || !member->is_string()) return std::nullopt;
    return member->get<std::string>();
}

Result<std::string> download_settings_text(std::string_view folder) {
    try {
        return "{\n  \"download_directory\": " + nlohmann::json(folder).dump() + "\n}";
    } catch (const nlohmann::json::exception& e) {
        return fail(e.what());
    }
}

Result<std::string> get_download_directory() {
    auto folder = settings_folder();
    if (!folder) return fail(kNoSettingsFolder);
    auto text = read_settings_text(*folder / kSettingsFile);
    if (!text) return fail(text.error());
    if (!*text) return default_folder();
    auto stored = stored_download_folder(**text);
    if (!stored) return default_folder();
    return *stored;
}

Result<void> set_download_directory(const std::string& path) {
    std::error_code error;
    auto status = fs::status(path, error);
    if (error || !fs::exists(status)) return fail("指定的路径不存在");
    if (!fs::is_directory(status)) return fail("指定的路径不是目录");
    auto folder = settings_folder();
    if (!folder) return fail(kNoSettingsFolder);
    fs::create_directories(*folder, error);
    if (error) return fail("创建配置目录失败: " + error.message());
    auto content = download_settings_text(path);
    if (!content) return fail("保存配置失败: " + content.error());
    auto result = replace_file(*folder / kSettingsFile, *content);
    if (!result) return fail("保存配置失败: " + result.error());
    return {};
}

}  // namespace quorin::download
