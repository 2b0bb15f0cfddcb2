#include "config/capability_set.hpp"

#include <array>
#include <string_view>

namespace quorin::config {

namespace {

struct ServiceGrant {
    std::string_view service;
    std::span<const std::string_view> commands;
};

// Each service's default permission set, as the service publishes it.
constexpr std::array<std::string_view, 4> kApp = {"identifier", "name", "shell_version", "version"};
constexpr std::array<std::string_view, 5> kDialog = {"ask", "confirm", "message", "open", "save"};
constexpr std::array<std::string_view, 4> kEvent = {"emit", "emit_to", "listen", "unlisten"};
// The two "scope-app-*" names are listed by the file-system service's own default
// permissions although it has no command of either name.
constexpr std::array<std::string_view, 9> kFs = {"exists",
                                                 "mkdir",
                                                 "read_dir",
                                                 "read_file",
                                                 "read_text_file",
                                                 "read_text_file_lines",
                                                 "read_text_file_lines_next",
                                                 "scope-app-index",
                                                 "scope-app-recursive"};
constexpr std::array<std::string_view, 5> kImage = {"from_bytes", "from_path", "new", "rgba",
                                                    "size"};
constexpr std::array<std::string_view, 22> kMenu = {"append",
                                                    "create_default",
                                                    "get",
                                                    "insert",
                                                    "is_checked",
                                                    "is_enabled",
                                                    "items",
                                                    "new",
                                                    "popup",
                                                    "prepend",
                                                    "remove",
                                                    "remove_at",
                                                    "set_accelerator",
                                                    "set_as_app_menu",
                                                    "set_as_help_menu_for_nsapp",
                                                    "set_as_window_menu",
                                                    "set_as_windows_menu_for_nsapp",
                                                    "set_checked",
                                                    "set_enabled",
                                                    "set_icon",
                                                    "set_text",
                                                    "text"};
constexpr std::array<std::string_view, 2> kOpener = {"open_url", "reveal_item_in_dir"};
constexpr std::array<std::string_view, 7> kOs = {"arch",    "exe_extension", "family", "locale",
                                                 "os_type", "platform",      "version"};
constexpr std::array<std::string_view, 8> kPath = {
    "basename", "dirname",   "extname", "is_absolute",
    "join",     "normalize", "resolve", "resolve_directory"};
constexpr std::array<std::string_view, 1> kResources = {"close"};
constexpr std::array<std::string_view, 11> kTray = {"get_by_id",
                                                    "new",
                                                    "remove_by_id",
                                                    "set_icon",
                                                    "set_icon_as_template",
                                                    "set_menu",
                                                    "set_show_menu_on_left_click",
                                                    "set_temp_dir_path",
                                                    "set_title",
                                                    "set_tooltip",
                                                    "set_visible"};
constexpr std::array<std::string_view, 4> kWebview = {
    "get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"};
// The window service's queries and the maximize toggle; none of its setters or actions.
constexpr std::array<std::string_view, 26> kWindow = {"available_monitors",
                                                      "current_monitor",
                                                      "cursor_position",
                                                      "get_all_windows",
                                                      "inner_position",
                                                      "inner_size",
                                                      "internal_toggle_maximize",
                                                      "is_always_on_top",
                                                      "is_closable",
                                                      "is_decorated",
                                                      "is_enabled",
                                                      "is_focused",
                                                      "is_fullscreen",
                                                      "is_maximizable",
                                                      "is_maximized",
                                                      "is_minimizable",
                                                      "is_minimized",
                                                      "is_resizable",
                                                      "is_visible",
                                                      "monitor_from_point",
                                                      "outer_position",
                                                      "outer_size",
                                                      "primary_monitor",
                                                      "scale_factor",
                                                      "theme",
                                                      "title"};

// The HTTP commands read their URL scope through these ids.
constexpr std::array<std::pair<std::string_view, std::uint64_t>, 4> kHttpScoped = {{
    {"fetch", 1},
    {"fetch_cancel", 2},
    {"fetch_read_body", 3},
    {"fetch_send", 4},
}};

const std::array<ServiceGrant, 13> kUnscoped = {{
    {"app", kApp},
    {"dialog", kDialog},
    {"event", kEvent},
    {"fs", kFs},
    {"image", kImage},
    {"menu", kMenu},
    {"opener", kOpener},
    {"os", kOs},
    {"path", kPath},
    {"resources", kResources},
    {"tray", kTray},
    {"webview", kWebview},
    {"window", kWindow},
}};

std::string command_key(std::string_view service, std::string_view command) {
    std::string key = "plugin:";
    key.append(service).append("|").append(command);
    return key;
}

shell::CommandGrant local_main_grant(std::optional<std::uint64_t> scope_id = std::nullopt) {
    shell::CommandGrant grant;
    grant.local = true;
    grant.windows = {"main"};
    grant.scope_id = scope_id;
    return grant;
}

shell::ScopeSet url_scope(std::initializer_list<const char*> patterns) {
    shell::ScopeSet scope;
    for (const char* pattern : patterns) scope.allow.push_back({{"url", pattern}});
    return scope;
}

}  // namespace

shell::CapabilityTables main_capability_tables() {
    shell::CapabilityTables tables;
    for (const ServiceGrant& service : kUnscoped) {
        for (std::string_view command : service.commands) {
            tables.allowed[command_key(service.service, command)] = {local_main_grant()};
        }
    }
    for (const auto& [command, scope_id] : kHttpScoped) {
        tables.allowed[command_key("http", command)] = {local_main_grant(scope_id)};
    }
    for (const auto& [command, scope_id] : kHttpScoped) {
        tables.command_scopes[scope_id] = url_scope({"http://*:*", "https://*:*"});
    }
    tables.global_scopes["fs"] = shell::ScopeSet{};
    tables.global_scopes["opener"] = url_scope({"mailto:*", "tel:*", "http://*", "https://*"});
    return tables;
}

}  // namespace quorin::config
