#include "download/download_record.hpp"

#include <fcntl.h>
#include <stdio.h>  // rename
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "download/file_names.hpp"
#include "net/validators.hpp"

namespace quorin::download {

namespace {

// Marks the file as a record of this engine, so that no other file is taken for one.
constexpr const char* kKind = "quorin-download";
// A record is a few hundred bytes; anything much larger at its path is none.
constexpr std::size_t kMaxRecordBytes = 64 * 1024;

Error system_error(int error) { return fail(std::strerror(error)); }

std::optional<std::string> text_member(const nlohmann::json& json, const char* key) {
    auto found = json.find(key);
    if (found == json.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

// A text the record may leave out: an absent text when it does, nothing at all (no record)
// when what stands under `key` is no text. Read as absent, a coding of another type would pass
// encoded bytes for the file's own, and a validator would let a range continue another version.
std::optional<std::optional<std::string>> optional_text_member(const nlohmann::json& json,
                                                               const char* key) {
    auto found = json.find(key);
    if (found == json.end()) return std::optional<std::string>{};
    if (!found->is_string()) return std::nullopt;
    return std::optional<std::string>{found->get<std::string>()};
}

template <class Number>
std::optional<Number> number_member(const nlohmann::json& json, const char* key) {
    auto found = json.find(key);
    if (found == json.end() || !found->is_number_integer()) return std::nullopt;
    if (std::is_unsigned_v<Number> && !found->is_number_unsigned()) return std::nullopt;
    return found->get<Number>();
}

// The identity a record holds. A record written before the engine kept birth times has none
// and is held to the file's exact size and modification time; one with half a birth time is
// no record.
std::optional<FileIdentity> identity_member(const nlohmann::json& json) {
    auto file = json.find("file");
    if (file == json.end() || !file->is_object()) return std::nullopt;
    auto device = number_member<std::uint64_t>(*file, "device");
    auto inode = number_member<std::uint64_t>(*file, "inode");
    auto size = number_member<std::uint64_t>(*file, "size");
    auto seconds = number_member<std::int64_t>(*file, "modified_seconds");
    auto nanoseconds = number_member<std::int64_t>(*file, "modified_nanoseconds");
    if (!device || !inode || !size || !seconds || !nanoseconds) return std::nullopt;
    FileIdentity identity{*device, *inode, *size, *seconds, *nanoseconds};
    auto born_seconds = number_member<std::int64_t>(*file, "birth_seconds");
    auto born_nanoseconds = number_member<std::int64_t>(*file, "birth_nanoseconds");
    if (born_seconds.has_value() != born_nanoseconds.has_value()) return std::nullopt;
    if (born_seconds) identity.born = BirthTime{*born_seconds, *born_nanoseconds};
    return identity;
}

// The text of the record file at `path`; nothing when there is none, or what stands there is
// a link, no regular file (a pipe there is never waited on) or too large to be a record.
std::optional<std::string> record_text(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || text.size() + static_cast<std::size_t>(got) > kMaxRecordBytes) {
            ::close(fd);
            if (got == 0) return text;
            return std::nullopt;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

Result<void> write_whole(int fd, const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return system_error(written < 0 ? errno : EIO);
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return {};
}

}  // namespace

DownloadRecord record_of(const std::string& url, std::uint64_t total_size, const ReplyHead& head) {
    return DownloadRecord{url, total_size, head.etag, head.last_modified, head.content_encoding};
}

std::string record_path(const std::string& file_path) {
    const std::string folder = folder_of(file_path);
    return folder + "." + file_path.substr(folder.size()) + std::string(kRecordSuffix);
}

std::optional<DownloadRecord> read_record(const std::string& file_path) {
    auto now = identity_at(file_path);
    if (!now.ok() || !*now) return std::nullopt;
    return read_record_of(file_path, **now);
}

std::optional<DownloadRecord> read_record_of(const std::string& file_path,
                                             const FileIdentity& file) {
    auto text = record_text(record_path(file_path));
    if (!text) return std::nullopt;
    const nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object() || text_member(json, "kind") != kKind) return std::nullopt;
    auto url = text_member(json, "url");
    auto total = number_member<std::uint64_t>(json, "total_size");
    auto etag = optional_text_member(json, "etag");
    auto last_modified = optional_text_member(json, "last_modified");
    // A record written before the engine kept the coding describes the file's own bytes.
    auto coding = optional_text_member(json, "content_encoding");
    auto described = identity_member(json);
    if (!url || !total || !etag || !last_modified || !coding || !described ||
        !same_file_as_left(*described, file)) {
        return std::nullopt;
    }
    return DownloadRecord{*url, *total, *etag, *last_modified, *coding};
}

Result<void> write_record(const std::string& file_path, const FileIdentity& file,
                          const DownloadRecord& record) {
    // A record beside another file than the one described would hand that file over.
    auto standing = identity_at(file_path);
    if (!standing.ok()) return fail(standing.error());
    if (!*standing || !same_inode(**standing, file)) {
        return fail("目标文件已被替换或删除: " + file_path);
    }
    nlohmann::json described = {{"device", file.device},
                                {"inode", file.inode},
                                {"size", file.size},
                                {"modified_seconds", file.modified_seconds},
                                {"modified_nanoseconds", file.modified_nanoseconds}};
    if (file.born) {
        described["birth_seconds"] = file.born->seconds;
        described["birth_nanoseconds"] = file.born->nanoseconds;
    }
    nlohmann::json json = {{"kind", kKind},
                           {"url", record.url},
                           {"total_size", record.total_size},
                           {"file", std::move(described)}};
    if (record.etag) json["etag"] = *record.etag;
    if (record.last_modified) json["last_modified"] = *record.last_modified;
    if (record.content_encoding) json["content_encoding"] = *record.content_encoding;
    const std::string text = json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

    const std::string final_path = record_path(file_path);
    std::string temporary = final_path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return system_error(errno);
    Result<void> written = write_whole(fd, text);
    if (::close(fd) != 0 && written) written = system_error(errno);
    if (written && ::rename(temporary.c_str(), final_path.c_str()) != 0) {
        written = system_error(errno);
    }
    if (!written) ::unlink(temporary.c_str());
    return written;
}

void remove_record(const std::string& file_path) { ::unlink(record_path(file_path).c_str()); }

std::optional<std::string> if_range_validator(const DownloadRecord& record) {
    return net::if_range_value({record.etag, record.last_modified});
}

bool file_changed(const DownloadRecord& record, std::uint64_t total_size, const ReplyHead& head) {
    if (record.total_size > 0 && total_size > 0 && record.total_size != total_size) return true;
    return net::names_another_version({record.etag, record.last_modified},
                                      {head.etag, head.last_modified});
}

}  // namespace quorin::download
