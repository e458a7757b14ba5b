// What window managers and X tools read from a window: who made it, what it
// is called, what it is for, which protocols it speaks, its icon and state.
#include <unistd.h>
#include <xcb/xcb_icccm.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "display/x11/x11_display.h"

namespace velmora::display::x11 {

namespace {

// WM_CLASS: instance and class, each ended by a zero (the literal adds the last).
constexpr char kClass[] = "velmora\0velmora";

// WM_NAME is Latin-1 text: characters outside it become '?'.
std::string latin1_from_utf8(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        unsigned code = lead;
        std::size_t length = 1;
        if (lead >= 0xF0) length = 4, code = lead & 0x07;
        else if (lead >= 0xE0) length = 3, code = lead & 0x0F;
        else if (lead >= 0xC0) length = 2, code = lead & 0x1F;
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out += code <= 0xFF && !(lead >= 0x80 && lead < 0xC0) ? static_cast<char>(code) : '?';
        i += length;
    }
    return out;
}

// The Motif hints that ask for no decorations: the platform draws its own
// non-client area.
struct MotifHints {
    std::uint32_t flags = 2;  // decorations are given
    std::uint32_t functions = 0;
    std::uint32_t decorations = 0;
    std::int32_t input_mode = 0;
    std::uint32_t status = 0;
};

}  // namespace

void X11Display::set_window_properties(xcb_window_t window, const WindowRequest& request) {
    xcb_connection_t* c = connection_->get();
    xcb_icccm_set_wm_class(c, window, sizeof kClass, kClass);
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) == 0)
        xcb_icccm_set_wm_client_machine(c, window, XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(std::strlen(host)),
                                        host);
    write_title(window, request.utf8_title);

    write_normal_hints(window, request.kind, request.rect, request.kind != WindowKind::Popup);
    xcb_icccm_wm_hints_t hints{};
    xcb_icccm_wm_hints_set_input(&hints, 1);
    xcb_icccm_wm_hints_set_normal(&hints);
    xcb_icccm_set_wm_hints(c, window, &hints);
    if (request.owner != 0) xcb_icccm_set_wm_transient_for(c, window, request.owner);

    const MotifHints motif;
    if (motif_wm_hints_ != XCB_ATOM_NONE)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, motif_wm_hints_, motif_wm_hints_, 32, 5, &motif);
    if (!ewmh_ready_) return;
    xcb_atom_t protocols[] = {wm_delete_window_, ewmh_._NET_WM_PING};
    xcb_icccm_set_wm_protocols(c, window, ewmh_.WM_PROTOCOLS, 2, protocols);
    xcb_ewmh_set_wm_pid(&ewmh_, window, static_cast<std::uint32_t>(getpid()));
    xcb_atom_t type = ewmh_._NET_WM_WINDOW_TYPE_NORMAL;
    if (request.kind == WindowKind::Dialog) type = ewmh_._NET_WM_WINDOW_TYPE_DIALOG;
    if (request.kind == WindowKind::Popup) type = ewmh_._NET_WM_WINDOW_TYPE_POPUP_MENU;
    xcb_ewmh_set_wm_window_type(&ewmh_, window, 1, &type);
}

// Placement and size are the platform's, as a user's explicit choice; they
// follow the window as the platform moves and sizes it (a window is made at
// its template's size and placed after), so that the hints always say what
// the window is. The place is the client's own (static gravity), so that a
// manager that decorates the window anyway puts its frame around it rather
// than the client below the frame's title.
void X11Display::write_normal_hints(xcb_window_t window, WindowKind kind, const ScreenRect& rect, bool fixed) {
    xcb_size_hints_t size{};
    const int width = std::max(rect.width, 1);
    const int height = std::max(rect.height, 1);
    xcb_icccm_size_hints_set_position(&size, 1, rect.x, rect.y);
    xcb_icccm_size_hints_set_size(&size, 1, width, height);
    xcb_icccm_size_hints_set_win_gravity(&size, XCB_GRAVITY_STATIC);
    if (fixed && kind != WindowKind::Popup) {
        xcb_icccm_size_hints_set_min_size(&size, width, height);
        xcb_icccm_size_hints_set_max_size(&size, width, height);
    }
    xcb_icccm_set_wm_normal_hints(connection_->get(), window, &size);
}

// The size is fixed (least = most) when the window is first shown, so that a
// tiling manager, which decides then whether a window floats, floats it. It
// is lifted for full screen (a manager may size a decorated client to fit
// the limits rather than the monitor), and fixed again once the manager has
// taken every state that fills the screen away: a manager may refuse to take
// a state from a window it cannot resize.
void X11Display::refresh_size_hints(xcb_window_t window, WindowRecord& record, HintsAsked asked) {
    const bool fixed = record.kind != WindowKind::Popup &&
                       (!record.managed || (!record.fullscreen && record.actual_state == WindowState::Normal));
    if (fixed == record.hints_fixed && asked == HintsAsked::Same) return;
    write_normal_hints(window, record.kind, record.asked, fixed);
    record.hints_fixed = fixed;
}

void X11Display::write_title(xcb_window_t window, const std::string& title) {
    xcb_connection_t* c = connection_->get();
    // A window without a title of its own (the borderless main window) is
    // named after the program, so that window lists and X tools find it.
    const std::string utf8_title = title.empty() ? std::string("velmora") : title;
    const std::string latin1 = latin1_from_utf8(utf8_title);
    xcb_icccm_set_wm_name(c, window, XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(latin1.size()), latin1.data());
    if (ewmh_ready_)
        xcb_ewmh_set_wm_name(&ewmh_, window, static_cast<std::uint32_t>(utf8_title.size()), utf8_title.data());
}

void X11Display::set_title(NativeWindow window, const std::string& utf8_title) {
    if (find(window) == nullptr) return;
    write_title(window, utf8_title);
    xcb_flush(connection_->get());
}

void X11Display::set_icon(NativeWindow window, const std::vector<IconImage>& sizes) {
    if (find(window) == nullptr || !ewmh_ready_) return;
    // _NET_WM_ICON: width, height and the ARGB pixels of each size in turn.
    std::vector<std::uint32_t> data;
    for (const IconImage& image : sizes) {
        const auto count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
        if (image.width <= 0 || image.height <= 0 || image.argb.size() < count) continue;
        data.push_back(static_cast<std::uint32_t>(image.width));
        data.push_back(static_cast<std::uint32_t>(image.height));
        data.insert(data.end(), image.argb.begin(), image.argb.begin() + static_cast<std::ptrdiff_t>(count));
    }
    if (data.empty()) return;
    xcb_ewmh_set_wm_icon(&ewmh_, XCB_PROP_MODE_REPLACE, window, static_cast<std::uint32_t>(data.size()), data.data());
    xcb_flush(connection_->get());
}

Result X11Display::set_fullscreen(NativeWindow window, bool fullscreen) {
    WindowRecord* record = find(window);
    if (record == nullptr) return Result::failure("no such window");
    if (!window_manager_ || !ewmh_ready_)
        return Result::failure("no window manager runs: the platform places the window itself");
    report("window 0x%x: %s", static_cast<unsigned>(window), fullscreen ? "full screen asked" : "restore asked");
    record->fullscreen = fullscreen;
    record->fullscreen_asked_again = false;
    record->reasking = false;
    const WindowState asked = fullscreen ? WindowState::FullScreen : WindowState::Normal;
    record->leaving_state.reset();
    if (record->actual_state != asked) record->leaving_state = record->actual_state;
    record->state = fullscreen ? WindowState::FullScreen : WindowState::Normal;
    refresh_size_hints(window, *record);
    if (record->mapped) {
        // A mapped window asks the window manager, which sets the property.
        // Restored is neither full screen nor maximised, whichever the
        // manager added by itself.
        const auto action = fullscreen ? XCB_EWMH_WM_STATE_ADD : XCB_EWMH_WM_STATE_REMOVE;
        const int screen = connection_->screen_number();
        record->last_request = xcb_ewmh_request_change_wm_state(&ewmh_, screen, window, action,
                                                                ewmh_._NET_WM_STATE_FULLSCREEN, XCB_ATOM_NONE,
                                                                XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL)
                                   .sequence;
        if (!fullscreen)
            record->last_request = xcb_ewmh_request_change_wm_state(
                                       &ewmh_, screen, window, action, ewmh_._NET_WM_STATE_MAXIMIZED_VERT,
                                       ewmh_._NET_WM_STATE_MAXIMIZED_HORZ, XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL)
                                       .sequence;
    } else {
        xcb_atom_t state = ewmh_._NET_WM_STATE_FULLSCREEN;
        record->last_request = xcb_ewmh_set_wm_state(&ewmh_, window, fullscreen ? 1 : 0, &state).sequence;
    }
    xcb_flush(connection_->get());
    return Result::success();
}

Result X11Display::minimise(NativeWindow window) {
    WindowRecord* record = find(window);
    if (record == nullptr) return Result::failure("no such window");
    if (!window_manager_ || !record->mapped)
        return Result::failure("no window manager runs to give a minimised window back");
    if (record->iconic) return Result::success();
    record->iconic = true;
    record->asked_iconic = true;
    // ICCCM: a mapped window asks for the iconic state with WM_CHANGE_STATE to the root.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = wm_change_state_;
    message.data.data32[0] = XCB_ICCCM_WM_STATE_ICONIC;
    xcb_send_event(connection_->get(), 0, connection_->screen()->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection_->get());
    return Result::success();
}

// WM_STATE is the window manager's word on a window (ICCCM 4.1.3.1): a
// change to Iconic or back to Normal that the program did not ask for is the
// user's, through the manager, and the platform hears of it.
std::optional<Event> X11Display::follow_wm_state(xcb_window_t window) {
    WindowRecord* record = find(window);
    if (record == nullptr || !record->mapped) return std::nullopt;
    xcb_connection_t* c = connection_->get();
    const auto cookie = xcb_get_property(c, 0, window, wm_state_, wm_state_, 0, 2);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    std::optional<std::uint32_t> state;
    if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        state = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    std::free(reply);
    if (!state || (*state != XCB_ICCCM_WM_STATE_ICONIC && *state != XCB_ICCCM_WM_STATE_NORMAL) ||
        (record = find(window)) == nullptr)
        return std::nullopt;
    const bool iconic = *state == XCB_ICCCM_WM_STATE_ICONIC;
    if (record->asked_iconic) {
        if (*record->asked_iconic == iconic) record->asked_iconic.reset();
        return std::nullopt;
    }
    if (iconic == record->iconic) return std::nullopt;
    record->iconic = iconic;
    Event event{iconic ? EventKind::Iconified : EventKind::Restored};
    event.window = window;
    return event;
}

// The events of the check window are selected before it is asked about: a
// manager that ends after the answer is heard of by the window's destruction.
xcb_get_property_cookie_t X11Display::ask_window_manager_check(xcb_window_t check) {
    const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_->get(), check, XCB_CW_EVENT_MASK, &events);
    return xcb_ewmh_get_supporting_wm_check(&ewmh_, check);
}

// A window that is gone, or that does not name itself, is no manager's.
void X11Display::settle_window_manager(xcb_window_t check, xcb_get_property_cookie_t self_check) {
    xcb_window_t named = XCB_NONE;
    xcb_generic_error_t* error = nullptr;
    const bool running = xcb_ewmh_get_supporting_wm_check_reply(&ewmh_, self_check, &named, &error) != 0 && named == check;
    std::free(error);
    window_manager_ = running;
    wm_check_window_ = running ? check : XCB_NONE;
}

// The root names another check window, or none, or the named one went: a
// manager came, was replaced or ended. When it ended nobody hands the
// keyboard on any more, and the window shown last takes it back.
void X11Display::refresh_window_manager() {
    if (!ewmh_ready_) return;
    const bool had = window_manager_;
    window_manager_ = false;
    wm_check_window_ = XCB_NONE;
    xcb_window_t check = XCB_NONE;
    const auto cookie = xcb_ewmh_get_supporting_wm_check(&ewmh_, connection_->screen()->root);
    if (xcb_ewmh_get_supporting_wm_check_reply(&ewmh_, cookie, &check, nullptr) != 0 && check != XCB_NONE)
        settle_window_manager(check, ask_window_manager_check(check));
    if (had && !window_manager_) focus_latest_shown();
    if (had != window_manager_) report_window_manager();
}

// A window of ours that another client destroyed (xdotool windowclose,
// xkill). The program's main window gone is the end of the session, as a
// lost connection is. A dialog is closed as if the user had closed it, so
// that its owner is not left disabled; a menu is only forgotten: it closes
// as menus do, on the next click or Esc. Windows the display destroyed
// itself are no longer recorded when the notice comes.
std::optional<Event> X11Display::follow_destruction(xcb_window_t window) {
    WindowRecord* record = find(window);
    if (record == nullptr) return std::nullopt;
    const WindowKind kind = record->kind;
    const bool was_shown = record->mapped;
    windows_.erase(window);
    std::erase(shown_, window);
    if (was_shown) focus_latest_shown();
    switch (kind) {
    case WindowKind::Normal:
        if (fatal_error_.empty()) fatal_error_ = "the window was destroyed by another program";
        return Event{EventKind::Quit};
    case WindowKind::Dialog: {
        Event close{EventKind::CloseRequest};
        close.window = window;
        return close;
    }
    case WindowKind::Popup: break;
    }
    return std::nullopt;
}

}  // namespace velmora::display::x11
