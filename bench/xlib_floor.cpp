// The floor that start-up is measured against: a plain Xlib program that
// puts one full-screen image of the test pattern (columns and the three
// frames) in a window covering the screen, then waits for Esc. Nothing a
// real program needs beyond that: no fonts, no keymap, no window-manager
// properties.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "full_screen_pattern.h"

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "xlib_floor: cannot open display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen);
    const int height = DisplayHeight(display, screen);
    Visual* visual = DefaultVisual(display, screen);
    if (DefaultDepth(display, screen) != 24) {
        std::fprintf(stderr, "xlib_floor: needs a 24-bit screen\n");
        return 1;
    }
    XSetWindowAttributes attributes{};
    attributes.event_mask = KeyPressMask;
    attributes.background_pixmap = None;
    const Window window = XCreateWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                                        static_cast<unsigned>(height), 0, 24, InputOutput, visual,
                                        CWEventMask | CWBackPixmap, &attributes);
    auto* pixels = static_cast<std::uint32_t*>(std::malloc(static_cast<std::size_t>(width) * height * 4));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[static_cast<std::size_t>(y) * width + x] = full_screen_pattern_pixel(x, y, width, height);
    XImage* image = XCreateImage(display, visual, 24, ZPixmap, 0, reinterpret_cast<char*>(pixels),
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    XMapWindow(display, window);
    XPutImage(display, window, DefaultGC(display, screen), image, 0, 0, 0, 0, static_cast<unsigned>(width),
              static_cast<unsigned>(height));
    XFlush(display);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == KeyPress && XLookupKeysym(&event.xkey, 0) == XK_Escape) break;
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    return 0;
}
