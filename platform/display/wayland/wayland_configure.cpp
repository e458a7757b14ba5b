// What a toplevel really is on Wayland: the size and state of each configure
// the compositor sends, never what was asked. A compositor may refuse full
// screen, keep a size or maximise a window; the platform hears of it as a
// Configured event without a place, since no client has one here.
#include <wayland/xdg-shell-client.h>

#include "display/report.h"
#include "display/wayland/wayland_display.h"

namespace velmora::display::wayland {

void WaylandDisplay::configure_toplevel(Window& w, int width, int height, WindowState state) {
    w.configure_width = width;
    w.configure_height = height;
    w.configure_state = state;
}

// Followed once acked. The size of a window in the normal state is the
// program's, fixed by its least and most size: a configure that says
// another is one sent before the compositor read those limits, and the next
// one gives the fixed size. In a state that fills the output the size is the
// compositor's: all of the output's logical size is the output's mode,
// whatever scale the surface was told of meanwhile (a compositor may first
// say a scale it changes soon after); any other size is what the window got.
void WaylandDisplay::follow_configure(Window& w) {
    if (w.leaving_state) {
        if (w.configure_state == *w.leaving_state) return;
        w.leaving_state.reset();
    }
    int width = w.rect.width;
    int height = w.rect.height;
    if (w.configure_state != WindowState::Normal && w.configure_width > 0 && w.configure_height > 0) {
        const Output* o = output_of(w);
        if (o != nullptr && o->mode_width > 0 && w.configure_width == o->logical_width &&
            w.configure_height == o->logical_height) {
            width = o->mode_width;
            height = o->mode_height;
        } else {
            const double scale = window_scale(w);
            width = device_size(w.configure_width, scale);
            height = device_size(w.configure_height, scale);
        }
    }
    if (w.configure_state == w.state && width == w.rect.width && height == w.rect.height) return;
    report("window %u: the compositor made it %dx%d, %s", w.id, width, height,
           w.configure_state == WindowState::FullScreen  ? "full screen"
           : w.configure_state == WindowState::Maximized ? "maximised"
                                                         : "normal");
    w.state = w.configure_state;
    w.rect.width = width;
    w.rect.height = height;
    Event event = configured_event(w.id, w.rect, w.state);
    event.has_position = false;
    push(event);
}

}  // namespace velmora::display::wayland
