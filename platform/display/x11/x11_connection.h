// The one connection to the X server: opened with a short retry, its
// failures put into words a user can act on.
#pragma once

#include <xcb/xcb.h>

#include <memory>
#include <string>

namespace velmora::display::x11 {

// How often and how far apart a refused connection is tried again: on a busy
// server a connection opened right after another closed is sometimes refused.
struct RetryPolicy {
    int attempts = 5;
    int delay_ms = 50;
};

class Connection {
public:
    // Connects to `name` (nullptr or empty: $DISPLAY). On failure returns
    // nullptr and one line in `error` saying why.
    static std::unique_ptr<Connection> open(const char* name, RetryPolicy retry, std::string& error);

    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    xcb_connection_t* get() const { return connection_; }
    xcb_screen_t* screen() const { return screen_; }
    int screen_number() const { return screen_number_; }
    const std::string& name() const { return name_; }

    // Whether the connection broke (the server went away, the stream was
    // corrupted), and why in words.
    bool broken() const { return xcb_connection_has_error(connection_) != 0; }
    std::string broken_reason() const;

private:
    Connection(xcb_connection_t* connection, int screen_number, std::string name);

    xcb_connection_t* connection_;
    xcb_screen_t* screen_ = nullptr;
    int screen_number_ = 0;
    std::string name_;
};

}  // namespace velmora::display::x11
