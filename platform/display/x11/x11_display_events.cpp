// Input half of the X11 display: reading the connection, turning X events
// into the platform's, and settling itself what needs no platform (exposures,
// pings, keyboard and monitor changes, shared-memory completions).
#include <poll.h>
#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xinerama.h>

#include <algorithm>
#include <cstdlib>

#include "display/x11/x11_display.h"
#include "display/x11/x11_monitors.h"
#include "display/x11/x11_panel_struts.h"

namespace velmora::display::x11 {

namespace {

struct FreeEvent {
    void operator()(xcb_generic_event_t* event) const { std::free(event); }
};
using EventPtr = std::unique_ptr<xcb_generic_event_t, FreeEvent>;

std::optional<MouseButton> button_of(xcb_button_t detail) {
    switch (detail) {
    case 1: return MouseButton::Left;
    case 2: return MouseButton::Middle;
    case 3: return MouseButton::Right;
    default: return std::nullopt;  // wheel steps and extra buttons
    }
}

Modifiers modifiers_of(std::uint16_t state) {
    Modifiers m;
    m.shift = (state & XCB_MOD_MASK_SHIFT) != 0;
    m.ctrl = (state & XCB_MOD_MASK_CONTROL) != 0;
    m.alt = (state & XCB_MOD_MASK_1) != 0;
    return m;
}

// Against where the platform believes the window is (what it asked for, or
// was last told): input lands where its picture says, also while news of a
// move is on its way.
void place_pointer_event(Event& event, const ScreenRect& placed, xcb_window_t window, int x, int y) {
    event.window = window;
    event.x = placed.x + x;
    event.y = placed.y + y;
}

}  // namespace

// Events carry the server's 32-bit millisecond time; intervals between them
// are kept exactly (double-clicks are judged by them) on the display's clock.
std::uint64_t X11Display::local_time(xcb_timestamp_t server_time) {
    if (!time_anchored_) {
        time_anchored_ = true;
        anchor_server_ = server_time;
        anchor_local_ = now_ms();
    }
    const auto delta = static_cast<std::int32_t>(server_time - anchor_server_);
    anchor_server_ = server_time;
    anchor_local_ = delta < 0 && static_cast<std::uint64_t>(-delta) > anchor_local_ ? 0 : anchor_local_ + delta;
    return anchor_local_;
}

xcb_generic_event_t* X11Display::next_raw_event() {
    if (!held_events_.empty()) {
        xcb_generic_event_t* event = held_events_.front();
        held_events_.pop_front();
        return event;
    }
    return xcb_poll_for_event(connection_->get());
}

std::optional<Event> X11Display::next_event(int timeout_ms) {
    xcb_connection_t* c = connection_->get();
    const std::uint64_t deadline = now_ms() + static_cast<std::uint64_t>(std::max(timeout_ms, 0));
    for (;;) {
        if (!pending_events_.empty()) {
            const Event event = pending_events_.front();
            pending_events_.pop_front();
            return event;
        }
        while (EventPtr event{next_raw_event()}) {
            if (auto translated = translate(event.get())) return translated;
        }
        if (connection_->broken()) {
            // Told once to a poll; a caller that would wait is told again,
            // since no other event will ever come.
            if (fatal_error_.empty()) fatal_error_ = connection_->broken_reason();
            if (quit_reported_ && timeout_ms == 0) return std::nullopt;
            quit_reported_ = true;
            return Event{EventKind::Quit};
        }
        const std::uint64_t now = now_ms();
        if (timeout_ms == 0 || (timeout_ms > 0 && now >= deadline)) return std::nullopt;
        // Idle: the time for work the first frame should not wait for. Its
        // round trips may queue events, which are read before waiting.
        if (give_awaited_cursors()) continue;
        if (panels_unread_) {
            panels_unread_ = false;
            if (refresh_work_area()) pending_events_.push_back(Event{EventKind::MonitorsChanged});
            continue;
        }
        const std::optional<std::uint64_t> recheck_at = recheck_settled_windows(now);
        if (recheck_at && *recheck_at <= now) continue;
        xcb_flush(c);
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        std::uint64_t until = timeout_ms < 0 ? UINT64_MAX : deadline;
        if (recheck_at) until = std::min(until, *recheck_at);
        ::poll(&fd, 1, until == UINT64_MAX ? -1 : static_cast<int>(until - now));
    }
}

// The server reads a shared segment after the put request; the picture may
// be drawn into again only once it says it has. A failure of shared memory
// ends the wait as well: nothing reads the segment then.
void X11Display::wait_until_read(xcb_shm_seg_t segment) {
    xcb_connection_t* c = connection_->get();
    xcb_flush(c);
    while (transport_ == Transport::SharedMemory) {
        xcb_generic_event_t* event = xcb_wait_for_event(c);
        if (event == nullptr) return;  // the connection is gone
        const std::uint8_t type = event->response_type & 0x7F;
        if (extensions_.shm_first_event != 0 && type == extensions_.shm_first_event + XCB_SHM_COMPLETION) {
            const bool done = reinterpret_cast<xcb_shm_completion_event_t*>(event)->shmseg == segment;
            std::free(event);
            if (done) return;
        } else if (type == 0) {
            handle_error(reinterpret_cast<xcb_generic_error_t*>(event));
            std::free(event);
        } else {
            held_events_.push_back(event);
        }
    }
}

// Event sequence numbers are the low 16 bits of the last request the server
// had done: a put sent after that request came after the exposure.
bool X11Display::exposure_repaired(const WindowRecord& record, std::uint16_t exposure_sequence) const {
    if (!record.picture_put_sequence) return false;
    const auto ahead = static_cast<std::uint16_t>(static_cast<std::uint16_t>(*record.picture_put_sequence) - exposure_sequence);
    return ahead != 0 && ahead < 0x8000;
}

void X11Display::handle_error(const xcb_generic_error_t* error) {
    // X errors never end the program. A failed shared-memory request means
    // the server cannot read our segments (a remote or restricted server):
    // every picture goes by PutImage from now on, and the platform is asked
    // to present each shown window again.
    if (transport_ != Transport::SharedMemory || error->major_code != extensions_.shm_major) {
        report("X error %u on request %u.%u, ignored", static_cast<unsigned>(error->error_code),
               static_cast<unsigned>(error->major_code), static_cast<unsigned>(error->minor_code));
        return;
    }
    transport_ = Transport::PutImage;
    put_image_reason_ = "the server refused a shared picture";
    report("frames: the X server refused a shared picture (error %u); pictures go by plain PutImage from now on",
           static_cast<unsigned>(error->error_code));
    for (auto& [id, record] : windows_) {
        record.picture_put_sequence.reset();
        if (!record.mapped) continue;
        Event exposed{EventKind::Exposed};
        exposed.window = id;
        pending_events_.push_back(exposed);
    }
}

std::vector<Monitor> X11Display::monitors_with_work_area() const {
    std::vector<Monitor> monitors = layout_;
    apply_work_area(monitors, desktop_work_area_);
    // Every monitor has the scale of the user's text resolution (Xft.dpi / 96):
    // an X desktop sets one for the whole screen.
    for (Monitor& m : monitors) m.scale = scale_;
    return monitors;
}

bool X11Display::refresh_monitors() {
    xcb_connection_t* c = connection_->get();
    const xcb_screen_t* screen = connection_->screen();
    std::vector<Monitor> randr;
    std::vector<ScreenRect> xinerama;
    // The screen's size in the connection's set-up is the one it had then;
    // the root's geometry is the size now (a resized screen whose outputs
    // are all off has no monitor, and is used whole).
    const auto root_geometry = xcb_get_geometry(c, screen->root);
    if (extensions_.randr_monitors) randr = read_randr_monitors(c, request_monitors(c, screen->root));
    if (randr.empty() && extensions_.xinerama) xinerama = read_xinerama_screens(c, xcb_xinerama_query_screens(c));
    ScreenRect whole{0, 0, screen->width_in_pixels, screen->height_in_pixels};
    if (xcb_get_geometry_reply_t* root = xcb_get_geometry_reply(c, root_geometry, nullptr)) {
        whole = ScreenRect{0, 0, root->width, root->height};
        std::free(root);
    }
    layout_ = choose_monitors(randr, xinerama, whole);
    auto fresh = monitors_with_work_area();
    if (fresh == monitors_) return false;
    monitors_ = std::move(fresh);
    report("the monitors changed:");
    report_monitors();
    return true;
}

// Where the manager publishes no work area, what its panels reserve.
std::optional<ScreenRect> X11Display::work_area_from_panels() {
    const xcb_screen_t* screen = connection_->screen();
    const auto area =
        work_area_from_struts(&ewmh_, screen->root, {0, 0, screen->width_in_pixels, screen->height_in_pixels});
    if (area)
        report("the window manager publishes no work area; its panels leave %dx%d at %d,%d", area->width,
               area->height, area->x, area->y);
    else
        report("the window manager publishes no work area, and no panel reserves an edge");
    return area;
}

// The window manager changed the work area (a panel came, went or moved),
// switched desktops, or came or went itself.
bool X11Display::refresh_work_area() {
    if (!ewmh_ready_) return false;
    desktop_work_area_.reset();
    if (window_manager_) {
        const int screen = connection_->screen_number();
        desktop_work_area_ = read_work_area(&ewmh_, xcb_ewmh_get_workarea(&ewmh_, screen),
                                            xcb_ewmh_get_current_desktop(&ewmh_, screen));
        panels_make_work_area_ = !desktop_work_area_;
        if (panels_make_work_area_) desktop_work_area_ = work_area_from_panels();
    }
    auto fresh = monitors_with_work_area();
    if (fresh == monitors_) return false;
    monitors_ = std::move(fresh);
    return true;
}

std::optional<Event> X11Display::translate(const xcb_generic_event_t* raw) {
    const std::uint8_t type = raw->response_type & 0x7F;
    if (type == 0) {
        handle_error(reinterpret_cast<const xcb_generic_error_t*>(raw));
        return std::nullopt;
    }
    if (type == keyboard_->first_event()) {
        keyboard_->handle_xkb_event(raw);
        return std::nullopt;
    }
    if (extensions_.shm_first_event != 0 && type == extensions_.shm_first_event + XCB_SHM_COMPLETION)
        return std::nullopt;  // a put that was waited for already
    if (extensions_.randr_first_event != 0 && (type == extensions_.randr_first_event + XCB_RANDR_SCREEN_CHANGE_NOTIFY ||
                                               type == extensions_.randr_first_event + XCB_RANDR_NOTIFY)) {
        if (!refresh_monitors()) return std::nullopt;
        return Event{EventKind::MonitorsChanged};
    }
    Event event;
    switch (type) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: {
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(raw);
        if (find(key->event) == nullptr) return std::nullopt;
        const bool down = type == XCB_KEY_PRESS;
        const Keyboard::Key translated = keyboard_->translate(key->detail);
        if (translated.virtual_key == 0 && translated.text == 0) return std::nullopt;
        event.kind = down ? EventKind::KeyDown : EventKind::KeyUp;
        event.window = key->event;
        event.key = translated.virtual_key;
        event.text = down ? translated.text : 0;
        event.modifiers = modifiers_of(key->state);
        event.repeat = down && !keys_down_.insert(key->detail).second;
        if (!down) keys_down_.erase(key->detail);
        event.time_ms = local_time(key->time);
        return event;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
        const auto* button = reinterpret_cast<const xcb_button_press_event_t*>(raw);
        const auto which = button_of(button->detail);
        const WindowRecord* record = find(button->event);
        if (!which || record == nullptr) return std::nullopt;
        event.kind = type == XCB_BUTTON_PRESS ? EventKind::ButtonDown : EventKind::ButtonUp;
        // Without a window manager a click focuses the window it lands on, as the platform does.
        if (event.kind == EventKind::ButtonDown && !window_manager_ && record->kind != WindowKind::Popup)
            xcb_set_input_focus(connection_->get(), XCB_INPUT_FOCUS_POINTER_ROOT, button->event, button->time);
        event.button = *which;
        place_pointer_event(event, record->rect, button->event, button->event_x, button->event_y);
        event.modifiers = modifiers_of(button->state);
        event.time_ms = local_time(button->time);
        return event;
    }
    case XCB_MOTION_NOTIFY: {
        const auto* motion = reinterpret_cast<const xcb_motion_notify_event_t*>(raw);
        const WindowRecord* record = find(motion->event);
        if (record == nullptr) return std::nullopt;
        event.kind = EventKind::PointerMove;
        place_pointer_event(event, record->rect, motion->event, motion->event_x, motion->event_y);
        event.modifiers = modifiers_of(motion->state);
        event.time_ms = local_time(motion->time);
        return event;
    }
    case XCB_EXPOSE: {
        // The picture is the platform's surface: the platform presents it
        // again, without repainting. An exposure that a later put already
        // covered (the one after mapping, above all) needs nothing.
        const auto* expose = reinterpret_cast<const xcb_expose_event_t*>(raw);
        WindowRecord* record = find(expose->window);
        if (record == nullptr || exposure_repaired(*record, expose->sequence)) return std::nullopt;
        record->picture_put_sequence.reset();  // the rest of this exposure's rectangles ask for the same
        if (expose->count != 0) return std::nullopt;
        event.kind = EventKind::Exposed;
        event.window = expose->window;
        return event;
    }
    case XCB_CLIENT_MESSAGE:
        return translate_client_message(reinterpret_cast<const xcb_client_message_event_t*>(raw));
    case XCB_FOCUS_IN: {
        // Without a window manager nobody hands the keyboard on when the
        // focused window (ours or another program's) goes: it falls to the
        // root, and the window we showed last takes it.
        const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(raw);
        if (focus->event == connection_->screen()->root && focus->mode == XCB_NOTIFY_MODE_NORMAL &&
            (focus->detail == XCB_NOTIFY_DETAIL_POINTER_ROOT || focus->detail == XCB_NOTIFY_DETAIL_NONE))
            focus_latest_shown();
        return std::nullopt;
    }
    case XCB_MAP_NOTIFY:
    case XCB_UNMAP_NOTIFY: {
        // The map notice's event and window are where the unmap notice's
        // are. Menus (override-redirect) and the program's own windows are
        // no panels.
        const auto* notice = reinterpret_cast<const xcb_map_notify_event_t*>(raw);
        const bool menu = type == XCB_MAP_NOTIFY && notice->override_redirect;
        if (notice->event == connection_->screen()->root && panels_make_work_area_ && !menu &&
            find(notice->window) == nullptr)
            panels_unread_ = true;
        return std::nullopt;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(raw);
        if (destroyed->window != wm_check_window_ || wm_check_window_ == XCB_NONE)
            return follow_destruction(destroyed->window);
        refresh_window_manager();
        if (!refresh_work_area()) return std::nullopt;
        return Event{EventKind::MonitorsChanged};
    }
    case XCB_CONFIGURE_NOTIFY:
        return follow_configure(reinterpret_cast<const xcb_configure_notify_event_t*>(raw), raw->full_sequence);
    case XCB_REPARENT_NOTIFY:
        return follow_reparent(reinterpret_cast<const xcb_reparent_notify_event_t*>(raw), raw->full_sequence);
    case XCB_PROPERTY_NOTIFY: {
        const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(raw);
        if (property->atom == wm_state_ && wm_state_ != XCB_ATOM_NONE) return follow_wm_state(property->window);
        if (ewmh_ready_ && property->atom == ewmh_._NET_WM_STATE && property->window != connection_->screen()->root)
            return follow_net_wm_state(property->window, raw->full_sequence);
        if (!ewmh_ready_ || property->window != connection_->screen()->root) return std::nullopt;
        if (property->atom == ewmh_._NET_SUPPORTING_WM_CHECK) refresh_window_manager();
        else if (property->atom != ewmh_._NET_WORKAREA && property->atom != ewmh_._NET_CURRENT_DESKTOP)
            return std::nullopt;
        if (!refresh_work_area()) return std::nullopt;
        return Event{EventKind::MonitorsChanged};
    }
    default: return std::nullopt;
    }
}

std::optional<Event> X11Display::translate_client_message(const xcb_client_message_event_t* message) {
    if (!ewmh_ready_ || message->type != ewmh_.WM_PROTOCOLS || message->format != 32) return std::nullopt;
    const xcb_atom_t protocol = message->data.data32[0];
    if (protocol == ewmh_._NET_WM_PING) {
        // Answered at once: a window manager that hears nothing offers to kill us.
        xcb_client_message_event_t pong = *message;
        pong.window = connection_->screen()->root;
        xcb_send_event(connection_->get(), 0, pong.window,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&pong));
        xcb_flush(connection_->get());
        return std::nullopt;
    }
    if (protocol != wm_delete_window_ || find(message->window) == nullptr) return std::nullopt;
    Event event{EventKind::CloseRequest};
    event.window = message->window;
    return event;
}

}  // namespace velmora::display::x11
