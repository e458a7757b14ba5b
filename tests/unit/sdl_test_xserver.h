// A private Xvfb for the SDL display's tests, with one X connection of the
// test's own to look at windows, read pixels and send input through XTest.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/display.h"

namespace velmora::testing {

struct WindowGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int map_state = IsUnmapped;
    bool operator==(const WindowGeometry&) const = default;
};

class TestXServer {
public:
    // Starts `Xvfb -screen 0 <screen>` on a display number the server picks
    // itself, points DISPLAY at it and connects. nullptr and a reason on failure.
    static std::unique_ptr<TestXServer> start(const std::string& screen, std::string& error);
    ~TestXServer();
    TestXServer(const TestXServer&) = delete;
    TestXServer& operator=(const TestXServer&) = delete;

    const std::string& name() const { return name_; }
    ::Display* x() const { return x_; }

    // The X window behind a native window of the display open in this process (0 if none).
    static ::Window x_window_of(display::NativeWindow window);

    // Position relative to the root window, size and map state; nullopt if the window is gone.
    std::optional<WindowGeometry> geometry(::Window window);
    // Whether the window is gone, or goes within `budget_ms`: another client's
    // requests and its disconnection reach the server in their own time.
    bool gone_within(::Window window, int budget_ms = 3000);
    // Top-level windows in stacking order, bottom first.
    std::vector<::Window> stacking_order();
    // The window's pixels as 0x00RRGGBB, row by row.
    std::vector<std::uint32_t> read_pixels(::Window window, int width, int height);

    // Synthetic input through XTest, as a user's devices would give it. Each
    // call returns once the server has taken the input.
    void move_pointer(int x, int y);
    void press_button(unsigned button, bool down);
    void press_key(unsigned long keysym, bool down);
    // Asks the window to close as a window manager would (WM_DELETE_WINDOW).
    void request_close(::Window window);

    // The X error the last request above raised (0 if none).
    int last_error() const;

private:
    TestXServer() = default;

    int pid_ = -1;
    std::string name_;
    ::Display* x_ = nullptr;
    void* xtest_library_ = nullptr;
};

// Reads events until one satisfies `match` or `budget_ms` runs out. Every
// event read is appended to `seen` for failure messages.
std::optional<display::Event> wait_for(display::Display& display,
                                       const std::function<bool(const display::Event&)>& match,
                                       std::vector<display::Event>& seen, int budget_ms = 3000);

std::string describe(const std::vector<display::Event>& events);

// A display number nothing listens on.
std::string unused_display_name();

}  // namespace velmora::testing
