// The screen's monitors from RandR, the primary first; the whole screen as
// one monitor where RandR cannot tell (no RandR 1.5, or no monitor active).
#pragma once

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <vector>

#include "display/display.h"

namespace velmora::display::x11 {

// Sends the request whose answer read_monitors takes; nothing is awaited.
xcb_randr_get_monitors_cookie_t request_monitors(xcb_connection_t* connection, xcb_window_t root);

// Waits for the answer to `cookie` and turns it into monitors; `screen` is
// the fallback. RandR's absence is not an error: the cookie's error is dropped.
std::vector<Monitor> read_monitors(xcb_connection_t* connection, xcb_randr_get_monitors_cookie_t cookie,
                                   const xcb_screen_t* screen, bool randr_usable);

}  // namespace velmora::display::x11
