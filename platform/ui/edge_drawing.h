// The classic raised look shared by push buttons, caption boxes and menus:
// rectangles in system colours and the rings of a 3-D edge.
#pragma once

#include <windows.h>

namespace velmora::ui {

// Fills [left, right) x [top, bottom) with a system colour; nothing when empty.
inline void fill(HDC dc, int left, int top, int right, int bottom, int colour) {
    if (right <= left || bottom <= top) return;
    RECT r{left, top, right, bottom};
    FillRect(dc, &r, GetSysColorBrush(colour));
}

// One ring of a 3-D edge: `light` along the top and left, `dark` along the
// bottom and right, which own the corners they share with them.
inline void edge_ring(HDC dc, const RECT& r, int light, int dark) {
    fill(dc, r.left, r.top, r.right - 1, r.top + 1, light);
    fill(dc, r.left, r.top, r.left + 1, r.bottom - 1, light);
    fill(dc, r.left, r.bottom - 1, r.right, r.bottom, dark);
    fill(dc, r.right - 1, r.top, r.right, r.bottom, dark);
}

}  // namespace velmora::ui
