#include "download/owned_file.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "download/download_record.hpp"
#include "download/file_names.hpp"

namespace quorin::download {

namespace fs = std::filesystem;

namespace {

bool record_names(const std::string& path, const std::string& url) {
    auto record = read_record(path);
    return record && record->url == url;
}

// Whether anything, a dangling link too, stands at `checked`; an error (shown for `path`,
// the target the user knows) when the system cannot tell, for instance for a path longer
// than it takes or one through a file.
Result<bool> something_at(const std::string& checked, const std::string& path) {
    struct stat info {};
    if (::lstat(checked.c_str(), &info) == 0) return true;
    if (errno == ENOENT) return false;
    return fail("无法检查目标文件: " + path + ": " + std::strerror(errno));
}

}  // namespace

void OwnedFiles::claim(const std::string& path) {
    std::lock_guard lock(mutex_);
    claimed_.insert(normal_path(path));
}

bool OwnedFiles::claimed(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return claimed_.contains(normal_path(path));
}

bool OwnedFiles::ours(const std::string& path, const std::string& url) const {
    return claimed(path) || record_names(path, url);
}

Result<bool> OwnedFiles::remove(const std::string& path, const std::string& url) {
    if (!ours(path, url)) return false;
    auto removed = remove_regular_file(path);
    if (!removed) return removed;
    remove_record(path);
    std::lock_guard lock(mutex_);
    claimed_.erase(normal_path(path));
    return removed;
}

Result<bool> held_by_another(const std::string& path, const std::string& url) {
    auto file = something_at(path, path);
    if (!file.ok()) return file;
    auto record = something_at(record_path(path), path);
    if (!record.ok()) return record;
    if (!*file && !*record) return false;
    return !record_names(path, url);
}

Result<bool> remove_regular_file(const std::string& path) {
    std::error_code error;
    auto status = fs::symlink_status(path, error);
    if (status.type() == fs::file_type::not_found) return false;
    if (error) return fail(error.message());
    if (status.type() != fs::file_type::regular) return fail("不是普通文件，未删除");
    if (!fs::remove(path, error) && !error) return false;
    if (error) return fail(error.message());
    return true;
}

}  // namespace quorin::download
