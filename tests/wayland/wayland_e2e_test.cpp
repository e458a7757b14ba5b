// The built program on a headless sway at output scales 1, 2 and 1.5: every
// device pixel of the output outside the panel is the pattern's, Enter
// toggles to the restored window (400 x 240 grown by the scale) and back,
// exact each time, and Esc ends the program with status 0.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "expected_pattern.h"
#include "pattern_assertions.h"
#include "process.h"
#include "sway_session.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr Millis kShowTimeout = 20s;
constexpr Millis kExitTimeout = 5s;

struct ScaleCase {
  const char* name;
  const char* scale_text;
  double scale;
};

std::ostream& operator<<(std::ostream& out, const ScaleCase& c) { return out << "scale " << c.scale_text; }

// The panel's rectangle at 96 dpi grown by the scale, with room for the
// font's rounding: what the pattern checks leave out.
PixelRect grown_panel(double scale) {
  const PixelRect panel = panel_rect();
  return PixelRect{static_cast<int>(panel.left * scale * 0.95), static_cast<int>(panel.top * scale * 0.95),
                   static_cast<int>(std::ceil(panel.right * scale * 1.05)),
                   static_cast<int>(std::ceil(panel.bottom * scale * 1.05))};
}

// Where the window's outer frame is on the screen: its first pixel in the
// border colour in reading order is the window's top-left corner, and the
// runs of that colour along its edges give the size. Nothing when the
// frame is not (yet) whole.
std::optional<PixelRect> find_window(const RgbImage& screen) {
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x) {
      if (screen.at(x, y) != kRed) continue;
      int right = x;
      while (right < screen.width() && screen.at(right, y) == kRed) ++right;
      int bottom = y;
      while (bottom < screen.height() && screen.at(x, bottom) == kRed) ++bottom;
      const PixelRect r{x, y, right, bottom};
      if (r.right - r.left < 7 || r.bottom - r.top < 7) return std::nullopt;
      const bool whole = screen.at(x + 1, y + 1) == kWhite && screen.at(x + 2, y + 2) == kGreen &&
                         screen.at(right - 1, bottom - 1) == kRed && screen.at(right - 2, bottom - 2) == kWhite &&
                         screen.at(right - 3, bottom - 3) == kGreen;
      return whole ? std::optional(r) : std::nullopt;
    }
  return std::nullopt;
}

class WaylandProgram : public ::testing::TestWithParam<ScaleCase> {
 protected:
  void SetUp() override {
    sway_ = std::make_unique<SwaySession>(GetParam().scale_text);
    ASSERT_TRUE(sway_->start_keyboard()) << "the virtual keyboard did not appear";
    LaunchOptions options;
    options.argv = {VELMORA_BINARY};
    options.environment = sway_->client_environment();
    options.environment.unset("LANGUAGE").unset("LC_ALL").unset("LC_MESSAGES").set("LANG", "en_US.UTF-8");
    app_ = std::make_unique<Process>(options);
  }

  // Waits until the screen shows a whole window of `width` x `height` device
  // pixels, then checks every pixel of it outside the panel.
  ::testing::AssertionResult shows_exact_window(int width, int height) {
    std::optional<RgbImage> screen;
    std::optional<PixelRect> window;
    std::string error;
    const bool shown = poll_until(
        [&] {
          screen = sway_->capture(&error);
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
      return failure << " " << error << "\nstderr: " << app_->stderr_text();
    }
    const RgbImage client = screen->crop(window->left, window->top, width, height);
    return matches_pattern(client, kRed, grown_panel(GetParam().scale));
  }

  int device(int units) const { return static_cast<int>(std::lround(units * GetParam().scale)); }

  std::unique_ptr<SwaySession> sway_;
  std::unique_ptr<Process> app_;
};

TEST_P(WaylandProgram, MaximisedCoversTheOutputExactly) { EXPECT_TRUE(shows_exact_window(1920, 1080)); }

TEST_P(WaylandProgram, EnterTogglesTheRestoredWindowAndEscEnds) {
  ASSERT_TRUE(shows_exact_window(1920, 1080));
  // The focus starts on Restore.
  ASSERT_TRUE(sway_->wtype({"-k", "Return"}));
  EXPECT_TRUE(shows_exact_window(device(400), device(240)));
  // Now on Maximize.
  ASSERT_TRUE(sway_->wtype({"-k", "Return"}));
  EXPECT_TRUE(shows_exact_window(1920, 1080));
  ASSERT_TRUE(sway_->wtype({"-k", "Escape"}));
  const auto status = app_->wait_for_exit(kExitTimeout);
  ASSERT_TRUE(status) << "still running " << kExitTimeout.count() << " ms after Esc";
  EXPECT_TRUE(status->exited_with(0)) << *status << "\nstderr: " << app_->stderr_text();
}

INSTANTIATE_TEST_SUITE_P(Scales, WaylandProgram,
                         ::testing::Values(ScaleCase{"Whole1", "1", 1.0}, ScaleCase{"Whole2", "2", 2.0},
                                           ScaleCase{"Fractional1_5", "1.5", 1.5}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace e2e
