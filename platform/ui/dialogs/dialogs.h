// What the dialogs room offers the other rooms: the dialog class, the state
// of a modal run, access keys and the colour dialog's classes. Templates are read by dialogs/dialog_template.h,
// which this room also offers to the tests of the resource reader.
#pragma once

#include <windows.h>

#include <functional>

namespace velmora::ui {

// Registers the dialog class ("#32770") with the window manager.
void register_dialog_class();
// Whether EndDialog has been called for a dialog, and with what result.
bool dialog_ended(HWND dialog, INT_PTR& result);
// Presses the control that a key's access letter names, if the dialog has one.
bool handle_access_key(HWND dialog, const MSG& msg);

// Registers the child classes the colour dialog is built from.
void register_colour_dialog_classes();
// Sees each record handed to ChooseColorW, as the caller filled it, before
// the dialog runs; tests observe the call through it. Empty to stop.
using ChooseColorObserver = std::function<void(const CHOOSECOLORW&)>;
void set_choose_color_observer(ChooseColorObserver observer);

}  // namespace velmora::ui
