// Bringing the user-interface layer up and down, and its hooks.
#include "ui/ui.h"

#include <errno.h>

#include <cstdio>

#include "ui/controls/controls.h"
#include "ui/dialogs/dialogs.h"
#include "ui/menus/menus.h"
#include "ui/resources/resources.h"
#include "ui/windows/window_manager.h"

namespace velmora::ui {

namespace {

// Captions that no installed face can show would be empty boxes: the
// language is passed over for English, and the user is told why in one line.
// Only a language other than English is checked, so an English start
// matches no font here; a checked one matches the faces its dialogs open
// next anyway.
void pass_over_language_without_fonts() {
    clear_passed_over_languages();
    const std::uint16_t language = ui_language();
    if (language == res::kLangEnglishUS || fonts_show_captions(language)) return;
    pass_over_language(language);
    std::fprintf(stderr,
                 "%s: no installed font can show the %s captions, so they are in English"
                 " (fonts-ipafont-gothic or fonts-noto-cjk has them)\n",
                 program_invocation_short_name, (language & 0x3FF) == 0x11 ? "Japanese" : "translated");
}

}  // namespace

void start(display::Display& display) {
    stop();
    create_window_manager(display);
    register_dialog_class();
    register_button_class();
    register_static_class();
    register_edit_class();
    register_colour_dialog_classes();
    register_menu_class();
    pass_over_language_without_fonts();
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
