#include "display/sdl/x11_connection.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

namespace velmora::display::sdl {

namespace {

// A local display (":N" or ":N.S") whose server socket does not exist has no
// server at all: there is nothing to wait for.
bool local_server_missing(const std::string& name) {
    if (name.size() < 2 || name[0] != ':') return false;
    std::string number;
    for (std::size_t i = 1; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) number += name[i];
    if (number.empty()) return false;
    std::error_code ignored;
    return !std::filesystem::exists("/tmp/.X11-unix/X" + number, ignored);
}

}  // namespace

std::unique_ptr<X11Connection> X11Connection::open(const std::string& name, RetryPolicy retry, std::string& error) {
    if (local_server_missing(name)) retry.attempts = 1;
    int last_errno = 0;
    for (int attempt = 0; attempt < retry.attempts; ++attempt) {
        if (attempt > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(retry.delay_ms));
        }
        errno = 0;
        if (::Display* display = XOpenDisplay(name.c_str())) {
            return std::unique_ptr<X11Connection>(new X11Connection(display));
        }
        last_errno = errno;
    }
    // Xlib gives no reason of its own; the socket's errno is the best one there is.
    error = last_errno != 0 ? std::strerror(last_errno) : "no X server answers there";
    return nullptr;
}

X11Connection::~X11Connection() { XCloseDisplay(display_); }

bool X11Connection::query_pointer(int& x, int& y, bool& left_down) const {
    ::Window root_return = 0;
    ::Window child_return = 0;
    int root_x = 0;
    int root_y = 0;
    int window_x = 0;
    int window_y = 0;
    unsigned int mask = 0;
    // The answer is False when the pointer sits on another screen; its root
    // coordinates are still the right ones there.
    XQueryPointer(display_, DefaultRootWindow(display_), &root_return, &child_return, &root_x, &root_y, &window_x,
                  &window_y, &mask);
    if (root_return == 0) {
        return false;
    }
    x = root_x;
    y = root_y;
    left_down = (mask & Button1Mask) != 0;
    return true;
}

}  // namespace velmora::display::sdl
