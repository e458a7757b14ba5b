// The frame that the platform draws around a window's client area, with the
// caption bar and its close box.
#pragma once

#include <windows.h>

namespace velmora::ui {

struct Insets {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct Window;

// At 96 dpi a one-pixel line for WS_BORDER, a three-pixel frame for a dialog
// frame, and an 18-pixel caption bar under WS_CAPTION; the lines widen and the
// caption grows with the scale.
Insets non_client_insets(DWORD style, DWORD ex_style, bool child, double scale);
// A window's own, at the scale of the monitor it is on.
Insets non_client_insets(const Window& w);

// Where a captioned window with a system menu has its close box, relative to
// the window's top-left corner: at the right end of the caption bar.
RECT close_box_rect(const Window& w);

// Draws the frame (and the caption's text and close box) of a window into its top-level surface.
void paint_non_client(HWND hwnd);

}  // namespace velmora::ui
