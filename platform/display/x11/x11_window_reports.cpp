// What a window really is: the place, size and state that the server and the
// window manager give it, whatever the program asked for. A manager may keep
// a window out of a panel, tile it, maximise it by itself or decorate it; the
// platform hears of each such change as a Configured event and follows it.
#include <xcb/xcb_ewmh.h>

#include <algorithm>
#include <cstdlib>

#include "display/x11/x11_display.h"

namespace velmora::display::x11 {

namespace {

// Sequence numbers count the requests the server has taken from us; an event
// carries the number of the last one it had taken when it was sent.
bool before(std::uint32_t sequence, std::uint32_t request) {
    return static_cast<std::int32_t>(sequence - request) < 0;
}

}  // namespace

bool X11Display::fills_a_monitor(const ScreenRect& rect) const {
    return std::any_of(layout_.begin(), layout_.end(), [&rect](const Monitor& m) { return m.bounds == rect; });
}

// A real ConfigureNotify gives the place against the parent; once a manager
// reparented the window into its frame, the place on the root is asked when
// it is reported. A synthetic one, which managers send when they move the
// frame (ICCCM 4.1.5), gives the place on the root.
std::optional<Event> X11Display::follow_configure(const xcb_configure_notify_event_t* notice, std::uint32_t sequence) {
    WindowRecord* record = find(notice->window);
    if (record == nullptr || record->kind == WindowKind::Popup || notice->event != notice->window) return std::nullopt;
    const bool synthetic = (notice->response_type & 0x80) != 0;
    record->actual.width = notice->width;
    record->actual.height = notice->height;
    if (synthetic || record->parent == XCB_NONE || record->parent == connection_->screen()->root) {
        record->actual.x = notice->x;
        record->actual.y = notice->y;
        record->actual_place_known = true;
    } else {
        record->actual_place_known = false;
    }
    return report_if_changed(notice->window, *record, sequence);
}

std::optional<Event> X11Display::follow_reparent(const xcb_reparent_notify_event_t* notice, std::uint32_t sequence) {
    WindowRecord* record = find(notice->window);
    if (record == nullptr || record->kind == WindowKind::Popup || notice->event != notice->window) return std::nullopt;
    record->parent = notice->parent;
    const bool on_root = notice->parent == connection_->screen()->root;
    if (on_root) {
        record->actual.x = notice->x;
        record->actual.y = notice->y;
    }
    record->actual_place_known = on_root;
    return report_if_changed(notice->window, *record, sequence);
}

// _NET_WM_STATE is the manager's word on the state (EWMH): full screen, or
// maximised both ways (a manager may add that to a full-screen window).
std::optional<Event> X11Display::follow_net_wm_state(xcb_window_t window, std::uint32_t sequence) {
    WindowRecord* record = find(window);
    if (record == nullptr || record->kind == WindowKind::Popup || !ewmh_ready_) return std::nullopt;
    xcb_ewmh_get_atoms_reply_t atoms{};
    bool fullscreen = false;
    bool vertical = false;
    bool horizontal = false;
    if (xcb_ewmh_get_wm_state_reply(&ewmh_, xcb_ewmh_get_wm_state(&ewmh_, window), &atoms, nullptr) != 0) {
        for (std::uint32_t i = 0; i < atoms.atoms_len; ++i) {
            fullscreen = fullscreen || atoms.atoms[i] == ewmh_._NET_WM_STATE_FULLSCREEN;
            vertical = vertical || atoms.atoms[i] == ewmh_._NET_WM_STATE_MAXIMIZED_VERT;
            horizontal = horizontal || atoms.atoms[i] == ewmh_._NET_WM_STATE_MAXIMIZED_HORZ;
        }
        xcb_ewmh_get_atoms_reply_wipe(&atoms);
    }
    if ((record = find(window)) == nullptr) return std::nullopt;
    record->actual_state = fullscreen              ? WindowState::FullScreen
                           : vertical && horizontal ? WindowState::Maximized
                                                    : WindowState::Normal;
    return report_if_changed(window, *record, sequence);
}

// Told once the server has seen the program's last request about the
// window, and only where the window is not what the platform believes.
std::optional<Event> X11Display::report_if_changed(xcb_window_t window, WindowRecord& record, std::uint32_t sequence) {
    if (!record.mapped || record.iconic || before(sequence, record.last_request)) return std::nullopt;
    if (!record.actual_place_known) {
        xcb_connection_t* c = connection_->get();
        const auto cookie = xcb_translate_coordinates(c, window, connection_->screen()->root, 0, 0);
        xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(c, cookie, nullptr);
        if (reply == nullptr) return std::nullopt;  // gone meanwhile
        record.actual.x = reply->dst_x;
        record.actual.y = reply->dst_y;
        record.actual_place_known = true;
        std::free(reply);
    }
    record.managed = true;
    refresh_size_hints(window, record);
    // Whether the manager gave what was asked is judged once its news has
    // settled: a manager's first reports may be steps on its way.
    record.last_news_ms = now_ms();
    record.recheck = true;
    if (record.reasking) {
        if (record.actual_state != WindowState::FullScreen || !fills_a_monitor(record.actual)) return std::nullopt;
        record.reasking = false;
    }
    if (record.leaving_state) {
        if (record.actual_state == *record.leaving_state) return std::nullopt;
        record.leaving_state.reset();
    }
    if (record.actual == record.rect && record.actual_state == record.state) return std::nullopt;
    record.rect = record.actual;
    record.state = record.actual_state;
    report("window 0x%x: the desktop made it %dx%d at %d,%d, %s", static_cast<unsigned>(window), record.rect.width,
           record.rect.height, record.rect.x, record.rect.y,
           record.state == WindowState::FullScreen  ? "full screen"
           : record.state == WindowState::Maximized ? "maximised"
                                                    : "normal");
    return configured_event(window, record.rect, record.state);
}

// Windows whose manager has said nothing for a while are looked at: where
// it did not give what was asked, it is asked again. The time of the next
// look, if one is due.
std::optional<std::uint64_t> X11Display::recheck_settled_windows(std::uint64_t now) {
    constexpr std::uint64_t kSettledMs = 150;
    std::optional<std::uint64_t> next;
    bool asked = false;
    for (auto& [id, record] : windows_) {
        if (!record.recheck || !record.mapped || record.iconic) continue;
        if (now < record.last_news_ms + kSettledMs) {
            next = std::min(next.value_or(UINT64_MAX), record.last_news_ms + kSettledMs);
            continue;
        }
        record.recheck = false;
        asked = ask_fullscreen_again_if_refused(id, record) || asked;
        asked = ask_size_again_if_refused(id, record) || asked;
    }
    if (asked) return now;
    return next;
}

// Some managers take the full-screen state of a window mapped with it but
// keep it out of their panels all the same, and take asking again for a
// state the window has as nothing; taken away and given again, they give the
// whole monitor. Asked once: a manager that refuses is followed.
bool X11Display::ask_fullscreen_again_if_refused(xcb_window_t window, WindowRecord& record) {
    if (!record.fullscreen || record.fullscreen_asked_again || !window_manager_) return false;
    if (record.actual_state == WindowState::FullScreen && fills_a_monitor(record.actual)) return false;
    record.fullscreen_asked_again = true;
    record.reasking = true;
    report("window 0x%x: not full screen once shown (%dx%d at %d,%d); asked again", static_cast<unsigned>(window),
           record.actual.width, record.actual.height, record.actual.x, record.actual.y);
    const int screen = connection_->screen_number();
    xcb_ewmh_request_change_wm_state(&ewmh_, screen, window, XCB_EWMH_WM_STATE_REMOVE, ewmh_._NET_WM_STATE_FULLSCREEN,
                                     XCB_ATOM_NONE, XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
    xcb_ewmh_request_change_wm_state(&ewmh_, screen, window, XCB_EWMH_WM_STATE_ADD, ewmh_._NET_WM_STATE_FULLSCREEN,
                                     XCB_ATOM_NONE, XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
    xcb_flush(connection_->get());
    return true;
}

// A manager may act on the restored size while the window is still full
// screen, where it ignores it, and then give the window the size it had
// before; asked again once it has left full screen, it gives the size asked
// for. Asked once: a manager that keeps its own size (tiling) is followed.
bool X11Display::ask_size_again_if_refused(xcb_window_t window, WindowRecord& record) {
    if (record.fullscreen || record.size_asked_again || record.actual_state != WindowState::Normal ||
        record.kind == WindowKind::Popup)
        return false;
    if (record.actual.width == record.asked.width && record.actual.height == record.asked.height) return false;
    record.size_asked_again = true;
    report("window 0x%x: restored at %dx%d, not %dx%d; asked again", static_cast<unsigned>(window), record.actual.width,
           record.actual.height, record.asked.width, record.asked.height);
    configure(window, record, record.asked);
    xcb_flush(connection_->get());
    return true;
}

}  // namespace velmora::display::x11
