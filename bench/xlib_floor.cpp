// The floor that start-up is measured against: a plain Xlib program that
// puts one full-screen image of the test pattern (columns and the three
// frames) through the connection in a window covering the screen, then waits
// for Esc.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "floor_window.h"
#include "full_screen_pattern.h"

int main() {
    FloorWindow floor;
    if (!open_floor_window("xlib_floor", floor)) return 1;
    const int width = floor.width;
    const int height = floor.height;
    auto* pixels = static_cast<std::uint32_t*>(std::malloc(static_cast<std::size_t>(width) * height * 4));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[static_cast<std::size_t>(y) * width + x] = full_screen_pattern_pixel(x, y, width, height);
    XImage* image = XCreateImage(floor.display, floor.visual, 24, ZPixmap, 0, reinterpret_cast<char*>(pixels),
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    XMapWindow(floor.display, floor.window);
    XPutImage(floor.display, floor.window, DefaultGC(floor.display, floor.screen), image, 0, 0, 0, 0,
              static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(floor.display);
    wait_for_escape(floor);
    XDestroyImage(image);
    XCloseDisplay(floor.display);
    return 0;
}
