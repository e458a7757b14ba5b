// What both start-up floors do around their one picture: a window covering
// a 24-bit screen, and a wait for Esc. Nothing a real program needs beyond
// that: no fonts, no keymap, no window-manager properties.
#pragma once

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdio>

struct FloorWindow {
    Display* display = nullptr;
    int screen = 0;
    int width = 0;
    int height = 0;
    Visual* visual = nullptr;
    Window window = 0;
};

// Opens the display and makes the full-screen window, unmapped; false, with a
// line on stderr naming `program`, where the display or its depth will not do.
inline bool open_floor_window(const char* program, FloorWindow& floor) {
    floor.display = XOpenDisplay(nullptr);
    if (floor.display == nullptr) {
        std::fprintf(stderr, "%s: cannot open display\n", program);
        return false;
    }
    floor.screen = DefaultScreen(floor.display);
    floor.width = DisplayWidth(floor.display, floor.screen);
    floor.height = DisplayHeight(floor.display, floor.screen);
    floor.visual = DefaultVisual(floor.display, floor.screen);
    if (DefaultDepth(floor.display, floor.screen) != 24) {
        std::fprintf(stderr, "%s: needs a 24-bit screen\n", program);
        return false;
    }
    XSetWindowAttributes attributes{};
    attributes.event_mask = KeyPressMask;
    attributes.background_pixmap = None;
    floor.window = XCreateWindow(floor.display, RootWindow(floor.display, floor.screen), 0, 0,
                                 static_cast<unsigned>(floor.width), static_cast<unsigned>(floor.height), 0, 24,
                                 InputOutput, floor.visual, CWEventMask | CWBackPixmap, &attributes);
    return true;
}

inline void wait_for_escape(const FloorWindow& floor) {
    for (;;) {
        XEvent event;
        XNextEvent(floor.display, &event);
        if (event.type == KeyPress && XLookupKeysym(&event.xkey, 0) == XK_Escape) return;
    }
}
