// "plugin:path|...": path texts taken apart and put together, without touching the disk.
//
//   basename {path, ext?}, dirname {path}, extname {path}, is_absolute {path},
//   normalize {path}, join {paths}, resolve {paths}
#include <algorithm>
#include <filesystem>

#include "shell/services/service_args.hpp"
#include "shell/services/services.hpp"

namespace quorin::shell {

namespace {

namespace fs = std::filesystem;

fs::path joined(const std::vector<std::string>& paths) {
    fs::path path;
    for (const std::string& part : paths) path /= part;
    return path;
}

std::optional<Result<nlohmann::json>> run(std::string_view command, const ServiceArgs& args) {
    if (command == "join" || command == "resolve") {
        Result<std::vector<std::string>> paths = args.string_list("paths");
        if (!paths) return fail(paths.error());
        fs::path path = joined(*paths);
        if (command == "resolve") {
            std::error_code error;
            path = fs::absolute(path, error);
            if (error) return fail("cannot resolve the path: " + error.message());
        }
        return nlohmann::json(path.lexically_normal().string());
    }
    static constexpr std::string_view kSingle[] = {"basename", "dirname", "extname", "is_absolute",
                                                   "normalize"};
    if (std::find(std::begin(kSingle), std::end(kSingle), command) == std::end(kSingle)) {
        return std::nullopt;
    }
    Result<std::string> text = args.string("path");
    if (!text) return fail(text.error());
    fs::path path(*text);
    if (command == "is_absolute") return nlohmann::json(path.is_absolute());
    if (command == "normalize") return nlohmann::json(path.lexically_normal().string());
    if (command == "dirname") {
        if (!path.has_parent_path()) return fail("the path has no parent folder");
        return nlohmann::json(path.parent_path().string());
    }
    if (command == "extname") {
        if (!path.has_extension()) return fail("the path has no extension");
        return nlohmann::json(path.extension().string().substr(1));
    }
    if (!path.has_filename()) return fail("the path has no file name");
    std::string name = path.filename().string();
    Result<std::optional<std::string>> ext = args.optional_string("ext");
    if (!ext) return fail(ext.error());
    if (*ext && name.ends_with(**ext) && name.size() > (*ext)->size()) {
        name.resize(name.size() - (*ext)->size());
    }
    return nlohmann::json(name);
}

class PathService final : public PlatformService {
  public:
    std::string_view name() const override { return "path"; }

    bool handle(ServiceCall& call) override {
        if (call.command == "resolve_directory") {
            call.call.responder.reject("Command plugin:path|resolve_directory is not supported");
            return true;
        }
        ServiceArgs args(call.call.payload, call.command);
        std::optional<Result<nlohmann::json>> result = run(call.command, args);
        if (!result) return false;
        reply(call.call.responder, *result);
        return true;
    }
};

}  // namespace

std::shared_ptr<PlatformService> make_path_service() { return std::make_shared<PathService>(); }

}  // namespace quorin::shell
