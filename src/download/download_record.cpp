#include "download/download_record.hpp"

#include <fcntl.h>
#include <stdio.h>  // rename
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "download/file_names.hpp"

namespace quorin::download {

namespace {

// Marks the file as a record of this engine, so that no other file is taken for one.
constexpr const char* kKind = "quorin-download";

std::optional<std::string> text_member(const nlohmann::json& json, const char* key) {
    auto found = json.find(key);
    if (found == json.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

Error system_error(int error) { return fail(std::strerror(error)); }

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
    return DownloadRecord{url, total_size, head.etag, head.last_modified};
}

std::string record_path(const std::string& file_path) {
    const std::string folder = folder_of(file_path);
    return folder + "." + file_path.substr(folder.size()) + ".quorin-download";
}

std::optional<DownloadRecord> read_record(const std::string& file_path) {
    std::ifstream in(record_path(file_path), std::ios::binary);
    if (!in) return std::nullopt;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object() || text_member(json, "kind") != kKind) return std::nullopt;
    auto url = text_member(json, "url");
    auto total = json.find("total_size");
    if (!url || total == json.end() || !total->is_number_unsigned()) return std::nullopt;
    return DownloadRecord{*url, total->get<std::uint64_t>(), text_member(json, "etag"),
                          text_member(json, "last_modified")};
}

Result<void> write_record(const std::string& file_path, const DownloadRecord& record) {
    nlohmann::json json = {{"kind", kKind}, {"url", record.url}, {"total_size", record.total_size}};
    if (record.etag) json["etag"] = *record.etag;
    if (record.last_modified) json["last_modified"] = *record.last_modified;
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
    if (record.etag && !record.etag->starts_with("W/")) return record.etag;
    return record.last_modified;
}

bool file_changed(const DownloadRecord& record, std::uint64_t total_size, const ReplyHead& head) {
    if (record.total_size > 0 && total_size > 0 && record.total_size != total_size) return true;
    if (record.etag && head.etag && *record.etag != *head.etag) return true;
    return record.last_modified && head.last_modified &&
           *record.last_modified != *head.last_modified;
}

}  // namespace quorin::download
