/*
 * Computes the expected colour of a client pixel from its distance to the nearest edge, and turns
 * template rectangles into pixels. The frame check compares two screen corners with the same
 * colours, and the settling check polls it together with the window's geometry until both hold or
 * time runs out.
 */
#include "expected_pattern.h"
#include "dialog_units.h"

#include <algorithm>
#include <cassert>

namespace e2e {

namespace {

// The panel control's rectangle in the dialog template, in dialog units.
constexpr int kPanelX = 20;
constexpr int kPanelY = 17;
constexpr int kPanelWidth = 187;
constexpr int kPanelHeight = 117;

}  // namespace

Rgb expected_pattern_pixel(int x, int y, int width, int height, Rgb border) {
  assert(width >= 7 && height >= 7 && "the pattern rule here needs room for the frames and a column");
  const int distance_to_edge = std::min({x, y, width - 1 - x, height - 1 - y});
  switch (distance_to_edge) {
    case 0:
      return border;
    case 1:
      return kWhite;
    case 2:
      return kGreen;
    default:
      // Columns count from the client's left edge, frames included, so x = 3 is black.
      return x % 2 == 0 ? kWhite : kBlack;
  }
}

PixelRect panel_rect() { return template_rect(kPanelX, kPanelY, kPanelWidth, kPanelHeight); }

// Edges are converted, not sizes: x 123 with width 71 spans pixels 215 to 340, which is 125, while
// 71 units alone would give 124.
PixelRect template_rect(int x, int y, int width, int height) {
  return PixelRect{dialog_x(x), dialog_y(y), dialog_x(x + width), dialog_y(y + height)};
}

bool shows_complete_frame(XConnection& x, const WindowGeometry& geometry, Rgb border) {
  if (geometry.width < 7 || geometry.height < 7) return false;
  const auto top_left = x.read_screen(geometry.x, geometry.y, 3, 3);
  const auto bottom_right =
      x.read_screen(geometry.x + geometry.width - 3, geometry.y + geometry.height - 3, 3, 3);
  // The second block is read inwards from its far corner, so its border pixel is (2, 2).
  return top_left && bottom_right &&                                                            //
         top_left->at(0, 0) == border && top_left->at(1, 1) == kWhite && top_left->at(2, 2) == kGreen &&  //
         bottom_right->at(2, 2) == border && bottom_right->at(1, 1) == kWhite && bottom_right->at(0, 0) == kGreen;
}

bool settles_at(XConnection& x, Window window, const WindowGeometry& want, Rgb border, Millis timeout) {
  return poll_until(
      [&] {
        const auto info = x.window_info(window);
        // The screen is read only once the geometry matches.
        return info && info->geometry == want && shows_complete_frame(x, want, border);
      },
      timeout);
}

}  // namespace e2e
