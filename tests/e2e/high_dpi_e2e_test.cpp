// The built program on a desktop that asks for larger text (Xft.dpi 144 and
// 192): maximised it is the screen's own pixels, exact; restored it is the
// 400 x 240 window grown by the scale, with the whole grown panel inside it
// and its frames exact.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "expected_pattern.h"
#include "pattern_assertions.h"
#include "process.h"
#include "xvfb_session.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr Millis kStartTimeout = 20s;
constexpr Millis kSettleTimeout = 5s;

struct DpiCase {
  int dpi;
  WindowGeometry restored;
};

std::ostream& operator<<(std::ostream& out, const DpiCase& c) { return out << c.dpi << " dpi"; }

// The panel's rectangle at 96 dpi grown by the scale, with room for the
// font's rounding: what the pattern checks leave out.
PixelRect grown_panel(double scale) {
  const PixelRect panel = panel_rect();
  return PixelRect{static_cast<int>(panel.left * scale * 0.95), static_cast<int>(panel.top * scale * 0.95),
                   static_cast<int>(std::ceil(panel.right * scale * 1.05)),
                   static_cast<int>(std::ceil(panel.bottom * scale * 1.05))};
}

class HighDpi : public ::testing::TestWithParam<DpiCase> {
 protected:
  void SetUp() override {
    xvfb_ = std::make_unique<XvfbSession>();
    xvfb_->set_text_dpi(GetParam().dpi);
    LaunchOptions options;
    options.argv = {VELMORA_BINARY};
    options.environment = xvfb_->client_environment();
    options.environment.unset("LANGUAGE").unset("LC_ALL").unset("LC_MESSAGES").set("LANG", "en_US.UTF-8");
    app_ = std::make_unique<Process>(options);
    const auto window = xvfb_->x().wait_for_top_level_window(kStartTimeout);
    ASSERT_TRUE(window) << "no window appeared";
    window_ = *window;
  }
  void TearDown() override {
    if (app_ && HasFailure()) std::cout << "program stderr:\n" << app_->stderr_text() << std::endl;
    app_.reset();
    xvfb_.reset();
  }

  double scale() const { return GetParam().dpi / 96.0; }

  bool reaches(const WindowGeometry& want) {
    return settles_at(xvfb_->x(), window_, want, kRed, kSettleTimeout);
  }

  // The window's client area as the screen shows it.
  RgbImage client(const WindowGeometry& g) {
    std::string error;
    const auto screen = xvfb_->capture_screen(&error);
    EXPECT_TRUE(screen) << error;
    return screen ? screen->crop(g.x, g.y, g.width, g.height) : RgbImage{};
  }

  std::unique_ptr<XvfbSession> xvfb_;
  std::unique_ptr<Process> app_;
  Window window_ = 0;
};

TEST_P(HighDpi, PatternInDevicePixelsAndTheRestoredWindowHoldsTheGrownPanel) {
  const WindowGeometry screen{0, 0, xvfb_->screen().width, xvfb_->screen().height};
  ASSERT_TRUE(reaches(screen)) << "not maximised over the screen's own pixels";
  const PixelRect panel = grown_panel(scale());
  EXPECT_TRUE(matches_pattern(client(screen), kRed, panel));

  ASSERT_TRUE(xvfb_->send_keys(window_, {"Return"}));
  const WindowGeometry restored = GetParam().restored;
  ASSERT_TRUE(reaches(restored)) << "the restored window is not 400 x 240 grown by the scale";
  // The grown panel lies inside, clear of the three frames, which are checked
  // with every other pixel outside it.
  ASSERT_LT(panel.right, restored.width - 3);
  ASSERT_LT(panel.bottom, restored.height - 3);
  const RgbImage small = client(restored);
  EXPECT_TRUE(matches_pattern(small, kRed, panel));
  // The panel shows, grown: its grey face covers most of its grown area.
  const PixelRect at_96 = panel_rect();
  const double grown_area = (at_96.right - at_96.left) * (at_96.bottom - at_96.top) * scale() * scale();
  int face = 0;
  for (int y = panel.top; y < panel.bottom; ++y)
    for (int x = panel.left; x < panel.right; ++x)
      if (small.at(x, y) == Rgb{0xC0, 0xC0, 0xC0}) ++face;
  EXPECT_GT(face, grown_area / 2) << "the panel is not drawn at its grown size";

  ASSERT_TRUE(xvfb_->send_keys(window_, {"Escape"}));
  const auto status = app_->wait_for_exit(kSettleTimeout);
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->exited_with(0)) << *status;
}

INSTANTIATE_TEST_SUITE_P(Resolutions, HighDpi,
                         ::testing::Values(DpiCase{144, {0, 0, 600, 360}}, DpiCase{192, {0, 0, 800, 480}}),
                         [](const auto& param_info) { return std::to_string(param_info.param.dpi) + "dpi"; });

}  // namespace
}  // namespace e2e
