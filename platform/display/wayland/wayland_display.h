// Real windows on a Wayland compositor: one connection, surfaces whose
// buffers are in device pixels at every output scale, whole or fractional.
// The compositor places windows; the platform decides their sizes and states.
#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/wayland/wayland_buffers.h"
#include "display/wayland/wayland_cursor.h"
#include "display/wayland/wayland_key_repeat.h"
#include "display/wayland/wayland_picture.h"

struct wl_display;
struct wl_registry;
struct wl_compositor;
struct wl_shm;
struct wl_seat;
struct wl_output;
struct wl_surface;
struct wl_keyboard;
struct wl_pointer;
struct wl_callback;
struct xdg_wm_base;
struct xdg_surface;
struct xdg_toplevel;
struct xdg_popup;
struct zxdg_decoration_manager_v1;
struct zxdg_toplevel_decoration_v1;
struct wp_viewporter;
struct wp_viewport;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;
struct wp_fractional_scale_manager_v1;
struct wp_fractional_scale_v1;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace velmora::display::wayland {

// A length in logical pixels in device pixels at `scale`, rounded as the
// compositor rounds it.
inline int device_size(int logical, double scale) { return static_cast<int>(std::lround(logical * scale)); }

class WaylandDisplay final : public Display {
public:
    // Connects to the compositor's socket at `socket_path` and learns its
    // globals and outputs. nullptr, with one line in `error`, when it cannot.
    static std::unique_ptr<WaylandDisplay> open(const std::string& socket_path, std::string& error);
    ~WaylandDisplay() override;
    WaylandDisplay(const WaylandDisplay&) = delete;
    WaylandDisplay& operator=(const WaylandDisplay&) = delete;

    std::vector<Monitor> monitors() const override;
    NativeWindow create_window(const ScreenRect& rect) override;
    std::optional<NativeWindow> make_window(const WindowRequest& request, std::string& error) override;
    void destroy_window(NativeWindow window) override;
    void set_geometry(NativeWindow window, const ScreenRect& rect) override;
    void set_visible(NativeWindow window, bool visible) override;
    void set_title(NativeWindow window, const std::string& utf8_title) override;
    void present(NativeWindow window, const pixels::Surface& surface) override;
    void present_changes(NativeWindow window, const pixels::Surface& surface, const Damage& changed) override;
    std::unique_ptr<pixels::PixelMemory> surface_memory(NativeWindow window, int width, int height) override;
    int size_step(NativeWindow window) const override;
    // The least number of device pixels that is a whole number of logical
    // ones at `scale` (taken in the 120ths scales come in): 2 at 2, 3 at 1.5,
    // 5 at 1.25. Where that is more than a window should grow by, or a
    // fractional scale has no viewport to show it, 1.
    static int size_step_at(double scale, bool has_viewporter);
    std::optional<Event> next_event(int timeout_ms) override;
    std::uint64_t now_ms() const override;
    bool pointer_state(int& x, int& y, bool& left_down) override;
    Result begin_move(NativeWindow window) override;
    Result set_fullscreen(NativeWindow window, bool fullscreen) override;
    // A compositor always manages the windows: states are asked of it.
    // The compositor manages every window and places it; no client places its own.
    Capabilities capabilities() const override {
        return {.manages_window_states = true, .program_places_windows = false, .keeps_minimised_windows = false};
    }
    std::string fatal_error() const override { return fatal_error_; }

    // The buffers a window's surface has had, for tests: how many exist and
    // how many the compositor holds now.
    std::size_t buffer_count(NativeWindow window) const;
    std::size_t buffers_held(NativeWindow window) const;
    // How many times a window's surface was committed after a present or an
    // ack, with or without a picture; how many of those carried a picture;
    // and whether a frame callback is pending (a present now waits for it).
    // For tests.
    std::size_t commit_count(NativeWindow window) const;
    std::size_t picture_commit_count(NativeWindow window) const;
    bool awaits_frame(NativeWindow window) const;
    // Whether the compositor holds the buffer the window's picture memory is
    // mapped to (nothing may be drawn then), for tests.
    bool picture_buffer_held(NativeWindow window) const;
    // Whether the seat has a keyboard now, for tests.
    bool has_keyboard() const { return keyboard_ != nullptr; }

    // Listener entry points (wayland_listeners.cpp); not for callers.
    struct Output {
        std::uint32_t name = 0;
        wl_output* output = nullptr;
        zxdg_output_v1* xdg_output = nullptr;
        int mode_width = 0, mode_height = 0;  // the current mode, device pixels
        int logical_x = 0, logical_y = 0;
        int logical_width = 0, logical_height = 0;  // from xdg-output, 0 until known
        int integer_scale = 1;                      // wl_output.scale
        std::string name_text;
        WaylandDisplay* owner = nullptr;
        bool announced = false;  // its first description is complete
        double scale() const;
    };
    struct Window {
        WaylandDisplay* owner = nullptr;
        NativeWindow id = 0;
        WindowKind kind = WindowKind::Normal;
        NativeWindow owner_window = 0;
        std::string title;
        ScreenRect rect;
        wl_surface* surface = nullptr;
        wp_viewport* viewport = nullptr;
        wp_fractional_scale_v1* fractional = nullptr;
        xdg_surface* xdg = nullptr;
        xdg_toplevel* toplevel = nullptr;
        zxdg_toplevel_decoration_v1* decoration = nullptr;
        xdg_popup* popup = nullptr;
        NativeWindow popup_parent = 0;  // the window whose surface the popup is placed against
        bool visible = false;
        bool configured = false;  // the role's first configure since it was shown was acked
        bool fullscreen = false;
        // What the compositor's last toplevel configure said (its size in
        // logical pixels, 0 where the client decides), followed once acked;
        // and the state the platform was last told or asked for.
        int configure_width = 0, configure_height = 0;
        WindowState configure_state = WindowState::Normal;
        WindowState state = WindowState::Normal;
        // The state a request of the program's leaves, until a configure has
        // shown another: configures sent before the compositor took the
        // request (the first one of a window shown full screen) are no news.
        std::optional<WindowState> leaving_state;
        bool pending_frame = false;  // a picture waits for the configure
        // The outputs the surface is on, in the order it entered them; the
        // last is the window's own (its scale and the output its full screen
        // is asked on).
        std::vector<Output*> entered;
        // What the compositor prefers for this surface (fractional-scale-v1),
        // where it said so; above any output's scale.
        std::optional<double> preferred_scale;
        // The scale the window's picture was last committed at: one
        // committed at another is committed again at the new scale.
        double committed_scale = 0;
        BufferPool buffers;
        // Frames (wayland_frames.cpp). The surface memory the platform draws
        // into, where it took it from here.
        std::shared_ptr<PictureState> picture;
        BufferPool::Buffer* shown = nullptr;     // holds the picture presented last
        // The buffer the compositor has, since the role was made: its serial
        // (0 for none) and size; a buffer of the pool may go while it is.
        std::uint64_t attached = 0;
        int attached_width = 0, attached_height = 0;
        Damage commit_damage;                    // presented since the last commit; empty: none
        bool commit_whole = false;               // ... or all of it
        wl_callback* frame = nullptr;  // pending: the compositor has not asked for the next frame yet
        bool frame_waiting = false;    // a present waits for that callback
        std::size_t commits = 0;
        std::size_t picture_commits = 0;
        Window() = default;
        ~Window();
        Window(const Window&) = delete;
        Window& operator=(const Window&) = delete;
    };
    void add_global(wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version);
    void remove_global(std::uint32_t name);
    void output_changed(Output& output);
    void seat_capabilities(std::uint32_t capabilities);
    void keymap_received(int fd, std::uint32_t size);
    void key(std::uint32_t serial, std::uint32_t time, std::uint32_t key, bool pressed);
    void modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked, std::uint32_t group);
    void keyboard_focus(wl_surface* surface);
    void repeat_info(std::int32_t rate, std::int32_t delay) { key_repeat_.set_rate(rate, delay); }
    void pointer_enter(std::uint32_t serial, wl_surface* surface, double x, double y);
    void pointer_leave();
    void pointer_motion(std::uint32_t time, double x, double y);
    void pointer_button(std::uint32_t serial, std::uint32_t time, std::uint32_t button, bool pressed);
    void configure_toplevel(Window& window, int width, int height, WindowState state);
    void follow_configure(Window& window);
    void configure_surface(Window& window, std::uint32_t serial);
    void frame_done(Window& window);
    void close_requested(Window& window) { push({.kind = EventKind::CloseRequest, .window = window.id}); }
    void configure_popup(Window& window, int x, int y);
    void popup_done(Window& window);
    void shm_format(std::uint32_t format);
    void surface_entered(Window& window, wl_output* output);
    void surface_left(Window& window, wl_output* output);
    void preferred_scale(Window& window, std::uint32_t scale_120);
    xdg_wm_base* wm_base() const { return wm_base_; }

private:
    WaylandDisplay() = default;
    bool start(int fd, const std::string& socket_path, std::string& error);
    // How long a compositor has to answer at start: less than the program's
    // own start-up watchdog, so that X11 can still be tried.
    static constexpr int kStartAnswerSeconds = 3;
    enum class Answer { Given, Closed, None };
    static std::string shown_title(const std::string& title);
    Answer roundtrip_before(std::chrono::steady_clock::time_point deadline);
    Window* find(NativeWindow window);
    Window* find(wl_surface* surface);
    void create_role(Window& window);
    // wayland_popups.cpp: a popup placed against its parent, grabbing the seat.
    bool create_popup_role(Window& window);
    void reposition_popup(Window& window);
    void redamage_parent(Window& popup);
    Window* popup_parent_for(const Window& window);
    void destroy_popups_of(NativeWindow parent);
    // wayland_decoration.cpp: the program draws its own frames.
    void ask_client_side_decoration(Window& window);
    // A key as the platform's event, for its press, its release and the
    // repeats of the key held.
    std::optional<Event> translate_key(std::uint32_t evdev_key, bool pressed);
    void push_due_repeat();
    void apply_size_limits(Window& window);
    void destroy_role(Window& window);
    void commit_picture(Window& window);
    void drop_frame_callback(Window& window);
    // The window's scale: what the compositor prefers for it, else the scale
    // of the output it is on (the first output before it entered one).
    double window_scale(const Window& window) const;
    Output* output_of(const Window& window) const;
    // The window's output or scale may have changed: a toplevel that went to
    // another output is reported there, and a picture shown at another
    // scale than the window's is committed again at its own.
    void window_output_changed(Window& window, Output* before);
    void commit_at_new_scale(Window& window);
    void push(Event event);
    bool dispatch(int timeout_ms);
    void lose_connection(const std::string& why);
    std::uint64_t event_time(std::uint32_t compositor_ms);
    void report_found() const;

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    xdg_wm_base* wm_base_ = nullptr;
    std::uint32_t wm_base_version_ = 0;
    zxdg_decoration_manager_v1* decoration_manager_ = nullptr;
    bool shm_has_xrgb_ = false;
    bool shm_has_argb_ = false;
    wp_viewporter* viewporter_ = nullptr;
    zxdg_output_manager_v1* output_manager_ = nullptr;
    wp_fractional_scale_manager_v1* fractional_manager_ = nullptr;
    wl_seat* seat_ = nullptr;
    std::uint32_t seat_name_ = 0;
    wl_keyboard* keyboard_ = nullptr;
    wl_pointer* pointer_ = nullptr;
    xkb_context* xkb_context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* xkb_state_ = nullptr;

    std::vector<std::unique_ptr<Output>> outputs_;
    std::map<NativeWindow, std::unique_ptr<Window>> windows_;
    NativeWindow next_id_ = 1;
    // A full-screen picture's memory, made at start for the first window
    // that fills the first output (wayland_frames.cpp).
    std::optional<MemoryFile> prepared_picture_;
    void prepare_full_screen_picture();

    NativeWindow keyboard_window_ = 0;
    NativeWindow pointer_window_ = 0;
    double pointer_x_ = 0, pointer_y_ = 0;  // surface-local, logical
    bool left_down_ = false;
    std::uint32_t left_press_serial_ = 0;  // the press a compositor move starts from
    // The latest key or button press on the seat: a popup's grab is taken with it.
    std::uint32_t input_serial_ = 0;
    NativeWindow last_focused_toplevel_ = 0;
    KeyRepeat key_repeat_;
    std::unique_ptr<WaylandCursor> cursor_;
    Modifiers modifiers_;

    std::deque<Event> events_;
    std::string fatal_error_;
    bool started_ = false;
    std::chrono::steady_clock::time_point clock_start_ = std::chrono::steady_clock::now();
};

}  // namespace velmora::display::wayland
