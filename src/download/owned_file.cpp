/*
 * Decides whether a file is the engine's download from two sources: the identities claimed in
 * memory under a path's normal form, and the record beside the file. Lookup and deletion share one
 * ownership test, which deletion applies once the file has left its path. The mutex guards the map
 * of claims.
 */
#include "download/owned_file.hpp"

#include <sys/stat.h>

#include "download/download_record.hpp"
#include "download/file_names.hpp"

namespace quorin::download {

namespace {

bool record_names(const std::string& path, const std::string& url) {
    auto record = read_record(path);
    return record && record->url == url;
}

// Whether anything, a dangling link too, stands at `path`; false when the system cannot tell.
bool something_at(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

void OwnedFiles::claim(const std::string& path, const FileIdentity& file) {
    std::lock_guard lock(mutex_);
    // Replaces any earlier claim, so a file without a birth time is compared with its latest size
    // and modification time.
    claimed_.insert_or_assign(normal_path(path), file);
}

std::optional<FileIdentity> OwnedFiles::claimed(const std::string& normal) const {
    std::lock_guard lock(mutex_);
    auto found = claimed_.find(normal);
    if (found == claimed_.end()) return std::nullopt;
    return found->second;
}

bool OwnedFiles::owns(const std::string& path, const std::string& url,
                      const FileIdentity& file) const {
    auto made = claimed(normal_path(path));
    // A claim that does not match settles nothing; the record may still prove ownership.
    if (made && same_file_as_left(*made, file)) return true;
    auto record = read_record_of(path, file);
    return record && record->url == url;
}

std::optional<FileIdentity> OwnedFiles::ours(const std::string& path,
                                             const std::string& url) const {
    auto now = identity_at(path);
    if (!now.ok() || !*now || !owns(path, url, **now)) return std::nullopt;
    return *now;
}

Result<bool> OwnedFiles::remove(const std::string& path, const std::string& url) {
    auto deleted =
        remove_identified(path, [&](const FileIdentity& file) { return owns(path, url, file); });
    // On failure, or when the file is not ours, both the record and the claim stay.
    if (!deleted || !*deleted) return deleted;
    remove_record(path);
    std::lock_guard lock(mutex_);
    claimed_.erase(normal_path(path));
    return true;
}

std::string deletion_failed_line(const std::string& path, const std::string& why) {
    return "删除文件失败: " + path + " - " + why;
}

bool held_by_another(const std::string& path, const std::string& url) {
    const bool file = something_at(path);
    if (!file && !something_at(record_path(path))) return false;
    // Claims are not consulted here: a file without a readable record counts as another's.
    return !record_names(path, url);
}

}  // namespace quorin::download
