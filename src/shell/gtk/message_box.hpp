#pragma once
// The one look of the program's message boxes: the close box, the dialog service's boxes and
// the page's own alert, confirm and prompt.
#include <gtk/gtk.h>

#include "shell/app_backend.hpp"

namespace quorin::shell::gtk {

// A new, unshown message box with the dialog's title, message, the icon of its kind and one
// button a label, each answering its index. `owner`, when given, is the window it stands over.
GtkWidget* new_message_box(const MessageDialog& dialog, GtkWindow* owner = nullptr);

}  // namespace quorin::shell::gtk
