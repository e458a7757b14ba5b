/*
 * Finds a rectangular frame of one colour in a screen capture and compares the pixels inside it
 * with the expected pattern. shows_exact_window captures again and again until find_window returns
 * a frame of exactly the wanted size, then crops that same capture and checks it, leaving out the
 * rectangle grown_panel gives.
 */
#include "window_on_screen.h"

#include <cmath>

#include "pattern_assertions.h"

namespace e2e {

namespace {

using namespace std::chrono_literals;

constexpr Millis kShowTimeout = 20s;

}  // namespace

PixelRect grown_panel(double scale) {
  const PixelRect panel = panel_rect();
  // The near edges round down and the far ones up, so rounding only widens the margin: at scale
  // 1.5 an edge at 101 gives 143 on the left (143.9) and 160 on the right (159.1).
  return PixelRect{static_cast<int>(panel.left * scale * 0.95), static_cast<int>(panel.top * scale * 0.95),
                   static_cast<int>(std::ceil(panel.right * scale * 1.05)),
                   static_cast<int>(std::ceil(panel.bottom * scale * 1.05))};
}

std::optional<PixelRect> find_window(const RgbImage& screen, Rgb border) {
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x) {
      if (screen.at(x, y) != border) continue;
      int right = x;
      while (right < screen.width() && screen.at(right, y) == border) ++right;
      int bottom = y;
      while (bottom < screen.height() && screen.at(x, bottom) == border) ++bottom;
      const PixelRect r{x, y, right, bottom};
      // Three rings on each side and one pixel between them need 7. The test also keeps the reads
      // at x + 2 and right - 3 below inside the image.
      if (r.right - r.left < 7 || r.bottom - r.top < 7) return std::nullopt;
      const bool whole = screen.at(x + 1, y + 1) == kWhite && screen.at(x + 2, y + 2) == kGreen &&
                         screen.at(right - 1, bottom - 1) == border && screen.at(right - 2, bottom - 2) == kWhite &&
                         screen.at(right - 3, bottom - 3) == kGreen;
      return whole ? std::optional(r) : std::nullopt;
    }
  return std::nullopt;
}

::testing::AssertionResult shows_exact_window(const ScreenCapture& capture, int width, int height, double scale,
                                              const Process& app) {
  std::optional<RgbImage> screen;
  std::optional<PixelRect> window;
  std::string error;
  const bool shown = poll_until(
      [&] {
        screen = capture(&error);
        window = screen ? find_window(*screen) : std::nullopt;
        return window && window->right - window->left == width && window->bottom - window->top == height;
      },
      kShowTimeout, 50ms);
  if (!shown) {
    auto failure = ::testing::AssertionFailure() << "no whole " << width << " x " << height << " window shown";
    if (window)
      failure << "; the frame found is " << window->right - window->left << " x " << window->bottom - window->top
              << " at " << window->left << "," << window->top;
    if (screen) write_ppm(*screen, artifact_path("screen.ppm"));
    return failure << " " << error << "\nstderr: " << app.stderr_text();
  }
  // Both optionals come from the round that succeeded. Cropping moves the window's corner to 0,0,
  // the origin grown_panel counts from.
  const RgbImage client = screen->crop(window->left, window->top, width, height);
  return matches_pattern(client, kRed, grown_panel(scale));
}

}  // namespace e2e
