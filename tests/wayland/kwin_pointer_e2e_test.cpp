// The built program on a headless KWin at the fractional scales 1.25 and 1.5,
// driven with a mouse: a double-click on the pattern toggles the maximised
// and the restored window, also on the restored window's first pixel and
// its last logical one (the last device pixel that KWin's pointer, on whole
// logical pixels, reaches; so the pointer lands where it is sent),
// and a press and drag on the pattern moves the restored window by the
// pointer's travel, exact at its new place, where it comes back after a
// maximise.

#include <gtest/gtest.h>

#include <cmath>

#include "press_points.h"
#include "program_on_kwin.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

using PointerOnKWin = ProgramOnKWin;

TEST_P(PointerOnKWin, DoubleClickOnThePatternTogglesBothWays) {
  ASSERT_TRUE(shows_exact_maximised());
  const int width = device(400);
  const int height = device(240);
  ASSERT_TRUE(double_click(kBareSurface.x, kBareSurface.y));
  ASSERT_TRUE(shows_exact_window(width, height)) << "a double-click did not restore";
  ASSERT_TRUE(double_click(399, 239));
  ASSERT_TRUE(shows_exact_maximised()) << "a double-click on the last logical pixel did not maximise";

  ASSERT_TRUE(double_click(kBareSurface.x, kBareSurface.y));
  ASSERT_TRUE(shows_exact_window(width, height)) << "a second double-click did not restore";
  ASSERT_TRUE(double_click(0, 0));
  EXPECT_TRUE(shows_exact_maximised()) << "a double-click on the first pixel did not maximise";
  EXPECT_FALSE(app_->has_exited()) << app_->stderr_text();
}

// KWin moves the window from the press on, once the program has asked it
// to (xdg_toplevel.move): the pointer travels only after that.
using DragOnKWin = ProgramOnKWin;

TEST_P(DragOnKWin, PressAndDragMovesTheRestoredWindowByThePointersTravelAndARestoreReturnsThere) {
  ASSERT_TRUE(shows_exact_maximised());
  ASSERT_TRUE(kwin_->press_key("Return"));
  ASSERT_TRUE(shows_exact_window(device(400), device(240))) << "Enter did not restore";
  const PixelRect before = window_;

  // In device pixels, a whole number of logical pixels at 1.25 and at 1.5
  // (120 x 72 and 100 x 60), so that the window lands on device pixels.
  constexpr int kTravelX = 150;
  constexpr int kTravelY = 90;
  const int travel_x = static_cast<int>(std::lround(kTravelX / GetParam().scale));
  const int travel_y = static_cast<int>(std::lround(kTravelY / GetParam().scale));
  const auto [x, y] = pointer_on_window(kBareSurface.x, kBareSurface.y);
  const auto [mid_x, mid_y] = pointer_on_window(kBareSurface.x + travel_x / 3, kBareSurface.y + travel_y / 3);
  const auto [end_x, end_y] = pointer_on_window(kBareSurface.x + travel_x, kBareSurface.y + travel_y);
  ASSERT_EQ(end_x - x, kTravelX);
  ASSERT_EQ(end_y - y, kTravelY);
  // The move is handed to KWin only once the pointer has left the drag
  // rectangle around the press (30 device pixels: 24 and 20 logical ones);
  // it begins leftwards, so that the pointer stays on the pattern.
  constexpr int kStartX = -30;
  const int asked_before = move_requests();
  ASSERT_TRUE(kwin_->pointer_move(x, y));
  ASSERT_TRUE(kwin_->pointer("press left"));
  ASSERT_TRUE(kwin_->pointer("sync"));
  EXPECT_EQ(move_requests(), asked_before) << "a press alone handed the move to the compositor";
  ASSERT_TRUE(kwin_->pointer_move(x + kStartX, y));
  ASSERT_TRUE(poll_until([&] { return move_requests() > asked_before; }, 5s))
      << "the drag did not hand the move to the compositor";
  // The request is on its way; by the end of a round trip of the fake
  // input's begun after it, KWin has read it.
  ASSERT_TRUE(kwin_->pointer("sync"));
  // A hand drags in steps.
  ASSERT_TRUE(kwin_->pointer_move(mid_x + kStartX, mid_y));
  ASSERT_TRUE(kwin_->pointer_move(end_x + kStartX, end_y));
  ASSERT_TRUE(kwin_->pointer("release left"));

  // KWin moves the window itself: the next picture shows it at its new place.
  ASSERT_TRUE(shows_exact_window(device(400), device(240)));
  EXPECT_EQ(window_.left - before.left, kTravelX) << "the window moved from " << before.left << "," << before.top;
  EXPECT_EQ(window_.top - before.top, kTravelY) << "the window moved from " << before.left << "," << before.top;

  // Maximised and restored again, it comes back to where it was left.
  const PixelRect dragged = window_;
  ASSERT_TRUE(double_click(kBareSurface.x, kBareSurface.y));
  ASSERT_TRUE(shows_exact_maximised()) << "a double-click did not maximise the dragged window";
  ASSERT_TRUE(double_click(kBareSurface.x, kBareSurface.y));
  ASSERT_TRUE(shows_exact_window(device(400), device(240)));
  EXPECT_EQ(window_.left, dragged.left) << "restored at " << window_.left << "," << window_.top;
  EXPECT_EQ(window_.top, dragged.top) << "restored at " << window_.left << "," << window_.top;
}

INSTANTIATE_TEST_SUITE_P(Scales, PointerOnKWin, kKWinScales, scale_case_name);
INSTANTIATE_TEST_SUITE_P(Scales, DragOnKWin, kKWinScales, scale_case_name);

}  // namespace
}  // namespace e2e
