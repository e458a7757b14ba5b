// The panel on sway counts device pixels: maximised at output scales 1, 2 and
// 1.5 it is, pixel for pixel, the panel that the program shows full screen on
// a 1920 x 1080 X display asking for 96, 192 and 144 dpi, where the readout
// can only say 1920 x 1080. A readout of the logical size (960 x 540 at
// scale 2) would differ from it.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "pattern_assertions.h"
#include "program_on_sway.h"
#include "xvfb_session.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr Millis kStartTimeout = 20s;

RgbImage crop(const RgbImage& screen, const PixelRect& r) {
  return screen.crop(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

long differing_pixels(const RgbImage& a, const RgbImage& b) {
  long n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.at(x, y) != b.at(x, y)) ++n;
  return n;
}

using PanelOnSway = ProgramOnSway;

TEST_P(PanelOnSway, IsThePanelOfTheXDisplayAtTheSameScale) {
  ASSERT_TRUE(shows_exact_window(1920, 1080));
  const PixelRect panel = grown_panel(GetParam().scale);
  const RgbImage on_sway = crop(*last_screen_, panel);

  XvfbSession xvfb;
  xvfb.set_text_dpi(static_cast<int>(std::lround(96 * GetParam().scale)));
  LaunchOptions options;
  options.argv = {VELMORA_BINARY};
  options.environment = xvfb.client_environment();
  options.environment.unset("LANGUAGE").unset("LC_ALL").unset("LC_MESSAGES").set("LANG", "en_US.UTF-8");
  Process app(options);
  // The controls paint after the pattern: wait for the whole panel.
  std::optional<RgbImage> on_x;
  const bool same = poll_until(
      [&] {
        const auto screen = xvfb.capture_screen();
        if (screen) on_x = crop(*screen, panel);
        return on_x && differing_pixels(*on_x, on_sway) == 0;
      },
      kStartTimeout, 50ms);
  if (!same) {
    write_ppm(on_sway, artifact_path("sway.ppm"));
    if (on_x) write_ppm(*on_x, artifact_path("x11.ppm"));
  }
  ASSERT_TRUE(on_x) << "nothing captured from the X display\n" << app.stderr_text();
  EXPECT_TRUE(same) << differing_pixels(*on_x, on_sway) << " pixels of the panel differ; images in "
                    << artifact_path("").parent_path() << "\nX11 stderr: " << app.stderr_text();
}

INSTANTIATE_TEST_SUITE_P(Scales, PanelOnSway, kSwayScales, scale_case_name);

}  // namespace
}  // namespace e2e
