// The one narrow interface between the window manager and a screen.
// Back ends implement it: headless (memory, virtual clock, scripted input,
// virtual monitors), x11 (real windows through XCB) and wayland.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pixels/surface.h"

namespace velmora::display {

using NativeWindow = std::uint32_t;  // 0 is "none"

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ScreenRect&) const = default;
};

struct Monitor {
    ScreenRect bounds;
    ScreenRect work_area;
    // Device pixels per unit the program sizes itself in (96 dpi): what the
    // desktop asks for on this monitor. The pattern stays in device pixels;
    // text, dialogs, the restored window and the platform's own drawing grow.
    double scale = 1.0;
    bool operator==(const Monitor&) const = default;
};

// The rectangles of a window's picture (surface pixels) that changed since
// it was last presented; none listed means the whole picture.
using Damage = std::vector<pixels::PixelRect>;

// Keeps a list of changed parts short: beyond `most` rectangles, their
// bounds stand for them all (a little more is shown, or copied, than changed).
inline void limit_damage(Damage& damage, std::size_t most) {
    if (damage.size() <= most) return;
    pixels::PixelRect bounds = damage.front();
    for (const pixels::PixelRect& r : damage)
        bounds = {std::min(bounds.left, r.left), std::min(bounds.top, r.top), std::max(bounds.right, r.right),
                  std::max(bounds.bottom, r.bottom)};
    damage.assign(1, bounds);
}

// What a native window is for; it decides how the desktop treats it.
enum class WindowKind {
    Normal,  // a top-level application window
    Dialog,  // transient for its owner: kept above it, not listed on its own
    Popup,   // a menu: placed by the program, never managed, decorated or given the focus
};

// What a new native window is asked to be: where, what kind, whose, called what.
struct WindowRequest {
    ScreenRect rect;
    WindowKind kind = WindowKind::Normal;
    NativeWindow owner = 0;  // 0 for none
    std::string utf8_title;
};

// What a display does for the program and what it leaves to it. It can
// change while the program runs (a window manager starting or going away),
// so the platform asks each time it needs to know.
struct Capabilities {
    // Something other than the program manages its top-level windows and
    // their states (a window manager, a compositor): a full-screen state is
    // asked of it (set_fullscreen). Without it the platform's own placement
    // alone makes a window cover its monitor.
    bool manages_window_states = false;
    // The program may ask for a window's place (set_geometry) and follows
    // the pointer to move one (pointer_state); where it lands is still what
    // the display reports (Configured). Where not, the display's own
    // positions hold, and a move is handed to it (begin_move).
    bool program_places_windows = true;
    // A minimised window is kept where the user can give it back (a task
    // list, a dock), so the platform may minimise one.
    bool keeps_minimised_windows = false;
};

// One size of a window's icon, 0xAARRGGBB per pixel, rows top to bottom.
struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

// The outcome of a display call that can fail: the caller decides what a
// failure means for it (a window that could not be made, a grab refused).
struct [[nodiscard]] Result {
    bool ok = true;
    std::string reason;  // one line, set when !ok

    static Result success() { return {}; }
    static Result failure(std::string why) { return {false, std::move(why)}; }
    explicit operator bool() const { return ok; }
};

enum class EventKind {
    KeyDown,       // key: a virtual-key code (VK_*, 'A'..'Z', '0'..'9'); text may carry the typed character
    KeyUp,
    ButtonDown,    // button at screen (x, y), as the platform placed the window (a window manager may have moved it)
    ButtonUp,
    PointerMove,   // pointer at screen (x, y)
    CloseRequest,  // the user asked to close `window` (window manager's close, Alt+F4 seen by the back end)
    Exposed,       // `window` must be presented again (its picture was lost)
    Quit,          // the session is ending (the display or the main window went away: see Display::fatal_error)
    MonitorsChanged,  // the monitor layout changed; monitors() has the new one
    Iconified,     // something other than the program minimised `window` (a window manager's button or task list)
    Restored,      // `window` was given back from its icon by something other than the program
    Moved,         // the display put `window` at screen (x, y), not where it was asked (a popup kept on the screen)
    Configured,    // a top-level `window` really is width x height in `state`, at screen (x, y) where has_position
};

// The state a top-level window really is in, as its display reports it.
// Minimising is told apart (Iconified, Restored): a minimised window keeps
// the size and state it is given back with.
enum class WindowState {
    Normal,
    Maximized,   // filling the work area, as a window manager maximises (panels stay in view)
    FullScreen,  // covering its whole monitor
};

enum class MouseButton { Left = 1, Middle = 2, Right = 3 };

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

struct Event {
    EventKind kind = EventKind::Quit;
    NativeWindow window = 0;
    unsigned key = 0;
    char32_t text = 0;  // KeyDown: the character the key types (UTF-32), 0 if none
    bool repeat = false;
    MouseButton button = MouseButton::Left;
    int x = 0;  // screen coordinates
    int y = 0;
    // Configured: the window's client size, its state, and whether (x, y) is
    // its real place (a display that gives clients no position leaves it unset).
    int width = 0;
    int height = 0;
    WindowState state = WindowState::Normal;
    bool has_position = true;
    Modifiers modifiers;
    std::uint64_t time_ms = 0;
};

// What a display tells when a top-level window is not what the platform
// was last told: its real place, size and state.
inline Event configured_event(NativeWindow window, const ScreenRect& rect, WindowState state) {
    Event event{EventKind::Configured};
    event.window = window;
    event.x = rect.x;
    event.y = rect.y;
    event.width = rect.width;
    event.height = rect.height;
    event.state = state;
    return event;
}

class Display {
public:
    virtual ~Display() = default;

    // Monitors, the primary first. Never empty once the display is open.
    virtual std::vector<Monitor> monitors() const = 0;

    // A borderless native window at the given screen rectangle, hidden.
    // Returns 0 if it cannot be made.
    virtual NativeWindow create_window(const ScreenRect& rect) = 0;
    // The same with the window's kind, owner and title; nothing on failure,
    // with the reason in `error`. A back end that knows no kinds makes a
    // plain window.
    virtual std::optional<NativeWindow> make_window(const WindowRequest& request, std::string& error) {
        const NativeWindow window = create_window(request.rect);
        if (window == 0) {
            error = "the display could not make a window";
            return std::nullopt;
        }
        if (!request.utf8_title.empty()) set_title(window, request.utf8_title);
        return window;
    }
    virtual void destroy_window(NativeWindow window) = 0;
    // Asks for the native window's place and size. What it gets is the
    // display's word, whoever decides (a window manager that keeps it out of
    // a panel, tiles or decorates it): a Configured event tells the platform
    // whenever the window's real place, size or state differs from what it
    // was last told or asked for.
    virtual void set_geometry(NativeWindow window, const ScreenRect& rect) = 0;
    virtual void set_visible(NativeWindow window, bool visible) = 0;
    virtual void set_title(NativeWindow window, const std::string& utf8_title) = 0;
    // Shows the surface's pixels in the window (top-left aligned, clipped to the window).
    virtual void present(NativeWindow window, const pixels::Surface& surface) = 0;
    // The same, told which parts of the picture changed since the window's
    // last present; a display that can show just those parts does. A display
    // that cannot shows the whole picture.
    virtual void present_changes(NativeWindow window, const pixels::Surface& surface, const Damage& /*changed*/) {
        present(window, surface);
    }
    // Memory for the picture of a top-level window, width x height pixels,
    // that the display shows without copying it (its server reads it in
    // place, a compositor maps it); nullptr where it has none, and the
    // surface takes its own.
    virtual std::unique_ptr<pixels::PixelMemory> surface_memory(NativeWindow /*window*/, int /*width*/, int /*height*/) {
        return nullptr;
    }
    // The step, in device pixels, that the window's width and height must
    // each be a whole number of for its picture to reach the screen one to
    // one: a compositor that scales a window's logical size to the output
    // can only show sizes that are whole in both. The platform rounds a
    // window's own sizes up to it and paints what it adds; 1 where any size
    // is shown as it is.
    virtual int size_step(NativeWindow /*window*/) const { return 1; }

    // Next input event. timeout_ms: 0 polls, a negative value waits until an
    // event arrives. Returns nothing on timeout.
    virtual std::optional<Event> next_event(int timeout_ms) = 0;

    // Milliseconds on the display's clock (the virtual clock on headless).
    virtual std::uint64_t now_ms() const = 0;

    // Where the pointer is and whether the left button is held, read afresh
    // (used by the move loop of a caption drag where the program places its
    // windows); false where the display cannot tell.
    virtual bool pointer_state(int& x, int& y, bool& left_down) = 0;

    // The window's icon, in one or more sizes (the desktop picks one).
    virtual void set_icon(NativeWindow /*window*/, const std::vector<IconImage>& /*sizes*/) {}
    // What the display does for the program, as it stands now.
    virtual Capabilities capabilities() const { return {}; }
    // Full-screen state on the monitor that holds the window, asked of what
    // manages window states; a display without it reports that it did
    // nothing, and the platform places the window itself.
    virtual Result set_fullscreen(NativeWindow /*window*/, bool /*fullscreen*/) {
        return Result::failure("this display has no full-screen state");
    }
    // Minimises the window where the display keeps minimised windows; one
    // that cannot (now) says so, and the platform keeps the window as it is.
    // The window stays shown as far as set_visible goes:
    // set_visible(window, true) gives it back, and set_visible(window, false)
    // withdraws it altogether.
    virtual Result minimise(NativeWindow /*window*/) { return Result::failure("this display cannot minimise windows"); }
    // Sends every pointer event to `window` until released (a move loop).
    virtual Result grab_pointer(NativeWindow /*window*/) { return Result::success(); }
    // Hands a press-and-drag on `window` to the display, which moves the
    // window with the pointer until the button is let go (where the program
    // does not place its windows); the press just reported must still be
    // held. A display that lets the program follow the pointer itself
    // (pointer_state) says it does not.
    virtual Result begin_move(NativeWindow /*window*/) {
        return Result::failure("this display leaves moving windows to the program");
    }
    virtual void release_pointer() {}
    // Why the display stopped working (the connection to the server was
    // lost, or another program destroyed the main window), or empty while it
    // works. Set once a Quit event reported it.
    virtual std::string fatal_error() const { return {}; }
};

// The display the binary uses, chosen from the environment (default_display.cpp).
// On failure returns nullptr and puts a one-line reason, naming why each
// display failed, in `error`.
std::unique_ptr<Display> open_default_display(std::string& error);

}  // namespace velmora::display
