// The built program on a headless sway whose output changes its scale while
// the program runs: started at 1 and set to 2 or 1.5 live, the full-screen
// window is exact again at the new scale, every device pixel outside the
// panel the pattern's with the panel grown to it, and the restored window
// is then 400 x 240 grown by it.

#include <gtest/gtest.h>

#include "pattern_assertions.h"
#include "program_on_sway.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr Millis kRelayoutTimeout = 10s;

class ScaleChangedLive : public ProgramOnSway {
 protected:
  // Waits until the screen shows a whole window of that size that is exact
  // with the panel laid out at `scale`; the last mismatch on failure. With
  // `grown_from`, the panel must also have grown from its size at that
  // scale: the picture is not the pattern all round the smaller panel (a
  // window not laid out again would pass with the larger one masked).
  ::testing::AssertionResult comes_to_exact_window(int width, int height, double scale, double grown_from = 0) {
    ::testing::AssertionResult last = ::testing::AssertionFailure() << "no window of " << width << " x " << height;
    const bool exact = poll_until(
        [&] {
          const auto screen = sway_->capture();
          const auto window = screen ? find_window(*screen) : std::nullopt;
          if (!window || window->right - window->left != width || window->bottom - window->top != height)
            return false;
          window_ = *window;
          const RgbImage client = screen->crop(window->left, window->top, width, height);
          last = matches_pattern(client, kRed, grown_panel(scale));
          if (last && grown_from > 0 && matches_pattern(client, kRed, grown_panel(grown_from)))
            last = ::testing::AssertionFailure() << "the panel is still its size at " << grown_from;
          return static_cast<bool>(last);
        },
        kRelayoutTimeout, 100ms);
    if (exact) return ::testing::AssertionSuccess();
    return last << "\nstderr: " << app_->stderr_text();
  }


  // Changes the output's scale live and checks the window follows it, full
  // screen and then restored.
  void follows_change_to(const char* scale_text, double scale) {
    ASSERT_TRUE(shows_exact_window(1920, 1080));
    ASSERT_TRUE(sway_->swaymsg({"output", "HEADLESS-1", "scale", scale_text}));
    EXPECT_TRUE(comes_to_exact_window(1920, 1080, scale, 1.0)) << "the full-screen window did not follow the scale";
    // The focus is still on Restore.
    ASSERT_TRUE(sway_->wtype({"-k", "Return"}));
    const int width = static_cast<int>(400 * scale);
    const int height = static_cast<int>(240 * scale);
    EXPECT_TRUE(comes_to_exact_window(width, height, scale, 1.0)) << "the restored window is not 400 x 240 grown";
    EXPECT_FALSE(app_->has_exited()) << app_->stderr_text();
  }
};

TEST_P(ScaleChangedLive, ToTwo) { follows_change_to("2", 2.0); }
TEST_P(ScaleChangedLive, ToOneAndAHalf) { follows_change_to("1.5", 1.5); }

INSTANTIATE_TEST_SUITE_P(FromScale1, ScaleChangedLive, ::testing::Values(ScaleCase{"Whole1", "1", 1.0}),
                         scale_case_name);

}  // namespace
}  // namespace e2e
