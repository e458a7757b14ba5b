// Bringing the user-interface layer up and down, and its hooks.
#include "ui/ui.h"

#include "ui/controls/controls.h"
#include "ui/dialogs/dialogs.h"
#include "ui/menus/menus.h"
#include "ui/windows/window_manager.h"

namespace velmora::ui {

void start(display::Display& display) {
    stop();
    create_window_manager(display);
    register_dialog_class();
    register_button_class();
    register_static_class();
    register_edit_class();
    register_colour_dialog_classes();
    register_menu_class();
}

void stop() {
    if (!wm_running()) return;
    // Whatever the program left behind goes with the platform.
    for (HWND hwnd : wm().top_level_windows()) DestroyWindow(hwnd);
    destroy_window_manager();
}

bool running() { return wm_running(); }

void set_creation_hook(CreationHook hook) { wm().creation_hook = std::move(hook); }

void set_trace(TraceHook hook) { wm().trace = std::move(hook); }

std::vector<HWND> top_level_windows() { return wm().top_level_windows(); }

gdi::Surface* top_level_surface(HWND hwnd) {
    Window* w = wm().find(hwnd);
    return (w && !w->parent) ? &w->surface : nullptr;
}

}  // namespace velmora::ui
