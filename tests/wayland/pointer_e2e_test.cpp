// The built program on a headless sway, driven with a mouse at output scales
// 1, 2 and 1.5: a double-click on the pattern toggles the maximised and the
// restored window, also on the restored window's first and last device
// pixels (so the pointer lands on the device pixel it is sent to), and a
// press and drag on the pattern moves the restored window by the pointer's
// travel, exact at its new place, where it comes back after a maximise.

#include <gtest/gtest.h>

#include "press_points.h"
#include "program_on_sway.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Where the pointer rests while the screen is compared with the pattern: on
// the panel below its group box, clear of every control, so that the cursor
// sway draws into the capture lies inside what the checks leave out.
constexpr ClientPoint kPanelRest{105, 179};

class PointerOnSway : public ProgramOnSway {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ProgramOnSway::SetUp());
    // The first frame is checked before there is a cursor to draw over it.
    ASSERT_TRUE(shows_exact_window(1920, 1080));
    ASSERT_TRUE(sway_->start_pointer(VELMORA_VIRTUAL_POINTER)) << "the virtual pointer did not appear";
  }

  int restored_width() const { return device(400); }
  int restored_height() const { return device(240); }

  bool move_to(ClientPoint point) {
    const auto [x, y] = on_window(point.x, point.y);
    return sway_->pointer_move(x, y);
  }
  // A double-click, then the pointer to the clicked window's panel, away
  // from the corners by which the window is found on the screen.
  bool double_click_at(int x, int y) {
    return sway_->pointer_move(x, y) && sway_->pointer("click left") && sway_->pointer("click left") &&
           move_to(kPanelRest);
  }
  bool double_click(ClientPoint point) {
    const auto [x, y] = on_window(point.x, point.y);
    return double_click_at(x, y);
  }
  // The window comes to the given size; then, with the pointer on its panel,
  // shows the exact pattern.
  ::testing::AssertionResult comes_to_exact_window(int width, int height) {
    if (!wait_for_window(width, height)) return ::testing::AssertionFailure() << "no such window";
    if (!move_to(kPanelRest)) return ::testing::AssertionFailure() << "the pointer did not move";
    return shows_exact_window(width, height);
  }
};

TEST_P(PointerOnSway, DoubleClickOnThePatternTogglesBothWays) {
  ASSERT_TRUE(double_click(kBareSurface));
  ASSERT_TRUE(comes_to_exact_window(restored_width(), restored_height())) << "a double-click did not restore";
  ASSERT_TRUE(double_click_at(window_.right - 1, window_.bottom - 1));
  ASSERT_TRUE(comes_to_exact_window(1920, 1080)) << "a double-click on the last pixel did not maximise";

  ASSERT_TRUE(double_click(kBareSurface));
  ASSERT_TRUE(comes_to_exact_window(restored_width(), restored_height())) << "a second double-click did not restore";
  ASSERT_TRUE(double_click_at(window_.left, window_.top));
  EXPECT_TRUE(comes_to_exact_window(1920, 1080)) << "a double-click on the first pixel did not maximise";
  EXPECT_FALSE(app_->has_exited()) << app_->stderr_text();
}

// The compositor moves the window from the press on, once the program has
// asked it to (xdg_toplevel.move): the pointer travels only after that.
class DragOnSway : public PointerOnSway {
 protected:
  DragOnSway() { trace_requests_ = true; }
};

TEST_P(DragOnSway, PressAndDragMovesTheRestoredWindowByThePointersTravelAndARestoreReturnsThere) {
  ASSERT_TRUE(sway_->wtype({"-k", "Return"}));
  ASSERT_TRUE(comes_to_exact_window(restored_width(), restored_height())) << "Enter did not restore";
  const PixelRect before = window_;

  // A whole number of logical pixels at every scale, so that the window
  // lands on device pixels; so is the travel before the move begins.
  constexpr int kTravelX = 150;
  constexpr int kTravelY = 96;
  // The move is handed to the compositor only once the pointer has left the
  // drag rectangle around the press; from there the window follows it. The
  // drag begins leftwards, so that the pointer stays on the pattern.
  constexpr int kStartX = -30;
  const auto [x, y] = on_window(kBareSurface.x, kBareSurface.y);
  const int asked_before = move_requests();
  ASSERT_TRUE(sway_->pointer_move(x, y));
  ASSERT_TRUE(sway_->pointer("press left"));
  ASSERT_TRUE(sway_->pointer("sync"));
  EXPECT_EQ(move_requests(), asked_before) << "a press alone handed the move to the compositor";
  ASSERT_TRUE(sway_->pointer_move(x + kStartX, y));
  ASSERT_TRUE(poll_until([&] { return move_requests() > asked_before; }, 5s))
      << "the drag did not hand the move to the compositor";
  // The request is on its way: sway reads its clients in turn, so by the end
  // of a round trip of the pointer's begun after it, it has read the request.
  ASSERT_TRUE(sway_->pointer("sync"));
  // A hand drags in steps.
  ASSERT_TRUE(sway_->pointer_move(x + kStartX + kTravelX / 3, y + kTravelY / 3));
  ASSERT_TRUE(sway_->pointer_move(x + kStartX + kTravelX, y + kTravelY));
  ASSERT_TRUE(sway_->pointer("release left"));

  ASSERT_TRUE(comes_to_exact_window(restored_width(), restored_height()));
  EXPECT_EQ(window_.left - before.left, kTravelX) << "the window moved from " << before.left << "," << before.top;
  EXPECT_EQ(window_.top - before.top, kTravelY) << "the window moved from " << before.left << "," << before.top;

  // Maximised and restored again, it comes back to where it was left.
  const PixelRect dragged = window_;
  ASSERT_TRUE(double_click(kBareSurface));
  ASSERT_TRUE(comes_to_exact_window(1920, 1080)) << "a double-click did not maximise the dragged window";
  ASSERT_TRUE(double_click(kBareSurface));
  ASSERT_TRUE(comes_to_exact_window(restored_width(), restored_height()));
  EXPECT_EQ(window_.left, dragged.left) << "restored at " << window_.left << "," << window_.top;
  EXPECT_EQ(window_.top, dragged.top) << "restored at " << window_.left << "," << window_.top;
}

INSTANTIATE_TEST_SUITE_P(Scales, PointerOnSway, kSwayScales, scale_case_name);
INSTANTIATE_TEST_SUITE_P(Scales, DragOnSway, kSwayScales, scale_case_name);

}  // namespace
}  // namespace e2e
