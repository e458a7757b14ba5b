#include "display/x11/x11_monitors.h"

#include <cstdlib>

namespace velmora::display::x11 {

xcb_randr_get_monitors_cookie_t request_monitors(xcb_connection_t* connection, xcb_window_t root) {
    return xcb_randr_get_monitors(connection, root, 1);
}

std::vector<Monitor> read_monitors(xcb_connection_t* connection, xcb_randr_get_monitors_cookie_t cookie,
                                   const xcb_screen_t* screen, bool randr_usable) {
    std::vector<Monitor> monitors;
    if (randr_usable) {
        xcb_generic_error_t* error = nullptr;
        xcb_randr_get_monitors_reply_t* reply = xcb_randr_get_monitors_reply(connection, cookie, &error);
        std::free(error);
        if (reply != nullptr) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(reply); it.rem > 0;
                 xcb_randr_monitor_info_next(&it)) {
                const xcb_randr_monitor_info_t* info = it.data;
                const ScreenRect bounds{info->x, info->y, info->width, info->height};
                if (bounds.width <= 0 || bounds.height <= 0) continue;
                const Monitor monitor{bounds, bounds};
                if (info->primary)
                    monitors.insert(monitors.begin(), monitor);
                else
                    monitors.push_back(monitor);
            }
            std::free(reply);
        }
    } else if (cookie.sequence != 0) {
        xcb_discard_reply(connection, cookie.sequence);
    }
    if (monitors.empty()) {
        const ScreenRect whole{0, 0, screen->width_in_pixels, screen->height_in_pixels};
        monitors.push_back(Monitor{whole, whole});
    }
    return monitors;
}

}  // namespace velmora::display::x11
