// Which real display the program shows its windows on, decided in one place
// from the environment: a Wayland compositor through WAYLAND_DISPLAY, an X
// server through DISPLAY. The back ends are handed in as openers, so the
// rule is checked without either being present.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "display/display.h"

namespace velmora::display {

// The variables the choice reads; unset ones are nullopt.
struct DisplayEnvironment {
    std::optional<std::string> wayland_display;  // WAYLAND_DISPLAY
    std::optional<std::string> runtime_dir;      // XDG_RUNTIME_DIR
    std::optional<std::string> x_display;        // DISPLAY

    static DisplayEnvironment from_process();
};

// Which display is tried first when both could serve.
enum class DisplayOrder { WaylandFirst, X11First };

struct DisplayOpeners {
    // Connects to the compositor's socket at this absolute path.
    std::function<std::unique_ptr<Display>(const std::string& socket_path, std::string& error)> wayland;
    // Connects to the X display of this name.
    std::function<std::unique_ptr<Display>(const std::string& name, std::string& error)> x11;
};

// The compositor's socket: WAYLAND_DISPLAY as it is when it is an absolute
// path, else that name in XDG_RUNTIME_DIR. Nothing, with the reason in
// `error`, when neither says where.
std::optional<std::string> wayland_socket_path(const DisplayEnvironment& environment, std::string& error);

// Called just before each display is connected to, with what it is in words
// ("the X server at :0", "the Wayland compositor at /run/user/1000/wayland-0"),
// so that a start-up watchdog can name the one that did not answer. Set
// before choosing; nullptr for none.
using ConnectionNotice = void (*)(const std::string& what);
void set_connection_notice(ConnectionNotice notice);

// Opens the first display of `order` that connects. When none does, returns
// nullptr and one line in `error` that names why each failed.
std::unique_ptr<Display> choose_display(const DisplayEnvironment& environment, DisplayOrder order,
                                        const DisplayOpeners& openers, std::string& error);

}  // namespace velmora::display
