#pragma once
// The tray icon on the session bus: an org.kde.StatusNotifierItem object under a bus name of
// its own, registered with the desktop's org.kde.StatusNotifierWatcher whenever one is there.
// The watcher is the desktop's list of items; tray hosts read it and show the items in it.
#include <functional>
#include <string>
#include <vector>

#include "shell/tray/icon_pixmap.hpp"
#include "shell/tray/status_notifier_clicks.hpp"
#include "util/result.hpp"

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GDBusMethodInvocation GDBusMethodInvocation;
typedef struct _GVariant GVariant;
typedef struct _GCancellable GCancellable;

namespace quorin::shell::gtk {

// What the item shows; fixed for its life, so the item never signals a change.
struct ItemProperties {
    std::string id;
    std::string title;  // the item's title and its tooltip
    std::vector<tray::IconPixmap> icon;
    std::string menu_path;  // the exported menu, on the same connection
};

struct ItemHandlers {
    // A host's request; `x` and `y` are where on the screen the user asked (0 when unknown).
    std::function<void(tray::ItemRequest request, int x, int y)> on_request;
    // The watcher took the item (true) or went away (false).
    std::function<void(bool registered)> on_registered;
};

// Lives on the main loop: every call and every handler runs there.
class StatusNotifierItem {
  public:
    StatusNotifierItem(ItemProperties properties, ItemHandlers handlers);
    ~StatusNotifierItem();
    StatusNotifierItem(const StatusNotifierItem&) = delete;
    StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

    // Exports the item on `connection`, takes its bus name and looks out for the watcher.
    // Fails when the object cannot be exported or the bus refuses the name; no watcher is no
    // failure.
    Result<void> start(GDBusConnection* connection);

  private:
    void on_watcher(bool present);
    void register_with_watcher();
    void on_registration(bool accepted);
    void stop_retry();
    void set_registered(bool registered);
    void on_method_call(const char* method, GVariant* parameters,
                        GDBusMethodInvocation* invocation);
    GVariant* property(const char* name) const;

    ItemProperties properties_;
    ItemHandlers handlers_;
    std::string bus_name_;
    GCancellable* cancellable_;  // ends the registration under way when the item goes
    GDBusConnection* connection_ = nullptr;
    unsigned object_id_ = 0, watch_id_ = 0, retry_source_ = 0;
    bool owns_name_ = false;
    unsigned watcher_turn_ = 0;  // counts the watcher's comings and goings; late answers go
    unsigned attempts_ = 0;      // registrations asked of this watcher
    bool registered_ = false;
};

}  // namespace quorin::shell::gtk
