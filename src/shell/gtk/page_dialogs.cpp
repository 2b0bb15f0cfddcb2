#include "shell/gtk/page_dialogs.hpp"

#include <webkit2/webkit2.h>

#include "shell/gtk/message_box.hpp"
#include "util/guarded.hpp"

namespace quorin::shell::gtk {

namespace {

constexpr int kConfirm = 0;  // the index of "确定"
constexpr const char* kPageDialogKey = "quorin-page-dialog";
constexpr const char* kFieldKey = "quorin-prompt-field";

WebKitScriptDialog* page_dialog_of(GtkWidget* box) {
    return static_cast<WebKitScriptDialog*>(g_object_get_data(G_OBJECT(box), kPageDialogKey));
}

void on_response(GtkDialog* box, int response, gpointer) {
    WebKitScriptDialog* dialog = page_dialog_of(GTK_WIDGET(box));
    const bool confirmed = response == kConfirm;
    switch (webkit_script_dialog_get_dialog_type(dialog)) {
        case WEBKIT_SCRIPT_DIALOG_CONFIRM:
            webkit_script_dialog_confirm_set_confirmed(dialog, confirmed);
            break;
        case WEBKIT_SCRIPT_DIALOG_PROMPT:
            if (confirmed) {
                auto* field = GTK_ENTRY(g_object_get_data(G_OBJECT(box), kFieldKey));
                webkit_script_dialog_prompt_set_text(dialog, gtk_entry_get_text(field));
            }
            break;
        default:
            break;
    }
    webkit_script_dialog_close(dialog);
    gtk_widget_destroy(GTK_WIDGET(box));
}

const char* text_or_empty(const char* text) { return text ? text : ""; }

GtkWindow* window_of(WebKitWebView* view) {
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
    return gtk_widget_is_toplevel(top) ? GTK_WINDOW(top) : nullptr;
}

void open_box(WebKitWebView* view, WebKitScriptDialog* dialog, MessageDialog look) {
    GtkWidget* box = new_message_box(look, window_of(view));
    gtk_window_set_destroy_with_parent(GTK_WINDOW(box), TRUE);
    // The page's dialog is answered when the box is, later: the box holds it till then. A box
    // that goes unanswered (its window destroyed at exit) lets go of it, and WebKit closes it
    // unconfirmed.
    g_object_set_data_full(G_OBJECT(box), kPageDialogKey, webkit_script_dialog_ref(dialog),
                           GDestroyNotify(webkit_script_dialog_unref));
    GtkWidget* field = nullptr;
    if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_PROMPT) {
        field = gtk_entry_new();
        gtk_entry_set_text(GTK_ENTRY(field),
                           text_or_empty(webkit_script_dialog_prompt_get_default_text(dialog)));
        gtk_entry_set_activates_default(GTK_ENTRY(field), TRUE);  // Enter answers "确定"
        GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(box));
        gtk_container_add(GTK_CONTAINER(area), field);
        g_object_set_data(G_OBJECT(box), kFieldKey, field);
    }
    gtk_dialog_set_default_response(GTK_DIALOG(box), kConfirm);
    g_signal_connect(box, "response", G_CALLBACK(on_response), nullptr);
    gtk_widget_show_all(box);
    if (field) gtk_widget_grab_focus(field);
    gtk_window_present(GTK_WINDOW(box));
}

gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer data) {
    const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
    // Leaving a page asks with WebKit's own stay-or-leave box: the page never asks it.
    if (type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) return FALSE;
    // When the box cannot be made, WebKit's own asks instead: the page is waiting.
    return util::run_guarded_or("page dialog", FALSE, [&] {
        MessageDialog look;
        look.title = *static_cast<const std::string*>(data);
        look.message = text_or_empty(webkit_script_dialog_get_message(dialog));
        look.buttons = {"确定"};
        if (type != WEBKIT_SCRIPT_DIALOG_ALERT) look.buttons.push_back("取消");
        open_box(view, dialog, std::move(look));
        return TRUE;
    });
}

}  // namespace

void ask_page_dialogs_in_own_boxes(WebKitWebView* view, std::string title) {
    g_signal_connect_data(
        view, "script-dialog", G_CALLBACK(on_script_dialog), new std::string(std::move(title)),
        [](gpointer data, GClosure*) { delete static_cast<std::string*>(data); }, GConnectFlags(0));
}

}  // namespace quorin::shell::gtk
