// What the desktop says in the X resource database on the root window (as
// xrdb puts it there) that the display follows: the text resolution, and the
// pointer's theme and size.
#pragma once

#include <xcb/xcb.h>

#include <optional>
#include <string>

namespace velmora::display::x11 {

struct DesktopResources {
    std::optional<double> dpi;           // Xft.dpi, where it makes sense (24 to 960)
    std::optional<std::string> cursor_theme;  // Xcursor.theme
    std::optional<int> cursor_size;      // Xcursor.size, where positive
};

// Asks for the database; the answer is read with read_desktop_resources.
xcb_get_property_cookie_t ask_desktop_resources(xcb_connection_t* c, xcb_window_t root);
DesktopResources read_desktop_resources(xcb_connection_t* c, xcb_get_property_cookie_t cookie);

}  // namespace velmora::display::x11
