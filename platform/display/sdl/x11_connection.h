// A plain Xlib connection of the display's own, beside the one SDL keeps.
// It answers where the pointer is straight from the server: SDL's cached
// mouse state is not refreshed by synthetic (XTest) input.
#pragma once

#include <memory>
#include <string>

struct _XDisplay;  // Xlib's Display; kept opaque so Xlib's macros stay out of our headers

namespace velmora::display::sdl {

// How often and how far apart a refused connection is tried again.
struct RetryPolicy {
    int attempts = 5;
    int delay_ms = 50;
};

class X11Connection {
public:
    // Connects to the X server `name`, retrying as `retry` says: on a busy
    // server a connection opened right after another one closed is
    // sometimes refused. On failure returns nullptr and a reason in `error`.
    static std::unique_ptr<X11Connection> open(const std::string& name, RetryPolicy retry, std::string& error);

    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    // The pointer's position on the root window and whether the left button
    // is held, asked of the server now. False if the server did not answer.
    [[nodiscard]] bool query_pointer(int& x, int& y, bool& left_down) const;

private:
    explicit X11Connection(_XDisplay* display) : display_(display) {}

    _XDisplay* display_;
};

}  // namespace velmora::display::sdl
