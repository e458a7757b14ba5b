// The screen's monitors: RandR's monitors (1.5), else Xinerama's screens,
// else the whole screen as one; and each monitor's work area, from what the
// window manager reports. The choice itself is plain data in, data out.
#pragma once

#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>
#include <xcb/xinerama.h>

#include <optional>
#include <vector>

#include "display/display.h"

namespace velmora::display::x11 {

// Which monitors the server told of, the primary first: RandR's where it
// gave any, else Xinerama's screens (the first is the primary), else the
// whole screen. Monitors of no area are left out. Work areas are the bounds.
std::vector<Monitor> choose_monitors(const std::vector<Monitor>& randr, const std::vector<ScreenRect>& xinerama,
                                     const ScreenRect& whole_screen);

// Each monitor's work area: the part of it inside the desktop's work area
// (the window manager's _NET_WORKAREA), or the whole monitor where there is
// no such area or it misses the monitor altogether.
void apply_work_area(std::vector<Monitor>& monitors, const std::optional<ScreenRect>& desktop_work_area);

// The desktop's work area for the current desktop from the answers to
// _NET_WORKAREA and _NET_CURRENT_DESKTOP; nothing if the window manager sets none.
std::optional<ScreenRect> read_work_area(xcb_ewmh_connection_t* ewmh, xcb_get_property_cookie_t work_area,
                                         xcb_get_property_cookie_t current_desktop);

// The questions, sent without waiting; the answers, awaited.
xcb_randr_get_monitors_cookie_t request_monitors(xcb_connection_t* connection, xcb_window_t root);
std::vector<Monitor> read_randr_monitors(xcb_connection_t* connection, xcb_randr_get_monitors_cookie_t cookie);
std::vector<ScreenRect> read_xinerama_screens(xcb_connection_t* connection,
                                              xcb_xinerama_query_screens_cookie_t cookie);

}  // namespace velmora::display::x11
