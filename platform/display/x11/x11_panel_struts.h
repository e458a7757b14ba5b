// Where a window manager publishes no work area (_NET_WORKAREA), the panels
// still say what they keep for themselves: each mapped top-level window's
// strut (_NET_WM_STRUT_PARTIAL, else _NET_WM_STRUT) reserves an edge of the
// screen. Asked in three rounds, whatever the number of windows.
#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <optional>

#include "display/display.h"

namespace velmora::display::x11 {

// The screen less every edge a shown panel reserves; nothing when no panel
// reserves any.
std::optional<ScreenRect> work_area_from_struts(xcb_ewmh_connection_t* ewmh, xcb_window_t root,
                                                const ScreenRect& screen);

}  // namespace velmora::display::x11
