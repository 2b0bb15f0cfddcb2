#include "pictures/decoder/pixbuf_loaders.hpp"

#include <sys/mman.h>  // memfd_create: the list lives in memory, named by /proc/self/fd
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "pictures/decoder/whole_transfers.hpp"

namespace quorin::pictures {

namespace {

constexpr std::array kCatalogueRasters = {PictureFormat::Png, PictureFormat::Jpeg,
                                          PictureFormat::Gif, PictureFormat::WebP,
                                          PictureFormat::Bmp, PictureFormat::Ico};

// The list gdk-pixbuf reads: the one its environment names, or the system's.
std::string system_loader_list() {
    if (const char* named = std::getenv("GDK_PIXBUF_MODULE_FILE"); named && *named) return named;
    return QUORIN_PIXBUF_LOADERS_CACHE;
}

// The loader an entry is for: the first quoted word of its second line, after its module's path.
std::string_view entry_name(const std::vector<std::string>& entry) {
    if (entry.size() < 2) return {};
    std::string_view line = entry[1];
    const std::size_t open = line.find('"');
    const std::size_t close = open == line.npos ? line.npos : line.find('"', open + 1);
    if (close == line.npos) return {};
    return line.substr(open + 1, close - open - 1);
}

bool is_catalogue_loader(std::string_view name) {
    return std::any_of(kCatalogueRasters.begin(), kCatalogueRasters.end(),
                       [&](PictureFormat format) { return name == pixbuf_loader_name(format); });
}

// The entries of the catalogue's loaders, as gdk-pixbuf-query-loaders wrote them: each is a run
// of lines ended by a blank one, and a line starting with '#' is a comment.
std::string catalogue_entries(std::istream& list) {
    std::string kept;
    std::vector<std::string> entry;
    auto end_entry = [&] {
        if (is_catalogue_loader(entry_name(entry))) {
            for (const std::string& line : entry) kept += line + "\n";
            kept += "\n";
        }
        entry.clear();
    };
    for (std::string line; std::getline(list, line);) {
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == line.npos) {
            end_entry();
        } else if (line[first] != '#') {
            entry.push_back(line);
        }
    }
    end_entry();
    return kept;
}

}  // namespace

const char* pixbuf_loader_name(PictureFormat format) {
    switch (format) {
        case PictureFormat::Png:
            return "png";
        case PictureFormat::Jpeg:
            return "jpeg";
        case PictureFormat::Gif:
            return "gif";
        case PictureFormat::WebP:
            return "webp";
        case PictureFormat::Bmp:
            return "bmp";
        case PictureFormat::Ico:
            return "ico";
        case PictureFormat::Svg:
            break;
    }
    return nullptr;
}

void keep_only_catalogue_pixbuf_loaders() {
    std::ifstream list(system_loader_list());
    const std::string kept = list ? catalogue_entries(list) : std::string();
    const int fd = memfd_create("pixbuf-loaders", MFD_CLOEXEC);
    if (fd >= 0 && write_all(fd, kept)) {
        setenv("GDK_PIXBUF_MODULE_FILE", ("/proc/self/fd/" + std::to_string(fd)).c_str(), 1);
        return;
    }
    if (fd >= 0) close(fd);
    setenv("GDK_PIXBUF_MODULE_FILE", "/dev/null", 1);
}

}  // namespace quorin::pictures
