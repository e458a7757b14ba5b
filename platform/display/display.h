// The one narrow interface between the window manager and a screen.
// Two back ends implement it: headless (memory, virtual clock, scripted
// input) and sdl (real windows on X11).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gdi/surface.h"

namespace velmora::display {

using NativeWindow = std::uint32_t;  // 0 is "none"

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct Monitor {
    ScreenRect bounds;
    ScreenRect work_area;
};

enum class EventKind {
    KeyDown,       // key: a virtual-key code (VK_*, 'A'..'Z', '0'..'9'); text may carry the typed character
    KeyUp,
    ButtonDown,    // button at screen (x, y)
    ButtonUp,
    PointerMove,   // pointer at screen (x, y)
    CloseRequest,  // the user asked to close `window` (window manager's close, Alt+F4 seen by the back end)
    Exposed,       // `window` must be presented again (its picture was lost)
    Quit,          // the session is ending (the display went away)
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
    char32_t text = 0;
    bool repeat = false;
    MouseButton button = MouseButton::Left;
    int x = 0;  // screen coordinates
    int y = 0;
    Modifiers modifiers;
    std::uint64_t time_ms = 0;
};

class Display {
public:
    virtual ~Display() = default;

    // Monitors, the primary first. Never empty once the display is open.
    virtual std::vector<Monitor> monitors() const = 0;

    // A borderless native window at the given screen rectangle, hidden.
    virtual NativeWindow create_window(const ScreenRect& rect) = 0;
    virtual void destroy_window(NativeWindow window) = 0;
    // Places and sizes the native window exactly (no window manager decides).
    virtual void set_geometry(NativeWindow window, const ScreenRect& rect) = 0;
    virtual void set_visible(NativeWindow window, bool visible) = 0;
    virtual void set_title(NativeWindow window, const std::string& utf8_title) = 0;
    // Shows the surface's pixels in the window (top-left aligned, clipped to the window).
    virtual void present(NativeWindow window, const gdi::Surface& surface) = 0;

    // Next input event. timeout_ms: 0 polls, a negative value waits until an
    // event arrives. Returns nothing on timeout.
    virtual std::optional<Event> next_event(int timeout_ms) = 0;

    // Milliseconds on the display's clock (the virtual clock on headless).
    virtual std::uint64_t now_ms() const = 0;

    // Where the pointer is and whether the left button is held, read afresh
    // (used by the move loop of a caption drag).
    virtual bool pointer_state(int& x, int& y, bool& left_down) = 0;
};

// The display the binary uses: SDL on the current X11 display. On failure
// returns nullptr and puts a one-line reason in `error`.
std::unique_ptr<Display> open_default_display(std::string& error);

}  // namespace velmora::display
