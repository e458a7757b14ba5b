// The window states on a real screen: the program covers the whole screen
// from its first frame; the Maximize/Restore button, a double-click and Space
// switch to the 400 x 240 window and back; a drag moves the small window and a
// restore returns to where it was dragged.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "expected_pattern.h"
#include "press_points.h"
#include "process.h"
#include "xvfb_session.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr Millis kStartTimeout = 20s;
constexpr Millis kSettleTimeout = 5s;

constexpr int kButtonX = e2e::kMaximizeButtonCentre.x;
constexpr int kButtonY = e2e::kMaximizeButtonCentre.y;
constexpr int kBareX = e2e::kBareSurface.x;
constexpr int kBareY = e2e::kBareSurface.y;

class WindowStateOnXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    xvfb_ = std::make_unique<XvfbSession>();
    LaunchOptions options;
    options.argv = {VELMORA_BINARY};
    options.environment = xvfb_->client_environment();
    options.environment.set("LANG", "en_US.UTF-8");
    app_ = std::make_unique<Process>(options);
    const auto window = xvfb_->x().wait_for_top_level_window(kStartTimeout);
    ASSERT_TRUE(window) << "no window appeared";
    window_ = *window;
    ASSERT_TRUE(reaches(screen()));
  }
  void TearDown() override {
    app_.reset();
    xvfb_.reset();
  }

  WindowGeometry screen() const { return {0, 0, xvfb_->screen().width, xvfb_->screen().height}; }

  // The window gets to `want` and shows the whole pattern's frames there.
  bool reaches(const WindowGeometry& want) {
    return settles_at(xvfb_->x(), window_, want, kRed, kSettleTimeout);
  }

  WindowGeometry where() {
    const auto info = xvfb_->x().window_info(window_);
    return info ? info->geometry : WindowGeometry{};
  }

  bool click_at(int x, int y, int repeat = 1) {
    return xvfb_->xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "--repeat",
                           std::to_string(repeat), "--delay", "40", "1"});
  }

  std::unique_ptr<XvfbSession> xvfb_;
  std::unique_ptr<Process> app_;
  Window window_ = 0;
};

TEST_F(WindowStateOnXvfb, ButtonDoubleClickAndSpaceToggleBothWays) {
  const WindowGeometry normal{0, 0, 400, 240};
  ASSERT_TRUE(click_at(kButtonX, kButtonY)) << "xdotool failed";
  EXPECT_TRUE(reaches(normal)) << "the button did not restore";
  ASSERT_TRUE(click_at(kButtonX, kButtonY));
  EXPECT_TRUE(reaches(screen())) << "the button did not maximise";

  ASSERT_TRUE(click_at(kBareX, kBareY, 2));
  EXPECT_TRUE(reaches(normal)) << "a double-click did not restore";
  ASSERT_TRUE(click_at(kBareX, kBareY, 2));
  EXPECT_TRUE(reaches(screen())) << "a double-click did not maximise";

  // The focus is on the Maximize button, which the clicks pressed.
  ASSERT_TRUE(xvfb_->send_keys(window_, {"space"}));
  EXPECT_TRUE(reaches(normal)) << "Space did not restore";
  ASSERT_TRUE(xvfb_->send_keys(window_, {"space"}));
  EXPECT_TRUE(reaches(screen())) << "Space did not maximise";
  EXPECT_FALSE(app_->has_exited());
}

// At start the focus is on the Maximize button, so Enter presses it.
TEST_F(WindowStateOnXvfb, EnterAtStartTogglesTheState) {
  ASSERT_TRUE(xvfb_->send_keys(window_, {"Return"}));
  EXPECT_TRUE(reaches({0, 0, 400, 240})) << "Enter did not restore";
  ASSERT_TRUE(xvfb_->send_keys(window_, {"Return"}));
  EXPECT_TRUE(reaches(screen())) << "Enter did not maximise";
  EXPECT_FALSE(app_->has_exited()) << "Enter ended the program";
}

// Keys typed faster than the program reads them go where they would go one by
// one: Tab moves the focus to Exit, and the Space behind it presses Exit.
TEST_F(WindowStateOnXvfb, KeysTypedTogetherGoToTheFocusOfTheirTurn) {
  ASSERT_TRUE(xvfb_->x().focus(window_));
  ASSERT_TRUE(xvfb_->xdotool({"key", "--delay", "0", "Tab", "space"}));
  const auto status = app_->wait_for_exit(kSettleTimeout);
  ASSERT_TRUE(status) << "Tab then Space did not press Exit; the window is at " << where();
  EXPECT_TRUE(status->exited_with(0)) << *status;
}

TEST_F(WindowStateOnXvfb, DragMovesTheSmallWindowAndRestoreReturnsThere) {
  ASSERT_TRUE(click_at(kButtonX, kButtonY));
  ASSERT_TRUE(reaches({0, 0, 400, 240}));
  // A hand holds the button for a moment while it drags.
  ASSERT_TRUE(xvfb_->xdotool({"mousemove", std::to_string(kBareX), std::to_string(kBareY), "mousedown", "1",
                              "sleep", "0.3", "mousemove", std::to_string(kBareX + 60), std::to_string(kBareY + 40),
                              "sleep", "0.1", "mousemove", std::to_string(kBareX + 150), std::to_string(kBareY + 110),
                              "sleep", "0.2", "mouseup", "1"}));
  const WindowGeometry dragged{150, 110, 400, 240};
  EXPECT_TRUE(reaches(dragged)) << "the drag left the window at " << where().x << "," << where().y;
  ASSERT_TRUE(click_at(dragged.x + kButtonX, dragged.y + kButtonY));
  EXPECT_TRUE(reaches(screen())) << "the button did not maximise the dragged window";
  ASSERT_TRUE(click_at(kButtonX, kButtonY));
  EXPECT_TRUE(reaches(dragged)) << "the restore did not return to the dragged place";
}

}  // namespace
}  // namespace e2e
