#include "shell/assets/picture_store.hpp"

#include <glib.h>  // g_compute_checksum_for_data: a picture's id is its source's SHA-256

namespace quorin::shell {

namespace {

// The id names the source, not the bytes: the same address asked for again is found without
// being fetched again, and the store never holds a source address (up to a MiB) as a key.
std::string id_of(std::string_view source) {
    gchar* digest = g_compute_checksum_for_data(
        G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(source.data()), source.size());
    std::string id(digest);
    g_free(digest);
    return id;
}

std::string address_for(const std::string& id) {
    return std::string(kEmbeddedOrigin) + std::string(kPicturePathPrefix) + id;
}

}  // namespace

std::optional<std::string> PictureStore::address_of(std::string_view source) {
    std::string id = id_of(source);
    std::lock_guard lock(mutex_);
    auto found = entries_.find(id);
    if (found == entries_.end()) return std::nullopt;
    recent_.splice(recent_.begin(), recent_, found->second.place);  // the page loads it next
    return address_for(id);
}

std::string PictureStore::keep(std::string_view source, std::string mime_type, std::string bytes) {
    std::string id = id_of(source);
    std::lock_guard lock(mutex_);
    if (auto found = entries_.find(id); found != entries_.end()) {
        bytes_held_ -= found->second.bytes.size();
        recent_.erase(found->second.place);
        entries_.erase(found);
    }
    if (bytes.size() <= byte_limit_) {
        while (bytes_held_ + bytes.size() > byte_limit_) {
            auto oldest = entries_.find(recent_.back());
            bytes_held_ -= oldest->second.bytes.size();
            entries_.erase(oldest);
            recent_.pop_back();
        }
        recent_.push_front(id);
        bytes_held_ += bytes.size();
        entries_.emplace(id, Entry{std::move(mime_type), std::move(bytes), recent_.begin()});
    }
    return address_for(id);
}

std::optional<ServedAsset> PictureStore::serve(std::string_view request_path) {
    if (!request_path.starts_with(kPicturePathPrefix)) return std::nullopt;
    const std::string id(request_path.substr(kPicturePathPrefix.size()));
    std::lock_guard lock(mutex_);
    auto found = entries_.find(id);
    if (found == entries_.end()) return std::nullopt;
    recent_.splice(recent_.begin(), recent_, found->second.place);
    const Entry& entry = found->second;
    return ServedAsset{std::string(request_path), entry.mime_type,
                       std::vector<std::uint8_t>(entry.bytes.begin(), entry.bytes.end())};
}

PictureStore& picture_store() {
    // Kept to the end of the process: the web view may still ask while the program exits.
    static auto* store = new PictureStore;
    return *store;
}

}  // namespace quorin::shell
