// The X11 display alone: opens it, makes a window covering the first monitor,
// draws the test pattern into a surface, shows it with that first frame and
// waits for Esc. Timed by startup_time.sh beside the plain Xlib floor, it
// tells what the back end costs without the application above it.
#include <algorithm>
#include <cstdio>
#include <string>

#include "display/x11/x11_display.h"

#include "full_screen_pattern.h"

int main() {
    std::string error;
    auto display = velmora::display::x11::X11Display::open({}, error);
    if (!display) {
        std::fprintf(stderr, "display_fullscreen_bench: %s\n", error.c_str());
        return 1;
    }
    const velmora::display::ScreenRect screen = display->monitors().front().bounds;
    const auto window = display->make_window({screen, velmora::display::WindowKind::Normal, 0, "bench"}, error);
    if (!window) {
        std::fprintf(stderr, "display_fullscreen_bench: %s\n", error.c_str());
        return 1;
    }
    velmora::pixels::Surface surface;
    // The picture is drawn straight into the memory the display shows, as the platform does it.
    surface.resize(screen.width, screen.height, display->surface_memory(*window, screen.width, screen.height));
    for (int y = 0; y < screen.height; ++y) {
        std::uint32_t* row = surface.row(y);
        for (int x = 0; x < screen.width; ++x) row[x] = full_screen_pattern_pixel(x, y, screen.width, screen.height);
    }
    display->set_visible(*window, true);
    display->present(*window, surface);
    for (;;) {
        const auto event = display->next_event(-1);
        if (!event || event->kind == velmora::display::EventKind::Quit) return 1;
        if (event->kind == velmora::display::EventKind::KeyDown && event->key == 0x1B) return 0;
    }
}
