#include "shell/services/os_info.hpp"

#include <sys/utsname.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "util/json_dump.hpp"

namespace quorin::shell {

namespace {

constexpr const char* kArch =
#if defined(__x86_64__) || defined(_M_X64)
    "x86_64";
#elif defined(__aarch64__) || defined(_M_ARM64)
    "aarch64";
#elif defined(__i386__) || defined(_M_IX86)
    "x86";
#elif defined(__arm__)
    "arm";
#elif defined(__riscv) && __riscv_xlen == 64
    "riscv64";
#else
    "unknown";
#endif

// VERSION_ID of /etc/os-release, else the kernel release.
std::string system_version() {
    std::ifstream release("/etc/os-release");
    std::string line;
    while (std::getline(release, line)) {
        if (!line.starts_with("VERSION_ID=")) continue;
        std::string value = line.substr(11);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')) {
            value = value.substr(1, value.size() - 2);
        }
        if (!value.empty()) return value;
    }
    utsname names{};
    if (uname(&names) == 0) return names.release;
    return "unknown";
}

}  // namespace

OsInfo current_os_info() { return {"linux", system_version(), "linux", "unix", kArch, "", "\n"}; }

std::string os_info_json(const OsInfo& info) {
    nlohmann::ordered_json json;
    json["platform"] = info.platform;
    json["version"] = info.version;
    json["os_type"] = info.os_type;
    json["family"] = info.family;
    json["arch"] = info.arch;
    json["exe_extension"] = info.exe_extension;
    json["eol"] = info.eol;
    return util::json_dump(json);
}

std::optional<std::string> bcp47_from_posix_locale(std::string_view posix) {
    std::string_view name = posix.substr(0, posix.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return std::nullopt;
    std::string tag(name);
    for (char& c : tag) {
        if (c == '_') c = '-';
    }
    return tag;
}

std::optional<std::string> locale_from_environment(
    const std::function<const char*(const char*)>& lookup) {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = lookup(variable);
        if (value && *value) return bcp47_from_posix_locale(value);
    }
    return std::nullopt;
}

}  // namespace quorin::shell
