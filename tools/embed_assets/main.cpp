// quorin-embed-assets --dist DIR --icon PNG --out FILE
// Turns the page's build output and the program's icon into the C++ source of the program's
// embedded asset table: every file Brotli-compressed (identical files stored once), the
// script hashes, and the icon as raw RGBA pixels.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "encoding.hpp"
#include "icon_pixels.hpp"
#include "page_files.hpp"
#include "table_writer.hpp"

namespace {

using namespace quorin;
using namespace quorin::tools;

struct Options {
    std::filesystem::path dist, icon, out;
};

Result<Options> parse_options(int argc, char** argv) {
    Options options;
    // Takes arguments in name and value pairs; the bound guarantees that `argv[i + 1]` exists. A
    // repeated option keeps its last value.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--dist") == 0)
            options.dist = argv[i + 1];
        else if (std::strcmp(argv[i], "--icon") == 0)
            options.icon = argv[i + 1];
        else if (std::strcmp(argv[i], "--out") == 0)
            options.out = argv[i + 1];
        else
            return fail(std::string("unknown option ") + argv[i]);
    }
    // A complete set of pairs plus the program name makes `argc` odd, so an even count means a
    // name without its value, which the loop skipped. A lone `--dist` gives argc 2 and ends here.
    if (argc % 2 == 0 || options.dist.empty() || options.icon.empty() || options.out.empty()) {
        return fail("usage: quorin-embed-assets --dist DIR --icon PNG --out FILE");
    }
    return options;
}

// Builds the whole table in memory and stops at the first failure, so nothing is written unless
// every file and the icon were processed.
Result<AssetTable> build_table(const Options& options) {
    auto files = read_page_files(options.dist);
    if (!files) return fail(files.error());
    if (files->empty())
        return fail("the page's build folder " + options.dist.string() + " is empty");

    AssetTable table;
    // Maps full file contents to an index in `table.blobs`. For files with contents A, B, A the
    // blobs are A and B, and the files get indices 0, 1, 0.
    std::map<std::vector<std::uint8_t>, std::size_t> blob_of_content;
    for (const auto& file : *files) {
        // The current blob count is the index the new blob will get, so each insertion here must
        // be followed by exactly one push before the next file.
        auto [found, inserted] = blob_of_content.try_emplace(file.bytes, table.blobs.size());
        if (inserted) {
            auto stored = brotli_compress(file.bytes);
            if (!stored) return fail(file.key + ": " + stored.error());
            table.blobs.push_back(std::move(stored).value());
        }
        // Files are appended in the order they were read, which keeps the table sorted by key.
        table.files.push_back({file.key, found->second});
    }
    // The outer loop fixes the order of the hashes and the inner one finds the bytes for each key.
    // Hashes are taken over the uncompressed contents, not the stored blob.
    for (const auto& key : script_keys_in_hash_order(*files)) {
        for (const auto& file : *files) {
            if (file.key == key)
                table.global_script_hashes.push_back(csp_sha256_source(file.bytes));
        }
    }
    auto icon = decode_icon_rgba(options.icon);
    if (!icon) return fail(icon.error());
    table.icon_rgba = std::move(icon).value();
    return table;
}

// Writes through a temporary file so an interrupted build never leaves half a source.
Result<void> write_file(const std::filesystem::path& path, const std::string& text) {
    // The temporary sits beside the target, so the rename stays within one directory and replaces
    // the old file in one step.
    const auto partial = std::filesystem::path(path.string() + ".partial");
    {
        // The inner scope closes the stream before the rename.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushing here brings out buffered write errors, such as a full disk, while they can
        // still be reported; the destructor would swallow them.
        if (!out.flush()) return fail("cannot write " + partial.string());
    }
    std::error_code error;
    std::filesystem::rename(partial, path, error);
    if (error) return fail("cannot write " + path.string() + ": " + error.message());
    return {};
}

}  // namespace

// Exits with 2 for bad arguments and 1 for a failure while building or writing.
int main(int argc, char** argv) {
    auto options = parse_options(argc, argv);
    if (!options) {
        std::fprintf(stderr, "%s\n", options.error().c_str());
        return 2;
    }
    auto table = build_table(*options);
    if (!table) {
        std::fprintf(stderr, "quorin-embed-assets: %s\n", table.error().c_str());
        return 1;
    }
    if (auto written = write_file(options->out, write_table_source(*table)); !written) {
        std::fprintf(stderr, "quorin-embed-assets: %s\n", written.error().c_str());
        return 1;
    }
    return 0;
}
