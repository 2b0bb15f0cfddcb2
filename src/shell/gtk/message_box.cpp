#include "shell/gtk/message_box.hpp"

namespace quorin::shell::gtk {

namespace {

struct KindLook {
    GtkMessageType type;
    const char* icon;  // the icon theme's name for the kind's sign
};

KindLook look_of(MessageKind kind) {
    switch (kind) {
        case MessageKind::Warning:
            return {GTK_MESSAGE_WARNING, "dialog-warning"};
        case MessageKind::Error:
            return {GTK_MESSAGE_ERROR, "dialog-error"};
        case MessageKind::Info:
            break;
    }
    return {GTK_MESSAGE_INFO, "dialog-information"};
}

}  // namespace

GtkWidget* new_message_box(const MessageDialog& dialog, GtkWindow* owner) {
    const KindLook look = look_of(dialog.kind);
    GtkWidget* box = gtk_message_dialog_new(owner, GtkDialogFlags(0), look.type, GTK_BUTTONS_NONE,
                                            "%s", dialog.message.c_str());
    gtk_window_set_title(GTK_WINDOW(box), dialog.title.c_str());
    // GTK 3 message boxes draw no sign of their kind of themselves; the image slot is the way
    // to give them one, deprecated only in favour of building the whole box by hand.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(box),
                                 gtk_image_new_from_icon_name(look.icon, GTK_ICON_SIZE_DIALOG));
    G_GNUC_END_IGNORE_DEPRECATIONS
    for (std::size_t i = 0; i < dialog.buttons.size(); ++i) {
        gtk_dialog_add_button(GTK_DIALOG(box), dialog.buttons[i].c_str(), int(i));
    }
    return box;
}

}  // namespace quorin::shell::gtk
