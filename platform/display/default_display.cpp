// The display the binary uses, chosen from the environment.
#include "display/display.h"
#include "display/display_choice.h"
#include "display/wayland/wayland_display.h"
#include "display/x11/x11_display.h"

namespace velmora::display {

// Supplies the real openers; nothing connects until choose_display calls one of them.
std::unique_ptr<Display> open_default_display(std::string& error) {
    DisplayOpeners openers;
    openers.x11 = [](const std::string& name, std::string& reason) -> std::unique_ptr<Display> {
        x11::OpenOptions options;
        // Borrows the buffer of name, which outlives the open call below.
        options.display_name = name.c_str();
        return x11::X11Display::open(options, reason);
    };
    openers.wayland = [](const std::string& socket_path, std::string& reason) -> std::unique_ptr<Display> {
        return wayland::WaylandDisplay::open(socket_path, reason);
    };
    // With both variables set, X11 is tried only after Wayland has failed.
    return choose_display(DisplayEnvironment::from_process(), DisplayOrder::WaylandFirst, openers, error);
}

}  // namespace velmora::display
