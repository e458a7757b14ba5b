// The classic raised look shared by push buttons, caption boxes and menus:
// rectangles in system colours, the rings of a 3-D edge and the focus
// rectangle, each line as wide as the scale makes the platform's lines.
#pragma once

#include <windows.h>

namespace velmora::ui {

// Fills [left, right) x [top, bottom) with a system colour; nothing when empty.
inline void fill(HDC dc, int left, int top, int right, int bottom, int colour) {
    if (right <= left || bottom <= top) return;
    RECT r{left, top, right, bottom};
    FillRect(dc, &r, GetSysColorBrush(colour));
}

inline RECT deflated(const RECT& r, int by) { return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

// One ring of a 3-D edge, `width` pixels wide: `light` along the top and
// left, `dark` along the bottom and right, which own the corners they share
// with them.
inline void edge_ring(HDC dc, const RECT& r, int light, int dark, int width) {
    fill(dc, r.left, r.top, r.right - width, r.top + width, light);
    fill(dc, r.left, r.top, r.left + width, r.bottom - width, light);
    fill(dc, r.left, r.bottom - width, r.right, r.bottom, dark);
    fill(dc, r.right - width, r.top, r.right, r.bottom, dark);
}

// A frame of `width` pixels in one brush, inside the rectangle.
inline void frame(HDC dc, const RECT& r, HBRUSH brush, int width) {
    for (int i = 0; i < width; ++i) {
        const RECT ring = deflated(r, i);
        if (ring.right <= ring.left || ring.bottom <= ring.top) return;
        FrameRect(dc, &ring, brush);
    }
}

// The dotted focus rectangle, `width` pixels wide inside the rectangle: rings
// of the one-pixel one, which together make a checked band. Drawn twice it
// goes away again, as the one-pixel one does.
inline void focus_rect(HDC dc, const RECT& r, int width) {
    for (int i = 0; i < width; ++i) {
        const RECT ring = deflated(r, i);
        if (ring.right <= ring.left || ring.bottom <= ring.top) return;
        DrawFocusRect(dc, &ring);
    }
}

}  // namespace velmora::ui
