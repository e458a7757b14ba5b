// What the dialogs room offers the other rooms: the dialog class and the
// state of a modal run. Templates are read by dialogs/dialog_template.h,
// which this room also offers to the tests of the resource reader.
#pragma once

#include <windows.h>

namespace velmora::ui {

// Registers the dialog class ("#32770") with the window manager.
void register_dialog_class();
// Whether EndDialog has been called for a dialog, and with what result.
bool dialog_ended(HWND dialog, INT_PTR& result);

}  // namespace velmora::ui
