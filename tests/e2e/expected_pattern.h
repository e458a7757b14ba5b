// What the program's window must show, stated independently of the program:
// the test pattern's pixel rule and the rectangle of the control panel.
#pragma once

#include "x_connection.h"
#include "xwd_image.h"

namespace e2e {

// A pixel rectangle; right and bottom are exclusive.
struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// The colour of client pixel (x, y) in a client area of width x height pixels
// (both at least 7): vertical lines white on even and black on odd columns,
// under three one-pixel frames at the edge, outermost `border`, then white,
// then green.
Rgb expected_pattern_pixel(int x, int y, int width, int height, Rgb border);

// The control panel in client pixels. Every control lies inside it, and
// nothing but the pattern is drawn outside it.
PixelRect panel_rect();

// A rectangle of the main dialog's template (dialog units) in client pixels.
PixelRect template_rect(int x, int y, int width, int height);

// Whether the window at `geometry` shows a finished frame: the three frames at
// its top-left and bottom-right corners, which the painter draws last.
bool shows_complete_frame(XConnection& x, const WindowGeometry& geometry, Rgb border);

// Whether `window` comes to `want` within `timeout` and shows a finished
// frame there.
bool settles_at(XConnection& x, Window window, const WindowGeometry& want, Rgb border, Millis timeout);

}  // namespace e2e
