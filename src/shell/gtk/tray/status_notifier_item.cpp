#include "shell/gtk/tray/status_notifier_item.hpp"

#include <gio/gio.h>
#include <unistd.h>  // getpid, for the item's bus name

#include <cstring>

#include "util/guarded.hpp"

namespace quorin::shell::gtk {

namespace {

constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
// RequestName: the flag and the answer that say the name is ours alone.
constexpr guint32 kDoNotQueue = 4;
constexpr guint32 kPrimaryOwner = 1;
constexpr unsigned kRegistrationAttempts = 20;
constexpr unsigned kRegistrationRetryMs = 250;

// The item's interface as the desktops publish it. Every property is read-only; ours never
// change, so the New* signals are declared for hosts that look for them but never sent.
constexpr const char* kItemXml = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

GDBusInterfaceInfo* item_interface() {
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kItemXml, nullptr);
    return g_dbus_node_info_lookup_interface(node, kItemInterface);
}

GVariant* pixmaps(const std::vector<tray::IconPixmap>& images) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
    for (const auto& image : images) {
        GVariant* bytes =
            g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, image.argb.data(), image.argb.size(), 1);
        g_variant_builder_add(&builder, "(ii@ay)", image.width, image.height, bytes);
    }
    return g_variant_builder_end(&builder);
}

// The answer to one registration, which may come after the item or the watcher is gone.
struct Registration {
    StatusNotifierItem* item;
    unsigned turn;
};

}  // namespace

StatusNotifierItem::StatusNotifierItem(ItemProperties properties, ItemHandlers handlers)
    : properties_(std::move(properties)),
      handlers_(std::move(handlers)),
      bus_name_("org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-1"),
      cancellable_(g_cancellable_new()) {}

StatusNotifierItem::~StatusNotifierItem() {
    stop_retry();
    g_cancellable_cancel(cancellable_);
    g_object_unref(cancellable_);
    if (watch_id_) g_bus_unwatch_name(watch_id_);
    if (owns_name_) {
        g_dbus_connection_call(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", "ReleaseName",
                               g_variant_new("(s)", bus_name_.c_str()), nullptr,
                               G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
    }
    if (object_id_) g_dbus_connection_unregister_object(connection_, object_id_);
    if (connection_) g_object_unref(connection_);
}

Result<void> StatusNotifierItem::start(GDBusConnection* connection) {
    static const GDBusInterfaceVTable vtable = {
        [](GDBusConnection*, const char*, const char*, const char*, const char* method,
           GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
            static_cast<StatusNotifierItem*>(data)->on_method_call(method, parameters, invocation);
        },
        [](GDBusConnection*, const char*, const char*, const char*, const char* name,
           GError** error, gpointer data) -> GVariant* {
            GVariant* value = util::run_guarded_or("tray", static_cast<GVariant*>(nullptr), [&] {
                return static_cast<StatusNotifierItem*>(data)->property(name);
            });
            // GDBus takes a property it is not given as a failure only with its reason.
            if (value == nullptr) {
                g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_FAILED, "cannot read %s", name);
            }
            return value;
        },
        nullptr,
        {}};
    connection_ = G_DBUS_CONNECTION(g_object_ref(connection));
    GError* error = nullptr;
    object_id_ = g_dbus_connection_register_object(connection_, kItemPath, item_interface(),
                                                   &vtable, this, nullptr, &error);
    if (!object_id_) {
        std::string message = "cannot export the tray icon: " + std::string(error->message);
        g_error_free(error);
        return fail(message);
    }
    // Asked for at once rather than in the background: a bus that refuses the item its name
    // leaves no icon to show, which the caller hears of. The watcher reads the item under it.
    GVariant* reply = g_dbus_connection_call_sync(
        connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", bus_name_.c_str(), kDoNotQueue), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    if (!reply) {
        std::string message = "cannot take the bus name " + bus_name_ + ": " + error->message;
        g_error_free(error);
        return fail(message);
    }
    guint32 answer = 0;
    g_variant_get(reply, "(u)", &answer);
    g_variant_unref(reply);
    if (answer != kPrimaryOwner) return fail("the bus name " + bus_name_ + " is taken");
    owns_name_ = true;
    watch_id_ = g_bus_watch_name_on_connection(
        connection_, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
        [](GDBusConnection*, const char*, const char*, gpointer data) {
            static_cast<StatusNotifierItem*>(data)->on_watcher(true);
        },
        [](GDBusConnection*, const char*, gpointer data) {
            static_cast<StatusNotifierItem*>(data)->on_watcher(false);
        },
        this, nullptr);
    return {};
}

void StatusNotifierItem::on_watcher(bool present) {
    ++watcher_turn_;
    attempts_ = 0;
    stop_retry();
    if (present)
        register_with_watcher();
    else
        set_registered(false);
}

void StatusNotifierItem::register_with_watcher() {
    ++attempts_;
    g_dbus_connection_call(
        connection_, kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
        g_variant_new("(s)", bus_name_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, cancellable_,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* registration = static_cast<Registration*>(data);
            GError* error = nullptr;
            GVariant* reply =
                g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
            if (reply) g_variant_unref(reply);
            const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
            if (error) g_error_free(error);
            // A cancelled call means the item is gone; an old turn, that the watcher is.
            if (!cancelled && registration->turn == registration->item->watcher_turn_) {
                registration->item->on_registration(reply != nullptr);
            }
            delete registration;
        },
        new Registration{this, watcher_turn_});
}

void StatusNotifierItem::on_registration(bool accepted) {
    if (accepted) {
        set_registered(true);
        return;
    }
    // A watcher may take its name a moment before it answers on it: ask again, a few times.
    if (attempts_ >= kRegistrationAttempts) return;
    retry_source_ = g_timeout_add(
        kRegistrationRetryMs,
        [](gpointer data) -> gboolean {
            auto* item = static_cast<StatusNotifierItem*>(data);
            item->retry_source_ = 0;
            item->register_with_watcher();
            return G_SOURCE_REMOVE;
        },
        this);
}

void StatusNotifierItem::stop_retry() {
    if (retry_source_) g_source_remove(retry_source_);
    retry_source_ = 0;
}

void StatusNotifierItem::set_registered(bool registered) {
    if (registered == registered_) return;
    registered_ = registered;
    util::run_guarded("tray", [&] {
        if (handlers_.on_registered) handlers_.on_registered(registered);
    });
}

void StatusNotifierItem::on_method_call(const char* method, GVariant* parameters,
                                        GDBusMethodInvocation* invocation) {
    // GDBus has checked the method and its arguments against the interface.
    int x = 0, y = 0;
    tray::ItemRequest request = tray::ItemRequest::Scroll;
    if (std::strcmp(method, "Scroll") != 0) {
        g_variant_get(parameters, "(ii)", &x, &y);
        request = std::strcmp(method, "Activate") == 0 ? tray::ItemRequest::Activate
                  : std::strcmp(method, "SecondaryActivate") == 0
                      ? tray::ItemRequest::SecondaryActivate
                      : tray::ItemRequest::ContextMenu;
    }
    // Answer first: the host waits for the reply, not for what the request does.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    util::run_guarded("tray", [&] {
        if (handlers_.on_request) handlers_.on_request(request, x, y);
    });
}

GVariant* StatusNotifierItem::property(const char* name) const {
    const std::string_view key = name;
    if (key == "Category") return g_variant_new_string("ApplicationStatus");
    if (key == "Id") return g_variant_new_string(properties_.id.c_str());
    if (key == "Title") return g_variant_new_string(properties_.title.c_str());
    if (key == "Status") return g_variant_new_string("Active");
    if (key == "WindowId") return g_variant_new_int32(0);
    if (key == "Menu") return g_variant_new_object_path(properties_.menu_path.c_str());
    if (key == "ItemIsMenu") return g_variant_new_boolean(FALSE);
    if (key == "IconPixmap") return pixmaps(properties_.icon);
    if (key == "ToolTip") {
        return g_variant_new("(s@a(iiay)ss)", "", pixmaps({}), properties_.title.c_str(), "");
    }
    if (key.ends_with("Pixmap")) return pixmaps({});
    return g_variant_new_string("");  // the icon names, theme path and movie: none
}

}  // namespace quorin::shell::gtk
