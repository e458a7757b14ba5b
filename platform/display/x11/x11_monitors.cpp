/*
 * Turns what RandR, Xinerama and the window manager report into the list of monitors and their
 * work areas. The readers block for their replies and give an empty result on failure, which lets
 * choose_monitors fall back to the next source. apply_work_area then runs on the chosen list. No
 * state is kept here between calls.
 */
#include "display/x11/x11_monitors.h"

#include <algorithm>
#include <cstdlib>

namespace velmora::display::x11 {

namespace {

// Sums are taken in long long, since x + width could overflow an int. Rectangles that merely touch
// do not intersect: a monitor ending at 1920 and an area starting there give nothing.
std::optional<ScreenRect> intersect(const ScreenRect& a, const ScreenRect& b) {
    const long long left = std::max<long long>(a.x, b.x);
    const long long top = std::max<long long>(a.y, b.y);
    const long long right = std::min<long long>(static_cast<long long>(a.x) + a.width, static_cast<long long>(b.x) + b.width);
    const long long bottom =
        std::min<long long>(static_cast<long long>(a.y) + a.height, static_cast<long long>(b.y) + b.height);
    if (right <= left || bottom <= top) return std::nullopt;
    return ScreenRect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                      static_cast<int>(bottom - top)};
}

}  // namespace

// The first source with a usable rectangle wins outright; sources are never mixed. Empty
// rectangles are dropped, order is kept, and the whole screen stands in when nothing is left, so
// the result always has an entry.
std::vector<Monitor> choose_monitors(const std::vector<Monitor>& randr, const std::vector<ScreenRect>& xinerama,
                                     const ScreenRect& whole_screen) {
    std::vector<Monitor> chosen;
    for (const Monitor& monitor : randr)
        if (monitor.bounds.width > 0 && monitor.bounds.height > 0) chosen.push_back(Monitor{monitor.bounds, monitor.bounds});
    if (chosen.empty())
        for (const ScreenRect& screen : xinerama)
            if (screen.width > 0 && screen.height > 0) chosen.push_back(Monitor{screen, screen});
    if (chosen.empty()) chosen.push_back(Monitor{whole_screen, whole_screen});
    return chosen;
}

// One rectangle covers the whole desktop, so each monitor gets its own part: an area of 3840x1050
// at 0,30 gives a 1920x1080 monitor at 1920,0 the work area 1920x1050 at 1920,30. A monitor
// outside the area keeps its full bounds.
void apply_work_area(std::vector<Monitor>& monitors, const std::optional<ScreenRect>& desktop_work_area) {
    for (Monitor& monitor : monitors) {
        const auto inside = desktop_work_area ? intersect(monitor.bounds, *desktop_work_area) : std::nullopt;
        monitor.work_area = inside.value_or(monitor.bounds);
    }
}

std::optional<ScreenRect> read_work_area(xcb_ewmh_connection_t* ewmh, xcb_get_property_cookie_t work_area,
                                         xcb_get_property_cookie_t current_desktop) {
    std::uint32_t desktop = 0;
    // A window manager that does not tell the current desktop is treated as being on the first.
    if (xcb_ewmh_get_current_desktop_reply(ewmh, current_desktop, &desktop, nullptr) == 0) desktop = 0;
    xcb_ewmh_get_workarea_reply_t areas{};
    if (xcb_ewmh_get_workarea_reply(ewmh, work_area, &areas, nullptr) == 0) return std::nullopt;
    std::optional<ScreenRect> area;
    if (areas.workarea_len > 0) {
        // There may be fewer areas than desktops: desktop 2 with a single area listed uses entry
        // 0.
        const xcb_ewmh_geometry_t& g = areas.workarea[desktop < areas.workarea_len ? desktop : 0];
        if (g.width > 0 && g.height > 0)
            area = ScreenRect{static_cast<int>(g.x), static_cast<int>(g.y), static_cast<int>(g.width),
                              static_cast<int>(g.height)};
    }
    // The areas lie inside the reply this frees, so the rectangle is copied out first.
    xcb_ewmh_get_workarea_reply_wipe(&areas);
    return area;
}

xcb_randr_get_monitors_cookie_t request_monitors(xcb_connection_t* connection, xcb_window_t root) {
    // The 1 asks for active monitors only.
    return xcb_randr_get_monitors(connection, root, 1);
}

std::vector<Monitor> read_randr_monitors(xcb_connection_t* connection, xcb_randr_get_monitors_cookie_t cookie) {
    std::vector<Monitor> monitors;
    xcb_generic_error_t* error = nullptr;
    xcb_randr_get_monitors_reply_t* reply = xcb_randr_get_monitors_reply(connection, cookie, &error);
    // The error is ours to free, and is null when the request succeeded.
    std::free(error);
    if (reply == nullptr) return monitors;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply); it.rem > 0; xcb_randr_monitor_info_next(&it)) {
        const xcb_randr_monitor_info_t* info = it.data;
        const ScreenRect bounds{info->x, info->y, info->width, info->height};
        // The primary monitor goes to the front and the others keep the server's order: A, B
        // (primary), C becomes B, A, C.
        if (info->primary)
            monitors.insert(monitors.begin(), Monitor{bounds, bounds});
        else
            monitors.push_back(Monitor{bounds, bounds});
    }
    std::free(reply);
    return monitors;
}

std::vector<ScreenRect> read_xinerama_screens(xcb_connection_t* connection,
                                              xcb_xinerama_query_screens_cookie_t cookie) {
    std::vector<ScreenRect> screens;
    xcb_generic_error_t* error = nullptr;
    xcb_xinerama_query_screens_reply_t* reply = xcb_xinerama_query_screens_reply(connection, cookie, &error);
    std::free(error);
    if (reply == nullptr) return screens;
    // This points into the reply, which must outlive the loop.
    const xcb_xinerama_screen_info_t* info = xcb_xinerama_query_screens_screen_info(reply);
    for (int i = 0; i < xcb_xinerama_query_screens_screen_info_length(reply); ++i)
        screens.push_back(ScreenRect{info[i].x_org, info[i].y_org, info[i].width, info[i].height});
    std::free(reply);
    return screens;
}

}  // namespace velmora::display::x11
