// quorin-e2e-dialog-parts: prints the shown parts of every open dialog that a test looks at,
// one a line, as the accessibility bus tells them (the program runs with its accessibility
// bridge on): the dialog's name (GTK names a message box by its kind: "Warning"), a tab, the
// part's kind ("button", "icon", "text" or "field"), a tab, and its name (a button's label, an
// icon's description, a text's or a field's content); an icon's name is followed by a tab and
// its size as drawn ("48x48"). Prints nothing while no dialog is open.
#include <atspi/atspi.h>

#include <cstdio>
#include <string>

namespace {

bool is_dialog(AtspiRole role) {
    return role == ATSPI_ROLE_ALERT || role == ATSPI_ROLE_DIALOG || role == ATSPI_ROLE_FILE_CHOOSER;
}

std::string owned(gchar* text) {
    std::string result = text ? text : "";
    g_free(text);
    return result;
}

// The whole text of a label or a field.
std::string text_of(AtspiAccessible* node) {
    AtspiText* text = atspi_accessible_get_text_iface(node);
    if (text == nullptr) return owned(atspi_accessible_get_name(node, nullptr));
    const gint length = atspi_text_get_character_count(text, nullptr);
    std::string result = owned(atspi_text_get_text(text, 0, length, nullptr));
    g_object_unref(text);
    return result;
}

std::string size_of(AtspiAccessible* node) {
    AtspiImage* image = atspi_accessible_get_image_iface(node);
    if (image == nullptr) return "no image";
    AtspiPoint* size = atspi_image_get_image_size(image, nullptr);
    std::string result = size ? std::to_string(size->x) + "x" + std::to_string(size->y) : "?";
    g_free(size);
    g_object_unref(image);
    return result;
}

bool is_shown(AtspiAccessible* node) {
    AtspiStateSet* states = atspi_accessible_get_state_set(node);
    const bool shown = atspi_state_set_contains(states, ATSPI_STATE_SHOWING);
    g_object_unref(states);
    return shown;
}

void print_parts(const std::string& dialog, AtspiAccessible* node) {
    if (!is_shown(node)) return;  // such as a message box's empty second text
    const AtspiRole role = atspi_accessible_get_role(node, nullptr);
    const std::string name = owned(atspi_accessible_get_name(node, nullptr));
    if (role == ATSPI_ROLE_PUSH_BUTTON) {
        std::printf("%s\tbutton\t%s\n", dialog.c_str(), name.c_str());
    } else if (role == ATSPI_ROLE_ICON || role == ATSPI_ROLE_IMAGE) {
        std::printf("%s\ticon\t%s\t%s\n", dialog.c_str(), name.c_str(), size_of(node).c_str());
    } else if (role == ATSPI_ROLE_LABEL) {
        std::printf("%s\ttext\t%s\n", dialog.c_str(), text_of(node).c_str());
    } else if (role == ATSPI_ROLE_TEXT || role == ATSPI_ROLE_ENTRY) {
        std::printf("%s\tfield\t%s\n", dialog.c_str(), text_of(node).c_str());
    }
    const gint children = atspi_accessible_get_child_count(node, nullptr);
    for (gint i = 0; i < children; ++i) {
        AtspiAccessible* child = atspi_accessible_get_child_at_index(node, i, nullptr);
        if (child == nullptr) continue;
        print_parts(dialog, child);
        g_object_unref(child);
    }
}

}  // namespace

int main() {
    if (atspi_init() < 0) {
        std::fprintf(stderr, "cannot reach the accessibility bus\n");
        return 1;
    }
    AtspiAccessible* desktop = atspi_get_desktop(0);
    const gint programs = atspi_accessible_get_child_count(desktop, nullptr);
    for (gint p = 0; p < programs; ++p) {
        AtspiAccessible* program = atspi_accessible_get_child_at_index(desktop, p, nullptr);
        if (program == nullptr) continue;
        const gint windows = atspi_accessible_get_child_count(program, nullptr);
        for (gint w = 0; w < windows; ++w) {
            AtspiAccessible* window = atspi_accessible_get_child_at_index(program, w, nullptr);
            if (window == nullptr) continue;
            if (is_dialog(atspi_accessible_get_role(window, nullptr))) {
                print_parts(owned(atspi_accessible_get_name(window, nullptr)), window);
            }
            g_object_unref(window);
        }
        g_object_unref(program);
    }
    g_object_unref(desktop);
    std::fflush(stdout);
    return 0;
}
