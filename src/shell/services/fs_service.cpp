// "plugin:fs|...": the granted reading commands. The capability gives the service no path
// in its scope, so every path is refused; nothing on disk is ever touched.
#include <array>

#include "shell/services/service_args.hpp"
#include "shell/services/services.hpp"

namespace quorin::shell {

namespace {

constexpr std::array<std::string_view, 6> kPathCommands = {
    "exists", "mkdir", "read_dir", "read_file", "read_text_file", "read_text_file_lines"};

class FsService final : public PlatformService {
  public:
    std::string_view name() const override { return "fs"; }

    bool handle(ServiceCall& call) override {
        ServiceArgs args(call.call.payload, call.command);
        if (call.command == "read_text_file_lines_next") {
            // Line readers are only opened by read_text_file_lines, which never succeeds.
            Result<std::uint64_t> rid = args.unsigned_number("rid");
            call.call.responder.reject(rid ? "resource id " + std::to_string(*rid) + " is invalid"
                                           : rid.error());
            return true;
        }
        for (std::string_view command : kPathCommands) {
            if (command != call.command) continue;
            Result<std::string> path = args.string("path");
            call.call.responder.reject(path ? "forbidden path: " + *path +
                                                  " (no path is in the file-system scope)"
                                            : path.error());
            return true;
        }
        return false;
    }
};

}  // namespace

std::shared_ptr<PlatformService> make_fs_service() { return std::make_shared<FsService>(); }

}  // namespace quorin::shell
