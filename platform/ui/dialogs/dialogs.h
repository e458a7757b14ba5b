// What the dialogs room offers the other rooms: the dialog class, the state
// of a modal run, access keys and the colour dialog's classes. Templates are read by dialogs/dialog_template.h,
// which this room also offers to the tests of the resource reader.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

#include "gdi/font_engine.h"
#include "ui/dialogs/dialog_template.h"

namespace velmora::ui {

// Registers the dialog class ("#32770") with the window manager.
void register_dialog_class();
// Whether EndDialog has been called for a dialog, and with what result.
bool dialog_ended(HWND dialog, INT_PTR& result);
// Presses the control that a key's access letter names, if the dialog has one.
bool handle_access_key(HWND dialog, const MSG& msg);

// The font a template with DS_SETFONT asks for, sized for a monitor's scale
// (96 x scale dpi): what a dialog made from it there draws its text with.
gdi::FontRequest dialog_font_request(const res::DialogTemplate& tpl, double scale);

// Whether the installed fonts show every caption of `language`: each text of
// its string tables and dialog templates has all its characters in the face
// that each of its dialogs draws with (the template's font, or the default
// GUI font). The faces are the ones the dialogs will open, so the check
// matches no font that the dialogs would not.
bool fonts_show_captions(std::uint16_t language);

// Registers the child classes the colour dialog is built from.
void register_colour_dialog_classes();
// Sees each record handed to ChooseColorW, as the caller filled it, before
// the dialog runs; tests observe the call through it. Empty to stop.
using ChooseColorObserver = std::function<void(const CHOOSECOLORW&)>;
void set_choose_color_observer(ChooseColorObserver observer);

}  // namespace velmora::ui
