/*
 * Reads a build folder into memory as keyed files and picks out the scripts in the order their
 * hashes are listed. The sorted result of the first step feeds the second, which relies on that
 * order for its own output and on keys starting with "/" for its comparisons.
 */
#include "page_files.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>  // the entry document's module script reference
#include <system_error>

namespace quorin::tools {

namespace {

Result<std::vector<std::uint8_t>> read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot read " + path.string());
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad()) return fail("cannot read " + path.string());
    return bytes;
}

bool ends_with(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail.data(), tail.size()) == 0;
}

}  // namespace

Result<std::vector<PageFile>> read_page_files(const std::filesystem::path& dist) {
    std::error_code error;
    if (!std::filesystem::is_directory(dist, error)) {
        return fail("the page's build folder " + dist.string() + " does not exist");
    }
    std::vector<PageFile> files;
    // Iteration reports failures through `error` instead of throwing. A failed step ends the loop,
    // so the check after it is what tells a listing cut short from a complete one.
    for (auto it = std::filesystem::recursive_directory_iterator(dist, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file()) continue;
        auto bytes = read_bytes(it->path());
        if (!bytes) return fail(bytes.error());
        // With `dist` as "build/dist", the file "build/dist/assets/a.js" gets the key
        // "/assets/a.js". The generic form uses "/" on every platform.
        std::string key = "/" + it->path().lexically_relative(dist).generic_string();
        files.push_back({std::move(key), std::move(bytes).value()});
    }
    if (error) return fail("cannot list " + dist.string() + ": " + error.message());
    // Directory iteration order is unspecified; sorting makes the same input give the same table.
    std::sort(files.begin(), files.end(),
              [](const PageFile& a, const PageFile& b) { return a.key < b.key; });
    return files;
}

std::vector<std::string> script_keys_in_hash_order(const std::vector<PageFile>& files) {
    std::string main_bundle;
    auto entry = std::find_if(files.begin(), files.end(),
                              [](const PageFile& f) { return f.key == "/index.html"; });
    if (entry != files.end()) {
        const std::string html(entry->bytes.begin(), entry->bytes.end());
        // Matches only a tag with `type="module"` ahead of a double-quoted `src`, and the first
        // such tag wins. Being static, the pattern is compiled once.
        static const std::regex module_script(
            R"(<script\b[^>]*\btype="module"[^>]*\bsrc="([^"]+)\")");
        if (std::smatch match; std::regex_search(html, match, module_script)) {
            main_bundle = match[1].str();
            // Gives the reference the form of a key: "assets/x.js" becomes "/assets/x.js".
            if (!main_bundle.starts_with("/")) main_bundle.insert(0, "/");
        }
    }
    std::vector<std::string> keys;
    for (const auto& file : files) {
        // If no module script was found, `main_bundle` is empty and equals no key, so the scripts
        // simply stay in key order. With "/m.js" as the bundle, "/a.js", "/m.js", "/z.js" come out
        // as "/m.js", "/a.js", "/z.js".
        if (file.key == main_bundle)
            keys.insert(keys.begin(), file.key);
        else if (ends_with(file.key, ".js"))
            keys.push_back(file.key);
    }
    return keys;
}

}  // namespace quorin::tools
