#include "support/fixture_routes.hpp"

#include <fstream>
#include <sstream>
#include <string>

namespace quorin::test {
namespace {

std::string content_type_for(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    if (extension == ".json") return "application/json";
    if (extension == ".txt") return "text/plain; charset=utf-8";
    if (extension == ".html") return "text/html; charset=utf-8";
    if (extension == ".svg") return "image/svg+xml";
    if (extension == ".png") return "image/png";
    return "application/octet-stream";
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace

std::map<std::string, Route> folder_routes(const std::filesystem::path& root,
                                           const std::string& origin) {
    std::map<std::string, Route> routes;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        std::string body = bytes.str();
        if (entry.path().extension() == ".json") body = replace_all(body, "{{origin}}", origin);
        routes.emplace("/" + entry.path().lexically_relative(root).generic_string(),
                       Route::text(std::move(body), content_type_for(entry.path())));
    }
    return routes;
}

void serve_folder(TestServer& server, const std::filesystem::path& root) {
    for (auto& [path, route] : folder_routes(root, server.origin()))
        server.route(path, std::move(route));
}

std::filesystem::path fixtures_folder() { return QUORIN_FIXTURES_DIR; }

}  // namespace quorin::test
