// The pointer's shape over the program's windows: the arrow of the user's
// cursor theme, at the size the desktop asks for or else at the scale.
#pragma once

#include <xcb/xcb.h>

#include <optional>
#include <string>

namespace velmora::display::x11 {

struct CursorRequest {
    std::optional<std::string> theme;  // none: the library's default theme
    int size = 24;                     // nominal size in pixels
};

// The theme and size for a desktop's resources: Xcursor.size where it is
// set, else 24 pixels times the scale.
CursorRequest cursor_request(const std::optional<std::string>& theme, std::optional<int> size, double scale);

// Loads the theme's "left_ptr" (xcb-util's cursor library; without the theme,
// the cursor font's arrow). XCB_CURSOR_NONE if there is none to be had. Reads
// a file and waits for the server's answers, so it is done once the first
// frame is out, not while the display opens.
xcb_cursor_t load_arrow_cursor(xcb_connection_t* c, const xcb_screen_t* screen, const CursorRequest& request);

}  // namespace velmora::display::x11
