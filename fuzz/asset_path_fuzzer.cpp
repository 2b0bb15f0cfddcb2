// Request paths come from whatever the web view asks of our scheme: resolving one must never
// crash and never serve anything but a file of the table, with its own bytes (HTML made valid
// UTF-8); a path that names a file exactly gets that file.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "fuzz_checks.hpp"
#include "shell/assets/asset_server.hpp"

namespace {

using quorin::fuzz::is_utf8;
using quorin::fuzz::require;
using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// A page's files by key, as the embedded table holds them once decompressed.
class TableProvider final : public quorin::shell::AssetProvider {
  public:
    explicit TableProvider(std::map<std::string, Bytes, std::less<>> files)
        : files_(std::move(files)) {}

    std::optional<Bytes> fetch(std::string_view key) const override {
        auto found = files_.find(key);
        if (found == files_.end()) return std::nullopt;
        return found->second;
    }
    void list(const std::function<void(std::string_view, std::span<const std::uint8_t>)>& visit)
        const override {
        for (const auto& [key, bytes] : files_) visit(key, bytes);
    }
    std::vector<std::string> csp_hashes(std::string_view) const override { return {}; }

    const std::map<std::string, Bytes, std::less<>>& files() const { return files_; }

  private:
    std::map<std::string, Bytes, std::less<>> files_;
};

const TableProvider& page() {
    static const TableProvider provider({
        {"/index.html", bytes_of("<!doctype html><p>entry</p>")},
        {"/assets/index.js", bytes_of("export {}")},
        {"/assets/index.css", bytes_of("body{}")},
        {"/about.html", bytes_of("<p>about</p>")},
        {"/docs/index.html", bytes_of("<p>docs\xff</p>")},
        {"/with space.html", bytes_of("<p>blank</p>")},
        {"/\xE4\xB8\xAD\xE6\x96\x87.txt", bytes_of("text")},
        {"/logo", bytes_of("\x89PNG\r\n\x1a\n....")},
        {"/a%2Fb.js", bytes_of("odd")},
    });
    return provider;
}

const TableProvider& without_entry() {
    static const TableProvider provider({{"/assets/index.js", bytes_of("export {}")}});
    return provider;
}

void check(const TableProvider& provider, std::string_view request_path) {
    auto served = quorin::shell::serve_asset(provider, request_path);
    if (!served) {
        require(!provider.files().contains("/index.html"));
        return;
    }
    auto file = provider.files().find(served->key);
    require(file != provider.files().end());
    require(!served->mime_type.empty());
    if (served->key.ends_with(".html")) {
        const std::string_view text(reinterpret_cast<const char*>(served->body.data()),
                                    served->body.size());
        const std::string_view stored(reinterpret_cast<const char*>(file->second.data()),
                                      file->second.size());
        require(is_utf8(text));
        if (is_utf8(stored)) require(text == stored);
    } else {
        require(served->body == file->second);
    }
    // A request for a key itself ("/assets/index.js", percent-encoded or not) gets that key.
    std::string decoded = quorin::shell::percent_decode_lossy(request_path);
    if (decoded.size() > 1 && decoded.ends_with('/')) decoded.pop_back();
    if (provider.files().contains(decoded)) require(served->key == decoded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    check(page(), input);
    check(without_entry(), input);
    return 0;
}
