/*
 * Turns a colour into the keystrokes for the colour dialog and judges the panel in a captured
 * screen in two ways: by measuring the patch of one colour, and by running the program on its own
 * X display until both panels agree. Both checks take the panel's place from grown_panel(scale),
 * so the given panel and the reference must be cut by the same rectangle.
 */
#include "panel_checks.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "drawn_on_x.h"
#include "pattern_assertions.h"
#include "process.h"
#include "window_on_screen.h"
#include "xvfb_session.h"

namespace e2e {

namespace {

using namespace std::chrono_literals;

// Bounds the whole wait for a matching panel, the program's start included.
constexpr Millis kStartTimeout = 20s;

// The swatch in the main dialog's template, at 96 dpi.
const PixelRect kSwatch = template_rect(123, 32, 15, 14);

}  // namespace

// The digits are decimal: navy (0, 0, 128) gives r 0, g 0 and u 128.
std::vector<std::pair<std::string, std::string>> colour_fields(Rgb colour) {
  return {{"r", std::to_string(colour.r)}, {"g", std::to_string(colour.g)}, {"u", std::to_string(colour.b)}};
}

::testing::AssertionResult shows_swatch(const RgbImage& screen, std::pair<int, int> origin, double scale,
                                        Rgb colour) {
  PixelRect panel = grown_panel(scale);
  // Moved to the window's corner and clipped at the screen's right and bottom, so that at() stays
  // inside the image; nothing clips the left and top, so the origin must not be negative.
  panel = {panel.left + origin.first, panel.top + origin.second, std::min(panel.right + origin.first, screen.width()),
           std::min(panel.bottom + origin.second, screen.height())};
  // Starts inside out, so that the first match sets all four sides and no match leaves left >=
  // right. Right and bottom are exclusive: a lone match at (10, 12) gives 10, 12, 11, 13.
  PixelRect patch{panel.right, panel.bottom, panel.left, panel.top};
  for (int y = panel.top; y < panel.bottom; ++y)
    for (int x = panel.left; x < panel.right; ++x)
      if (screen.at(x, y) == colour)
        patch = {std::min(patch.left, x), std::min(patch.top, y), std::max(patch.right, x + 1),
                 std::max(patch.bottom, y + 1)};
  if (patch.left >= patch.right) return ::testing::AssertionFailure() << "no pixel of the panel shows " << colour;
  // At 1.5, 20 units are expected as 30 pixels, and 27 to 34 pass.
  const auto near = [&](int got, int units) {
    const double expected = std::lround(units * scale);
    return got >= expected * 0.9 && got <= expected * 1.15;
  };
  if (!near(patch.right - patch.left, kSwatch.right - kSwatch.left) ||
      !near(patch.bottom - patch.top, kSwatch.bottom - kSwatch.top))
    return ::testing::AssertionFailure() << "the patch of " << colour << " is " << patch.right - patch.left << " x "
                                         << patch.bottom - patch.top << " at " << patch.left << "," << patch.top;
  // The bounding box would also fit scattered pixels or a mere outline, so its inside is checked
  // as well.
  for (int y = patch.top; y < patch.bottom; ++y)
    for (int x = patch.left; x < patch.right; ++x)
      if (screen.at(x, y) != colour)
        return ::testing::AssertionFailure() << "pixel " << x << ", " << y << " of the swatch is " << screen.at(x, y);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult is_panel_of_x_display(const RgbImage& panel, double scale) {
  const PixelRect where = grown_panel(scale);
  const auto cut = [&](const RgbImage& screen) {
    return screen.crop(where.left, where.top, where.right - where.left, where.bottom - where.top);
  };
  // Checked before anything is started: panels of unequal size could not match, and the wait would
  // run to its end.
  if (panel.width() != where.right - where.left || panel.height() != where.bottom - where.top)
    return ::testing::AssertionFailure() << "the panel given is " << panel.width() << " x " << panel.height()
                                         << ", not cut at the panel's place";
  XvfbSession xvfb;
  // Set before the program starts, so that it finds the dpi in place; 1.25 asks for 120.
  xvfb.set_text_dpi(static_cast<int>(std::lround(96 * scale)));
  LaunchOptions options;
  options.argv = {VELMORA_BINARY};
  options.environment = xvfb.client_environment();
  options.environment.unset("LANGUAGE").unset("LC_ALL").unset("LC_MESSAGES").set("LANG", "en_US.UTF-8");
  // Declared after the display and so destroyed before it: the program never outlives its X server
  // here.
  Process app(options);
  // The controls paint after the pattern: wait for the whole panel.
  std::optional<RgbImage> on_x;
  const bool same = poll_until(
      [&] {
        const auto screen = xvfb.capture_screen();
        // A failed capture leaves the last good cut in place for the report below.
        if (screen) on_x = cut(*screen);
        return on_x && differing_pixels(*on_x, panel) == 0;
      },
      kStartTimeout, 50ms);
  if (same) return ::testing::AssertionSuccess();
  write_ppm(panel, artifact_path("wayland.ppm"));
  if (!on_x) return ::testing::AssertionFailure() << "nothing captured from the X display\n" << app.stderr_text();
  write_ppm(*on_x, artifact_path("x11.ppm"));
  return ::testing::AssertionFailure() << differing_pixels(*on_x, panel) << " pixels of the panel differ; images in "
                                       << artifact_path("").parent_path() << "\nX11 stderr: " << app.stderr_text();
}

}  // namespace e2e
