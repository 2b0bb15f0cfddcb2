/*
 * Asks the user questions in GTK dialogs on behalf of worker threads. The worker creates a
 * promise, posts the opening of the dialog to the main loop and blocks on the future; the signal
 * handlers of the dialog fulfil the promise from the main loop. Calls made on the main loop itself
 * are refused, since they would block the thread that has to answer. Open message boxes are also
 * kept in a list, so that closing them all releases their waiting workers.
 */
#include "shell/gtk/dialogs.hpp"

#include <gtk/gtk.h>

#include <future>
#include <memory>
#include <mutex>

#include "shell/gtk/message_box.hpp"
#include "util/guarded.hpp"

namespace quorin::shell::gtk {

namespace {

// One open message box: answered once, by a button, by dismissal or by its destruction.
struct PendingAnswer {
    std::promise<int> promise;
    // A promise throws when it is set twice, yet a clicked button leads to two answers: its index,
    // then the -1 of the destruction that follows. The flag lets the first through and drops the
    // rest.
    std::once_flag once;
    void answer(int value) {
        std::call_once(once, [&] { promise.set_value(value); });
    }
};

constexpr const char* kAnswerKey = "quorin-answer";

// Boxes still open, so that an exit can answer them (main loop only).
std::vector<GtkWidget*>& open_boxes() {
    // No lock guards this list, so touching it from a worker thread would be a data race.
    static std::vector<GtkWidget*> boxes;
    return boxes;
}

// Works only for boxes made by `open_box`, which attaches the answer under this key; on another
// widget the lookup gives null and the dereference crashes.
PendingAnswer& answer_of(GtkWidget* box) {
    return **static_cast<std::shared_ptr<PendingAnswer>*>(
        g_object_get_data(G_OBJECT(box), kAnswerKey));
}

void open_box(const MessageDialog& dialog, std::shared_ptr<PendingAnswer> pending) {
    GtkWidget* box = new_message_box(dialog);
    // The box owns this heap copy of the shared pointer. It is freed with the box's object data,
    // after the "destroy" handler has had its chance to read it.
    g_object_set_data_full(
        G_OBJECT(box), kAnswerKey, new std::shared_ptr<PendingAnswer>(std::move(pending)),
        [](gpointer data) { delete static_cast<std::shared_ptr<PendingAnswer>*>(data); });
    // A button gives its index; GTK_RESPONSE_DELETE_EVENT and the like are negative: -1.
    g_signal_connect(box, "response", G_CALLBACK(+[](GtkDialog* self, int response, gpointer) {
                         util::run_guarded("message box", [&] {
                             answer_of(GTK_WIDGET(self)).answer(response >= 0 ? response : -1);
                         });
                         // Destroying runs the "destroy" handler below at once. With button 1
                         // clicked, 1 has already been answered and the handler's -1 is ignored.
                         gtk_widget_destroy(GTK_WIDGET(self));
                     }),
                     nullptr);
    g_signal_connect(box, "destroy", G_CALLBACK(+[](GtkWidget* self, gpointer) {
                         util::run_guarded("message box", [&] { answer_of(self).answer(-1); });
                         // The pointer must leave the list here, or `close_all` would later
                         // destroy a widget that is gone.
                         std::erase(open_boxes(), self);
                     }),
                     nullptr);
    open_boxes().push_back(box);
    gtk_widget_show_all(box);
    gtk_window_present(GTK_WINDOW(box));
}

GtkFileChooserAction chooser_action(FileDialog::Mode mode) {
    switch (mode) {
        case FileDialog::Mode::OpenFolder:
            return GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
        case FileDialog::Mode::SaveFile:
            return GTK_FILE_CHOOSER_ACTION_SAVE;
        case FileDialog::Mode::OpenFile:
            break;
    }
    return GTK_FILE_CHOOSER_ACTION_OPEN;
}

using PickAnswer = std::optional<std::vector<std::string>>;

// Unlike a message box, the picker answers through a plain promise, as its response handler is the
// one place that sets it.
void open_picker(const FileDialog& dialog, std::shared_ptr<std::promise<PickAnswer>> pending) {
    const bool save = dialog.mode == FileDialog::Mode::SaveFile;
    GtkFileChooserNative* chooser =
        gtk_file_chooser_native_new(dialog.title.empty() ? nullptr : dialog.title.c_str(), nullptr,
                                    chooser_action(dialog.mode), save ? "保存" : "选择", "取消");
    GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
    // Saving names one target, so a request for several files is ignored in that mode.
    gtk_file_chooser_set_select_multiple(files, dialog.multiple && !save);
    if (!dialog.default_path.empty()) {
        // A save path is taken as a file name even if no such file exists yet. When opening, only
        // an existing regular file is preselected; any other path is used as the folder to start
        // in.
        if (save || g_file_test(dialog.default_path.c_str(), G_FILE_TEST_IS_REGULAR)) {
            gtk_file_chooser_set_filename(files, dialog.default_path.c_str());
        } else {
            gtk_file_chooser_set_current_folder(files, dialog.default_path.c_str());
        }
    }
    for (const auto& filter : dialog.filters) {
        GtkFileFilter* file_filter = gtk_file_filter_new();
        gtk_file_filter_set_name(file_filter, filter.name.c_str());
        for (const auto& extension : filter.extensions) {
            // Extensions come without a dot: "txt" becomes the pattern "*.txt".
            gtk_file_filter_add_pattern(file_filter, ("*." + extension).c_str());
        }
        gtk_file_chooser_add_filter(files, file_filter);
    }
    // A signal handler's data is a raw pointer, so the shared promise travels in a heap holder
    // that the response handler deletes.
    auto* holder = new std::shared_ptr<std::promise<PickAnswer>>(std::move(pending));
    g_signal_connect(
        chooser, "response", G_CALLBACK(+[](GtkNativeDialog* self, int response, gpointer data) {
            auto* promise = static_cast<std::shared_ptr<std::promise<PickAnswer>>*>(data);
            util::run_guarded("folder picker", [&] {
                // Stays empty unless the user accepts, which the caller reads as cancelled.
                PickAnswer answer;
                if (response == GTK_RESPONSE_ACCEPT) {
                    std::vector<std::string> paths;
                    GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(self));
                    for (GSList* it = names; it; it = it->next) {
                        paths.emplace_back(static_cast<char*>(it->data));
                    }
                    // GTK hands over both the list and its strings; the paths were copied above.
                    g_slist_free_full(names, g_free);
                    answer = std::move(paths);
                }
                (*promise)->set_value(std::move(answer));
            });
            delete promise;
            // Drops the reference taken at creation; no parent window or container holds the
            // native chooser for us.
            g_object_unref(self);
        }),
        holder);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

}  // namespace

int Dialogs::ask(const MessageDialog& dialog) {
    if (loop_.on_main_thread()) return -1;  // waiting here would stop the very loop that answers
    auto pending = std::make_shared<PendingAnswer>();
    std::future<int> answer = pending->promise.get_future();
    // The dialog is copied into the work, which may run later on another thread. If the loop
    // refuses it, no box will ever answer, so return instead of waiting.
    if (!loop_.dispatch([dialog, pending] { open_box(dialog, pending); })) return -1;
    return answer.get();
}

// Being on the main loop or refused by it is an error here, distinct from the empty value of a
// cancelled picker; `ask` folds such cases into -1.
Result<std::optional<std::vector<std::string>>> Dialogs::pick(const FileDialog& dialog) {
    if (loop_.on_main_thread()) return fail("a file dialog cannot wait on the main loop");
    auto pending = std::make_shared<std::promise<PickAnswer>>();
    std::future<PickAnswer> answer = pending->get_future();
    if (auto posted = loop_.dispatch([dialog, pending] { open_picker(dialog, pending); });
        !posted) {
        return fail(posted.error());
    }
    return answer.get();
}

void Dialogs::close_all() {
    const auto boxes = open_boxes();  // destroying a box removes it from the list
    // Each destruction runs the box's "destroy" handler, which answers -1 and wakes the worker
    // blocked in `ask`.
    for (GtkWidget* box : boxes) gtk_widget_destroy(box);
}

}  // namespace quorin::shell::gtk
