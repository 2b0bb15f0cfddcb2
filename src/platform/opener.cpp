// The desktop's default handlers through GIO; folders through the file manager's D-Bus
// ShowItems call. Nothing here waits for a started program.
#include "platform/opener.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include <gio/gio.h>

namespace quorin::platform {

namespace {

struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct GFree {
    void operator()(gpointer memory) const { g_free(memory); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;

Error refusal(const GError& error) {
    return fail(std::string(error.message) + " (os error " + std::to_string(error.code) + ")");
}

// The same form as a GIO failure gets above: ENOENT reads "No such file or directory (os error
// 2)".
Error refusal_from_errno(int code) {
    return fail(std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")");
}

std::string file_uri(const std::string& path) {
    std::unique_ptr<GFile, GObjectUnref> file(g_file_new_for_path(path.c_str()));
    std::unique_ptr<char, GFree> uri(g_file_get_uri(file.get()));
    return uri.get();
}

Result<void> launch_default_for_uri(const std::string& uri) {
    GError* raw_error = nullptr;
    if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &raw_error)) {
        ErrorPtr error(raw_error);
        return refusal(*error);
    }
    return {};
}

// Asks the file manager to show the items selected; false when there is none to ask.
bool show_items(const std::string& uri) {
    GError* raw_error = nullptr;
    std::unique_ptr<GDBusConnection, GObjectUnref> bus(
        g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw_error));
    // Having no session bus is no failure for the callers, which fall back to the default handler,
    // so the error is freed and dropped.
    if (!bus) {
        ErrorPtr error(raw_error);
        return false;
    }
    // The "^as" format reads this array up to its null entry.
    const gchar* uris[] = {uri.c_str(), nullptr};
    constexpr int kReplyTimeoutMs = 5000;
    // Blocks the calling thread until the reply comes or the timeout passes; a timeout counts as
    // no file manager. The call takes over the floating argument variant, so only the reply is
    // released here.
    GVariant* reply = g_dbus_connection_call_sync(
        bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
        "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
        G_DBUS_CALL_FLAGS_NONE, kReplyTimeoutMs, nullptr, &raw_error);
    if (reply == nullptr) {
        ErrorPtr error(raw_error);
        return false;
    }
    g_variant_unref(reply);
    return true;
}

// lstat does not follow links, so a link to a folder is no real directory and open_path gives it
// to the default handler.
bool is_real_directory(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

Result<void> open_path(const std::string& path) {
    // c_str() would end at the NUL, and a shorter path than the one given would be opened.
    if (path.find('\0') != std::string::npos) return refusal_from_errno(EINVAL);
    const std::string uri = file_uri(path);
    if (is_real_directory(path) && show_items(uri)) return {};
    return launch_default_for_uri(uri);
}

Result<void> open_url(const std::string& url) {
    if (url.find('\0') != std::string::npos) return refusal_from_errno(EINVAL);
    return launch_default_for_uri(url);
}

Result<void> reveal_item_in_dir(const std::string& path) {
    if (path.find('\0') != std::string::npos) return refusal_from_errno(EINVAL);
    struct stat info {};
    // stat follows links, so a link whose target is gone is refused here, like a missing file.
    if (::stat(path.c_str(), &info) != 0) return refusal_from_errno(errno);
    const std::string uri = file_uri(path);
    if (show_items(uri)) return {};
    // Without a file manager to ask, the containing folder is opened with nothing selected: for
    // /home/u/a.txt that is /home/u. The root has no parent and is opened itself.
    std::unique_ptr<GFile, GObjectUnref> item(g_file_new_for_path(path.c_str()));
    std::unique_ptr<GFile, GObjectUnref> parent(g_file_get_parent(item.get()));
    if (!parent) return launch_default_for_uri(uri);
    std::unique_ptr<char, GFree> parent_uri(g_file_get_uri(parent.get()));
    return launch_default_for_uri(parent_uri.get());
}

}  // namespace quorin::platform
