// quorin-e2e-dialog-buttons: prints the labels of the buttons of every open dialog, one a line,
// as the accessibility bus tells them (the program runs with its accessibility bridge on). Prints
// nothing while no dialog is open.
#include <atspi/atspi.h>

#include <cstdio>

namespace {

bool is_dialog(AtspiRole role) {
    return role == ATSPI_ROLE_ALERT || role == ATSPI_ROLE_DIALOG || role == ATSPI_ROLE_FILE_CHOOSER;
}

void print_buttons(AtspiAccessible* node) {
    if (atspi_accessible_get_role(node, nullptr) == ATSPI_ROLE_PUSH_BUTTON) {
        gchar* name = atspi_accessible_get_name(node, nullptr);
        if (name != nullptr) std::printf("%s\n", name);
        g_free(name);
    }
    const gint children = atspi_accessible_get_child_count(node, nullptr);
    for (gint i = 0; i < children; ++i) {
        AtspiAccessible* child = atspi_accessible_get_child_at_index(node, i, nullptr);
        if (child == nullptr) continue;
        print_buttons(child);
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
            if (is_dialog(atspi_accessible_get_role(window, nullptr))) print_buttons(window);
            g_object_unref(window);
        }
        g_object_unref(program);
    }
    g_object_unref(desktop);
    std::fflush(stdout);
    return 0;
}
