// What the user-interface layer offers the framework and the tests beyond the
// calls of windows.h: bringing the platform up and down on a display, the hook
// that lets the framework attach its wrapper to each new window, a trace of
// invalidations for tests, and read access to the top-level windows' pixels.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "display/display.h"
#include "gdi/surface.h"

namespace velmora::ui {

// Brings the platform up on a display (window manager, system classes) and
// down again, destroying whatever windows are left.
void start(display::Display& display);
void stop();
bool running();

// Called for every window right after it is entered in the window table and
// before its first message.
using CreationHook = std::function<void(HWND)>;
void set_creation_hook(CreationHook hook);

// Each invalidation, validation and presentation as it happens.
struct TraceEvent {
    enum class Kind { Invalidate, Validate, Present };
    Kind kind;
    HWND window;
    bool whole_client;
    RECT rect;
    bool erase;
};
using TraceHook = std::function<void(const TraceEvent&)>;
void set_trace(TraceHook hook);

// Top-level windows in creation order, and the pixels one of them shows
// (nullptr for a child or a stale handle).
std::vector<HWND> top_level_windows();
gdi::Surface* top_level_surface(HWND hwnd);
// The window that WM_PAINT goes to next: the first visible one that waits
// for it, parents before children and siblings from the top of the z-order
// down (without clip-siblings, a lower sibling paints over an upper one).
HWND window_needing_paint();

// Where a top-level window goes to be centred over `over`, as a modal
// dialog is placed over its owner: centred over `over` while it is shown and
// not minimised, otherwise centred on the work area of the monitor of
// `monitor_of` (or of `over` when none is given; a minimised window counts
// where it would be restored); either way moved back inside that work area
// where it would stick out. Without either window, the primary monitor's
// work area.
POINT centred_position(HWND window, HWND over, HWND monitor_of);

// The scale of the monitor that holds most of a window's top-level window
// (where it would be restored, when minimised); with no window, the primary
// monitor's. 1 at 96 dpi, 2 at 192.
double window_scale(HWND hwnd);
// A length in 96-dpi units at a scale, rounded to whole pixels.
int scaled(int length, double scale);
// The width of the platform's lines (edges, focus rectangles, separators) at a scale.
int line_width(double scale);

}  // namespace velmora::ui
