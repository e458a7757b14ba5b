// The frame that the platform draws around a window's client area.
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

// A one-pixel line for WS_BORDER, a three-pixel frame for a dialog frame, and
// a caption bar under WS_CAPTION.
Insets non_client_insets(DWORD style, DWORD ex_style, bool child);

// Draws the frame (and the caption text) of a window into its top-level surface.
void paint_non_client(HWND hwnd);

}  // namespace velmora::ui
