#include "download/owned_file.hpp"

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

bool something_at(const std::string& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found;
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

bool held_by_another(const std::string& path, const std::string& url) {
    if (!something_at(path) && !something_at(record_path(path))) return false;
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
