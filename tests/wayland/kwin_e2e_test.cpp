// The built program on a headless KWin at the fractional scales 1.25 and 1.5,
// on outputs whose logical size is whole and one whose logical size is not:
// every device pixel of the output outside the panel is the pattern's, Enter
// toggles to the restored window (400 x 240 grown by the scale) and back,
// exact each time, and Esc ends the program with status 0. Alt+Space opens
// the system menu at the window's corner, its A opens the about box, Esc
// closes it and Esc again ends the program.

#include <gtest/gtest.h>

#include <string>

#include "program_on_kwin.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr Millis kShowTimeout = 20s;

using KWinProgram = ProgramOnKWin;

TEST_P(KWinProgram, MaximisedCoversTheOutputExactly) { EXPECT_TRUE(shows_exact_maximised()); }

TEST_P(KWinProgram, EnterTogglesTheRestoredWindowAndEscEnds) {
  ASSERT_TRUE(shows_exact_maximised());
  // The focus starts on Restore.
  ASSERT_TRUE(kwin_->press_key("Return"));
  EXPECT_TRUE(shows_exact_window(device(400), device(240)));
  // Now on Maximize.
  ASSERT_TRUE(kwin_->press_key("Return"));
  EXPECT_TRUE(shows_exact_maximised());
  ASSERT_TRUE(kwin_->press_key("Escape"));
  expect_exit_with(0);
}

INSTANTIATE_TEST_SUITE_P(Scales, KWinProgram,
                         ::testing::Values(ScaleCase{"Fractional1_25", "1.25", 1.25},
                                           ScaleCase{"Fractional1_5", "1.5", 1.5},
                                           // 1093 x 614.4 logical: the output is not a whole
                                           // number of logical pixels wide or high.
                                           ScaleCase{"Fractional1_25At1366x768", "1.25", 1.25, 1366, 768}),
                         scale_case_name);

using SystemMenuOnKWin = ProgramOnKWin;

TEST_P(SystemMenuOnKWin, AltSpaceThenAOpensTheAboutBoxEscClosesItThenEscEnds) {
  ASSERT_TRUE(shows_exact_maximised());
  ASSERT_TRUE(kwin_->press_key("alt+space"));
  ASSERT_TRUE(shows_menu_at(window_.left, window_.top));
  ASSERT_TRUE(kwin_->press_key("a"));
  EXPECT_TRUE(poll_until([&] { return shows_caption() == true; }, kShowTimeout, 50ms))
      << "no about box\nstderr: " << app_->stderr_text();
  ASSERT_TRUE(has_keyboard());
  ASSERT_TRUE(kwin_->press_key("Escape"));
  EXPECT_TRUE(poll_until([&] { return shows_caption() == false; }, kShowTimeout, 50ms)) << "the about box stayed";
  EXPECT_TRUE(shows_exact_maximised());
  ASSERT_TRUE(kwin_->press_key("Escape"));
  expect_exit_with(0);
}

INSTANTIATE_TEST_SUITE_P(Scales, SystemMenuOnKWin, kKWinScales, scale_case_name);

}  // namespace
}  // namespace e2e
