// Real windows on an X server through XCB: one connection, borderless
// windows that the platform places itself, pictures put pixel for pixel.
#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "display/display.h"
#include "display/report.h"
#include "display/x11/x11_arrow_cursor.h"
#include "display/x11/x11_connection.h"
#include "display/x11/x11_keyboard.h"
#include "display/x11/x11_pixel_format.h"
#include "display/x11/x11_shared_pixels.h"

namespace velmora::display::x11 {

// How pictures reach the server: a shared segment it reads in place, or the request stream.
enum class Transport { SharedMemory, PutImage };

// How the display was asked to open; tests change what the defaults decide.
struct OpenOptions {
    const char* display_name = nullptr;  // nullptr: $DISPLAY
    RetryPolicy retry;
    bool allow_shared_memory = true;
};

class X11Display final : public Display {
public:
    static std::unique_ptr<X11Display> open(const OpenOptions& options, std::string& error);
    ~X11Display() override;
    X11Display(const X11Display&) = delete;
    X11Display& operator=(const X11Display&) = delete;

    std::vector<Monitor> monitors() const override { return monitors_; }
    NativeWindow create_window(const ScreenRect& rect) override;
    std::optional<NativeWindow> make_window(const WindowRequest& request, std::string& error) override;
    void destroy_window(NativeWindow window) override;
    void set_geometry(NativeWindow window, const ScreenRect& rect) override;
    void set_visible(NativeWindow window, bool visible) override;
    void set_title(NativeWindow window, const std::string& utf8_title) override;
    void present(NativeWindow window, const pixels::Surface& surface) override;
    std::unique_ptr<pixels::PixelMemory> surface_memory(NativeWindow window, int width, int height) override;
    std::optional<Event> next_event(int timeout_ms) override;
    std::uint64_t now_ms() const override;
    bool pointer_state(int& x, int& y, bool& left_down) override;
    void set_icon(NativeWindow window, const std::vector<IconImage>& sizes) override;
    Result set_fullscreen(NativeWindow window, bool fullscreen) override;
    Result minimise(NativeWindow window) override;
    Result grab_pointer(NativeWindow window) override;
    void release_pointer() override;
    // The program places its windows on X11, with a window manager or
    // without; only a window manager keeps states and icons.
    Capabilities capabilities() const override {
        return {.manages_window_states = window_manager_, .program_places_windows = true,
                .keeps_minimised_windows = window_manager_};
    }
    std::string fatal_error() const override { return fatal_error_; }

    // Gives `window` the keyboard focus of the screen: the display does so
    // itself where no window manager runs, since nothing else would.
    void take_focus(NativeWindow window);

    // What the display found on the server, for tests and benchmarks.
    const PixelFormat& pixel_format() const { return format_; }
    Transport transport() const { return transport_; }
    xcb_connection_t* connection() const { return connection_->get(); }

private:
    struct WindowRecord {
        // Where the platform believes the window is: what it last asked for
        // or was last told (Configured). Pointer positions are given against it.
        ScreenRect rect;
        WindowState state = WindowState::Normal;
        WindowKind kind = WindowKind::Normal;
        bool mapped = false;
        bool fullscreen = false;  // asked for
        // Full screen asked again once the window showed, for managers that
        // place a window mapped in that state elsewhere; once per asking.
        bool fullscreen_asked_again = false;
        // What the window really is, as the server and its manager told:
        // the client's place on the root (unknown while reparented and not
        // yet asked), its size and its state.
        ScreenRect actual;
        bool actual_place_known = true;
        WindowState actual_state = WindowState::Normal;
        xcb_window_t parent = XCB_NONE;  // the root, or a manager's frame
        // The last request that asked for a place, size or state: news the
        // server sent before it had that request is not reported, since what
        // it says is about to change.
        std::uint32_t last_request = 0;
        ScreenRect asked;  // the place and size last asked for, which WM_NORMAL_HINTS give
        bool hints_fixed = false;  // they fix the size (least = most)
        // The manager has answered since the window was mapped: it decided
        // how to treat the window, with the hints it had then.
        bool managed = false;
        // Full screen asked again and not yet given: what is reported on the
        // way there (the state taken away for a moment) is not the window's.
        bool reasking = false;
        // The state a request of the program's leaves, until the manager is
        // seen to have left it: a manager still busy with an earlier request
        // (a slow start) reports that state, which is no longer news.
        std::optional<WindowState> leaving_state;
        // The restored size asked again once, from a manager that gave
        // another (one that acted on the size before it left full screen).
        bool size_asked_again = false;
        // When the manager last told news of the window, and whether it is
        // to be looked at once that news has settled.
        std::uint64_t last_news_ms = 0;
        bool recheck = false;
        bool iconic = false;  // minimised by the program or the window manager, still mapped as far as we go
        // The state the program asked the window manager for and has not yet
        // seen in WM_STATE: until then WM_STATE lags behind and says nothing new.
        std::optional<bool> asked_iconic;
        // The first request of the last put of a whole picture: an exposure
        // the server reported before it is repaired by that put already.
        std::optional<unsigned> picture_put_sequence;
        bool has_cursor = false;  // given the arrow (or found there is none to give)
    };
    struct Extensions {
        std::uint8_t shm_first_event = 0;
        std::uint8_t shm_first_error = 0;
        std::uint8_t shm_major = 0;
        std::uint8_t randr_first_event = 0;
        bool randr_monitors = false;
        bool xinerama = false;
    };

    explicit X11Display(std::unique_ptr<Connection> connection);
    bool start(const OpenOptions& options, std::string& error);
    void prepare_full_screen_picture();
    // Whether a window's surface can be the shared memory the server reads.
    bool shares_pictures() const { return transport_ == Transport::SharedMemory && format_.takes_surface_pixels(); }

    WindowRecord* find(NativeWindow window);
    void set_window_properties(xcb_window_t window, const WindowRequest& request);
    void write_title(xcb_window_t window, const std::string& utf8_title);
    void write_normal_hints(xcb_window_t window, WindowKind kind, const ScreenRect& rect, bool fixed);
    // Whether the place and size asked for changed since the hints were written.
    enum class HintsAsked { Same, Changed };
    void refresh_size_hints(xcb_window_t window, WindowRecord& record, HintsAsked asked = HintsAsked::Same);
    void focus_latest_shown();
    bool give_awaited_cursors();
    void wait_until_read(xcb_shm_seg_t segment);
    bool exposure_repaired(const WindowRecord& record, std::uint16_t exposure_sequence) const;
    // The window manager's presence: the window the root names must exist
    // and name itself (EWMH), and its destruction is the manager's end.
    xcb_get_property_cookie_t ask_window_manager_check(xcb_window_t check);
    void settle_window_manager(xcb_window_t check, xcb_get_property_cookie_t self_check);
    void refresh_window_manager();
    std::optional<Event> follow_destruction(xcb_window_t window);
    std::optional<Event> follow_wm_state(xcb_window_t window);
    // The window's real geometry and state (x11_window_reports.cpp).
    std::optional<Event> follow_configure(const xcb_configure_notify_event_t* notice, std::uint32_t sequence);
    std::optional<Event> follow_reparent(const xcb_reparent_notify_event_t* notice, std::uint32_t sequence);
    std::optional<Event> follow_net_wm_state(xcb_window_t window, std::uint32_t sequence);
    std::optional<Event> report_if_changed(xcb_window_t window, WindowRecord& record, std::uint32_t sequence);
    bool ask_fullscreen_again_if_refused(xcb_window_t window, WindowRecord& record);
    std::optional<std::uint64_t> recheck_settled_windows(std::uint64_t now);
    bool ask_size_again_if_refused(xcb_window_t window, WindowRecord& record);
    void configure(xcb_window_t window, WindowRecord& record, const ScreenRect& rect);
    void withdraw(xcb_window_t window);
    bool fills_a_monitor(const ScreenRect& rect) const;

    // Events: reading, translating, and the ones the display settles itself.
    std::optional<Event> translate(const xcb_generic_event_t* event);
    std::optional<Event> translate_client_message(const xcb_client_message_event_t* message);
    void handle_error(const xcb_generic_error_t* error);
    bool refresh_monitors();
    bool refresh_work_area();
    std::optional<ScreenRect> work_area_from_panels();
    std::vector<Monitor> monitors_with_work_area() const;
    std::uint64_t local_time(xcb_timestamp_t server_time);
    // What was found and done, for a user who asked (x11_report.cpp).
    void report_found();
    void report_monitors() const;
    void report_frame_path() const;
    void report_window_manager();
    xcb_generic_event_t* next_raw_event();

    std::unique_ptr<Connection> connection_;
    xcb_ewmh_connection_t ewmh_{};
    bool ewmh_ready_ = false;
    xcb_atom_t wm_delete_window_ = XCB_ATOM_NONE;
    xcb_atom_t motif_wm_hints_ = XCB_ATOM_NONE;
    xcb_atom_t wm_change_state_ = XCB_ATOM_NONE;
    xcb_atom_t wm_state_ = XCB_ATOM_NONE;
    PixelFormat format_;
    xcb_colormap_t colormap_ = 0;
    xcb_gcontext_t gc_ = 0;
    Transport transport_ = Transport::PutImage;
    std::string put_image_reason_ = "the server has no MIT-SHM";  // why, when pictures go by PutImage
    Extensions extensions_;
    std::unique_ptr<Keyboard> keyboard_;
    std::vector<Monitor> monitors_;
    std::vector<Monitor> layout_;  // the monitors' bounds, before the work area
    std::optional<ScreenRect> desktop_work_area_;  // the window manager's, while one runs
    // The manager published no work area: its panels' struts are read when
    // the program first waits, which the first frame need not wait for.
    bool panels_unread_ = false;
    bool panels_make_work_area_ = false;  // read again whenever a window on the root is shown or withdrawn
    bool window_manager_ = false;
    xcb_window_t wm_check_window_ = XCB_NONE;  // the running manager's check window, watched for its end
    double scale_ = 1.0;
    CursorRequest cursor_request_;
    std::optional<xcb_cursor_t> arrow_cursor_;  // loaded when the program first waits with a window shown
    std::vector<NativeWindow> awaiting_cursor_;  // shown, and given the arrow when the program next waits
    std::string fatal_error_;
    bool quit_reported_ = false;

    std::unordered_map<NativeWindow, WindowRecord> windows_;
    std::vector<NativeWindow> shown_;  // mapped windows, the most recently shown last
    std::set<xcb_keycode_t> keys_down_;
    std::deque<xcb_generic_event_t*> held_events_;  // read while waiting for a put to complete
    std::deque<Event> pending_events_;  // the display's own news, told before what the server sends
    std::shared_ptr<SegmentLink> segment_link_ = std::make_shared<SegmentLink>();
    std::optional<MemoryFile> prepared_picture_;  // for the first full-screen window

    std::chrono::steady_clock::time_point clock_start_ = std::chrono::steady_clock::now();
    bool time_anchored_ = false;
    xcb_timestamp_t anchor_server_ = 0;
    std::uint64_t anchor_local_ = 0;
};

}  // namespace velmora::display::x11
