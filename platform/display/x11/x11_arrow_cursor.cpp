#include "display/x11/x11_arrow_cursor.h"

#include <xcb/xcb_cursor.h>

#include <cmath>

namespace velmora::display::x11 {

CursorRequest cursor_request(const std::optional<std::string>& theme, std::optional<int> size, double scale) {
    CursorRequest request;
    request.theme = theme;
    request.size = size.value_or(static_cast<int>(std::lround(24.0 * scale)));
    return request;
}

// The cursor library reads the theme and size from the resource database of
// the root it is given and offers no call to set them; left to itself it
// guesses a size from Xft.dpi (dpi * 16 / 72), which is not 24 times the
// scale. Changing XCURSOR_SIZE in the environment, which it also reads, would
// race with threads reading the environment. So it is given a screen whose
// root is a window of our own, never shown, carrying just the theme and the
// size we ask for; the library uses that window only to read them and to say
// which screen its pictures are for. A user's XCURSOR_SIZE still wins.
xcb_cursor_t load_arrow_cursor(xcb_connection_t* c, const xcb_screen_t* screen, const CursorRequest& request) {
    const xcb_window_t carrier = xcb_generate_id(c);
    const std::uint32_t override_redirect = 1;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, carrier, screen->root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &override_redirect);
    std::string resources = "Xcursor.size:\t" + std::to_string(request.size) + "\n";
    if (request.theme) resources += "Xcursor.theme:\t" + *request.theme + "\n";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, carrier, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(resources.size()), resources.data());

    xcb_screen_t carried = *screen;
    carried.root = carrier;
    xcb_cursor_t cursor = XCB_CURSOR_NONE;
    xcb_cursor_context_t* context = nullptr;
    if (xcb_cursor_context_new(c, &carried, &context) >= 0) {
        cursor = xcb_cursor_load_cursor(context, "left_ptr");
        xcb_cursor_context_free(context);
    }
    xcb_destroy_window(c, carrier);
    return cursor;
}

}  // namespace velmora::display::x11
