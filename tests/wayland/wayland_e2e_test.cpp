// The built program on a headless sway at output scales 1, 2 and 1.5: every
// device pixel of the output outside the panel is the pattern's, Enter
// toggles to the restored window (400 x 240 grown by the scale) and back,
// exact each time, and Esc ends the program with status 0.

#include <gtest/gtest.h>

#include "program_on_sway.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr Millis kExitTimeout = 5s;

using WaylandProgram = ProgramOnSway;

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

INSTANTIATE_TEST_SUITE_P(Scales, WaylandProgram, kSwayScales, scale_case_name);

}  // namespace
}  // namespace e2e
