#pragma once
// The catalogue pictures that passed the core's check, kept for the web view to load from our
// own origin: the page never points an image at a catalogue's address itself. The store is
// bounded by the bytes it holds; past the bound the picture served least lately goes first, and
// a page that asks for it again is answered "not found", like a picture that failed to load.
#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "shell/assets/asset_server.hpp"

namespace quorin::shell {

// The path under our origin that every kept picture has, followed by its id.
inline constexpr std::string_view kPicturePathPrefix = "/pictures/";
inline constexpr std::size_t kPictureStoreByteLimit = 128u << 20;

class PictureStore {
  public:
    explicit PictureStore(std::size_t byte_limit = kPictureStoreByteLimit)
        : byte_limit_(byte_limit) {}

    // The address under which the picture checked for `source` (a catalogue's address) is kept,
    // when it is.
    std::optional<std::string> address_of(std::string_view source);

    // Keeps the picture checked for `source` and gives the address the page shows it by
    // ("app://localhost/pictures/<id>"). A picture larger than the whole store is not kept: its
    // address then answers "not found".
    std::string keep(std::string_view source, std::string mime_type, std::string bytes);

    // The picture for a request's path (still percent-encoded); nothing for any other path, or
    // one no longer kept.
    std::optional<ServedAsset> serve(std::string_view request_path);

  private:
    struct Entry {
        std::string mime_type;
        std::string bytes;
        std::list<std::string>::iterator place;  // in `recent`, most lately served first
    };

    std::mutex mutex_;
    std::size_t byte_limit_;
    std::size_t bytes_held_ = 0;
    std::list<std::string> recent_;  // ids
    std::unordered_map<std::string, Entry> entries_;
};

// The program's one store, which the commands fill and the web view's scheme serves.
PictureStore& picture_store();

}  // namespace quorin::shell
