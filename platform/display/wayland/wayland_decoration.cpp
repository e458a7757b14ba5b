// The program draws its own captions and frames (the main window has none
// at all), so every toplevel asks a compositor that offers
// xdg-decoration for client-side decoration: the compositor adds nothing.
#include <wayland-client.h>
#include <wayland/xdg-decoration-unstable-v1-client.h>
#include <wayland/xdg-shell-client.h>

#include "display/report.h"
#include "display/wayland/wayland_display.h"

namespace velmora::display::wayland {

namespace {

const zxdg_toplevel_decoration_v1_listener kDecorationListener = {
    // A compositor may keep the frame to itself (sway does for a window it
    // tiles); the window works either way, and --verbose says why it may
    // show a frame.
    .configure = [](void* data, zxdg_toplevel_decoration_v1*, std::uint32_t mode) {
        if (mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE)
            report("window %u: the compositor answers that it decorates the window itself",
                   static_cast<WaylandDisplay::Window*>(data)->id);
    },
};

}  // namespace

void WaylandDisplay::ask_client_side_decoration(Window& w) {
    if (decoration_manager_ == nullptr || w.toplevel == nullptr || w.decoration != nullptr) return;
    w.decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(decoration_manager_, w.toplevel);
    zxdg_toplevel_decoration_v1_add_listener(w.decoration, &kDecorationListener, &w);
    zxdg_toplevel_decoration_v1_set_mode(w.decoration, ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE);
}

}  // namespace velmora::display::wayland
