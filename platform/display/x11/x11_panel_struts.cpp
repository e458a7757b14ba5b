/*
 * Works out the part of an X screen that panels leave free, from the edge reservations published
 * on their windows. It gathers candidates from the top two levels of the window tree, asks about
 * each one, then keeps the largest reservation for each edge. Requests go out in batches before
 * their replies are awaited, so the wait does not grow by a round trip for each window. An empty
 * result means that no shown window reserves anything.
 */
#include "display/x11/x11_panel_struts.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace velmora::display::x11 {

namespace {

struct Edges {
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    std::uint32_t top = 0;
    std::uint32_t bottom = 0;
    bool none() const { return left == 0 && right == 0 && top == 0 && bottom == 0; }
};

struct Asked {
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_property_cookie_t partial;
    xcb_get_property_cookie_t plain;
};

}  // namespace

std::optional<ScreenRect> work_area_from_struts(xcb_ewmh_connection_t* ewmh, xcb_window_t root,
                                                const ScreenRect& screen) {
    xcb_connection_t* c = ewmh->connection;
    // Panels are the root's children, or, where the manager frames them too,
    // the children of its frames.
    std::vector<xcb_window_t> windows;
    // A window destroyed since it was listed gives a null reply and simply adds nothing.
    const auto children_of = [c](xcb_query_tree_cookie_t cookie, std::vector<xcb_window_t>& into) {
        if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, cookie, nullptr)) {
            const xcb_window_t* children = xcb_query_tree_children(tree);
            into.insert(into.end(), children, children + xcb_query_tree_children_length(tree));
            std::free(tree);
        }
    };
    children_of(xcb_query_tree(c, root), windows);
    std::vector<xcb_query_tree_cookie_t> frames;
    frames.reserve(windows.size());
    for (const xcb_window_t window : windows) frames.push_back(xcb_query_tree(c, window));
    // Appending to windows is safe here because the loop walks the cookies, not the list that
    // grows.
    for (const auto& frame : frames) children_of(frame, windows);
    // A window reparented between the queries can be listed at both levels; sorting brings the
    // duplicates together for unique.
    std::sort(windows.begin(), windows.end());
    windows.erase(std::unique(windows.begin(), windows.end()), windows.end());
    std::vector<Asked> asked;
    asked.reserve(windows.size());
    for (const xcb_window_t window : windows)
        asked.push_back({xcb_get_window_attributes(c, window), xcb_ewmh_get_wm_strut_partial(ewmh, window),
                         xcb_ewmh_get_wm_strut(ewmh, window)});
    Edges reserved;
    for (const Asked& a : asked) {
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(c, a.attributes, nullptr);
        // A panel that a manager hides behind a full-screen window (its frame
        // unmapped, the panel itself still mapped) still reserves its edge.
        const bool shown = attributes != nullptr && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
        std::free(attributes);
        Edges edges;
        xcb_ewmh_wm_strut_partial_t partial{};
        xcb_ewmh_get_extents_reply_t plain{};
        if (xcb_ewmh_get_wm_strut_partial_reply(ewmh, a.partial, &partial, nullptr) != 0)
            edges = {partial.left, partial.right, partial.top, partial.bottom};
        // The older property counts where the newer one says nothing.
        const bool has_plain = xcb_ewmh_get_wm_strut_reply(ewmh, a.plain, &plain, nullptr) != 0;
        if (has_plain && edges.none()) edges = {plain.left, plain.right, plain.top, plain.bottom};
        // Skipped only now, so that all three replies are collected for hidden windows too.
        if (!shown) continue;
        // Reservations are measured from the screen's edge, so they overlap rather than add up:
        // top panels of 30 and 24 reserve 30.
        reserved.left = std::max(reserved.left, edges.left);
        reserved.right = std::max(reserved.right, edges.right);
        reserved.top = std::max(reserved.top, edges.top);
        reserved.bottom = std::max(reserved.bottom, edges.bottom);
    }
    if (reserved.none()) return std::nullopt;
    // No edge takes more than half the screen, whatever a panel claims.
    const auto limit = [](std::uint32_t edge, int length) {
        // Compared unsigned, so a huge claim cannot turn negative in the cast. With a height of
        // 1080, a claim of 2000 becomes 540; two opposite edges at their limit leave zero or one
        // pixel, never a negative size.
        return static_cast<int>(std::min<std::uint32_t>(edge, static_cast<std::uint32_t>(length / 2)));
    };
    const int left = limit(reserved.left, screen.width);
    const int right = limit(reserved.right, screen.width);
    const int top = limit(reserved.top, screen.height);
    const int bottom = limit(reserved.bottom, screen.height);
    return ScreenRect{screen.x + left, screen.y + top, screen.width - left - right, screen.height - top - bottom};
}

}  // namespace velmora::display::x11
