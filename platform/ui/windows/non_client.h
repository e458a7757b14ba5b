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

constexpr int kCaptionHeight = 18;

struct Window;

// A one-pixel line for WS_BORDER, a three-pixel frame for a dialog frame, and
// a caption bar under WS_CAPTION.
Insets non_client_insets(DWORD style, DWORD ex_style, bool child);

// Where a captioned window with a system menu has its close box, relative to
// the window's top-left corner: at the right end of the caption bar.
RECT close_box_rect(const Window& w);

// Draws the frame (and the caption's text and close box) of a window into its top-level surface.
void paint_non_client(HWND hwnd);

}  // namespace velmora::ui
