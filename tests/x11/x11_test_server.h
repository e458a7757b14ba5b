// A private X server for the display's tests (Xvfb, or Xorg with the dummy
// driver for several monitors), with one XCB connection of the test's own to
// look at windows, read pixels and send input through XTest.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "display/display.h"

namespace velmora::testing {

struct WindowGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool viewable = false;
    bool operator==(const WindowGeometry&) const = default;
};

inline void PrintTo(const WindowGeometry& g, std::ostream* out) {
    *out << g.width << "x" << g.height << "+" << g.x << "+" << g.y << (g.viewable ? " viewable" : " not viewable");
}

class TestServer {
public:
    // Xvfb with one screen, e.g. "640x480x24", and further arguments
    // ("-extension", "MIT-SHM"). Points DISPLAY at it. nullptr and a reason on failure.
    static std::unique_ptr<TestServer> xvfb(const std::string& screen, const std::vector<std::string>& extra,
                                            std::string& error);
    // Xorg with the dummy video driver: outputs that xrandr can switch on
    // side by side, for tests of several monitors.
    static std::unique_ptr<TestServer> xorg_dummy(std::string& error);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    const std::string& name() const { return name_; }
    xcb_connection_t* c() const { return c_; }
    xcb_window_t root() const { return root_; }

    // Runs a command against this server and waits for it (xrandr); its exit status.
    int run(const std::vector<std::string>& command) const;
    // On Xorg with the dummy driver: the first output at 1024 x 768, primary,
    // and a second one of that size switched on to its right, or off.
    bool first_output() const;
    bool second_output(bool on) const;
    // Starts a window manager (openbox) and waits until it announces itself.
    bool start_window_manager(std::string& error);
    // Kills the window manager as a crash would (SIGKILL): it cleans nothing
    // up, and its check window stays named on the root.
    void kill_window_manager();
    // Stops and resumes the server's process, or ends it for good.
    void pause(bool paused);
    void kill_now();

    std::optional<WindowGeometry> geometry(xcb_window_t window);
    // The window's pixels as the server holds them (raw pixel values of its depth), row by row.
    std::vector<std::uint32_t> read_raw(xcb_window_t window, int width, int height);
    // A window property's 8-bit or 32-bit items; empty if unset.
    std::string text_property(xcb_window_t window, const std::string& name);
    std::vector<std::uint32_t> cardinal_property(xcb_window_t window, const std::string& name);
    xcb_atom_t atom(const std::string& name);
    xcb_window_t input_focus();
    bool override_redirect(xcb_window_t window);

    // Synthetic input through XTest, as a user's devices give it. Each call
    // returns once the server has taken the input.
    void move_pointer(int x, int y);
    void press_button(unsigned button, bool down);
    // Presses or releases the key that types `keysym` (its first level).
    void press_key(std::uint32_t keysym, bool down);
    // Asks the window to close as a window manager does (WM_DELETE_WINDOW).
    void request_close(xcb_window_t window);
    // A dock along the top of the screen that reserves `height` pixels, as a
    // desktop's panel does; mapped, for the window manager to take.
    xcb_window_t add_top_panel(int width, int height);
    // What a task bar or a tool such as xdotool asks the window manager for:
    // minimise the window (WM_CHANGE_STATE, IconicState), or activate it,
    // which gives a minimised window back (_NET_ACTIVE_WINDOW from a pager).
    void minimise_as_user(xcb_window_t window);
    void activate_as_user(xcb_window_t window);
    // Server time now, from a property change on the root.
    xcb_timestamp_t server_time();
    void sync();

private:
    TestServer() = default;
    void ask_window_manager(xcb_window_t window, const std::string& type, std::uint32_t value);
    static std::unique_ptr<TestServer> start(const std::vector<std::string>& args, std::string& error);

    int pid_ = -1;
    int wm_pid_ = -1;
    std::string name_;
    std::string work_dir_;
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
};

// Reads events until one satisfies `match` or `budget_ms` of real time runs
// out (the server answers in its own time). Every event read goes to `seen`.
std::optional<display::Event> wait_for(display::Display& display,
                                       const std::function<bool(const display::Event&)>& match,
                                       std::vector<display::Event>& seen, int budget_ms = 3000);
std::string describe(const std::vector<display::Event>& events);

}  // namespace velmora::testing
