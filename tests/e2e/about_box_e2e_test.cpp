// The about box on a real screen, in English and in Japanese: Alt+Space opens
// the system menu at the maximised window's top-left corner (a right-click on
// the pattern opens it at the pointer), the about entry's access key (A, from
// "About(&A)..." and "Lumivexについて(&A)...") opens the about box centred
// over the window, Esc closes it, and the window's pixels are then as they
// were before.
//
// Positions are worked out from the windows' own geometry, never from the
// dialog font's size, so they hold whatever base units the font gives.

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "expected_pattern.h"
#include "pattern_assertions.h"
#include "press_points.h"
#include "process.h"
#include "xvfb_session.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr Millis kStartTimeout = 20s;
constexpr Millis kSettleTimeout = 5s;

// The classic active caption, dark blue, that the platform draws.
constexpr Rgb kCaptionColour{0x00, 0x00, 0x80};

struct ScreenPoint {
  int x;
  int y;
};

enum class Opening { AltSpace, RightClick };

struct LanguageCase {
  const char* name;
  const char* lang;
  Opening opening;
};

class AboutBoxOnXvfb : public ::testing::TestWithParam<LanguageCase> {
 protected:
  void SetUp() override {
    xvfb_ = std::make_unique<XvfbSession>();
    LaunchOptions options;
    options.argv = {VELMORA_BINARY};
    options.environment = xvfb_->client_environment();
    options.environment.unset("LANGUAGE").unset("LC_ALL").unset("LC_MESSAGES").set("LANG", GetParam().lang);
    app_ = std::make_unique<Process>(options);
    const auto window = x().wait_for_top_level_window(kStartTimeout);
    ASSERT_TRUE(window) << "no window appeared";
    window_ = *window;
    const WindowGeometry screen{0, 0, xvfb_->screen().width, xvfb_->screen().height};
    ASSERT_TRUE(poll_until(
        [&] {
          const auto info = x().window_info(window_);
          return info && info->geometry == screen && shows_complete_frame(x(), screen, kRed);
        },
        kSettleTimeout))
        << "the window never showed a finished maximised frame";
  }
  void TearDown() override {
    if (app_ && HasFailure()) std::cout << "program stderr:\n" << app_->stderr_text() << std::endl;
    app_.reset();
    xvfb_.reset();
  }

  XConnection& x() { return xvfb_->x(); }

  std::optional<RgbImage> screen_now() {
    return x().read_screen(0, 0, xvfb_->screen().width, xvfb_->screen().height);
  }

  // The one top-level window besides the main one, once it is there and is not `other_than`.
  std::optional<Window> wait_for_second_window(Window other_than) {
    std::optional<Window> found;
    poll_until(
        [&] {
          const auto windows = x().top_level_windows();
          found.reset();
          if (windows.size() != 2) return false;
          for (Window w : windows)
            if (w != window_ && w != other_than) found = w;
          return found.has_value();
        },
        kSettleTimeout);
    return found;
  }

  std::unique_ptr<XvfbSession> xvfb_;
  std::unique_ptr<Process> app_;
  Window window_ = 0;
};

TEST_P(AboutBoxOnXvfb, SystemMenuThenTheAccessKeyOpensItCentredAndEscLeavesTheWindowAsItWas) {
  const auto before = screen_now();
  ASSERT_TRUE(before) << "could not read the screen";
  const auto main_info = x().window_info(window_);
  ASSERT_TRUE(main_info);
  const WindowGeometry main = main_info->geometry;

  // The system menu: at the window's top-left corner, or at the pointer.
  ScreenPoint opened_at{main.x, main.y};
  if (GetParam().opening == Opening::AltSpace) {
    ASSERT_TRUE(xvfb_->send_keys(window_, {"alt+space"}));
  } else {
    opened_at = ScreenPoint{main.x + kBareSurface.x, main.y + kBareSurface.y};
    ASSERT_TRUE(xvfb_->xdotool({"mousemove", std::to_string(opened_at.x), std::to_string(opened_at.y), "click", "3"}));
  }
  const auto menu = wait_for_second_window(0);
  ASSERT_TRUE(menu) << "no menu opened";
  const auto menu_info = x().window_info(*menu);
  ASSERT_TRUE(menu_info);
  EXPECT_EQ(menu_info->geometry.x, opened_at.x);
  EXPECT_EQ(menu_info->geometry.y, opened_at.y);
  EXPECT_GT(menu_info->geometry.width, 0);

  // The about entry's access key.
  ASSERT_TRUE(xvfb_->type_to_focus({"a"}));
  const auto about = wait_for_second_window(*menu);
  ASSERT_TRUE(about) << "the access key opened no about box";
  EXPECT_TRUE(poll_until([&] { return !x().window_info(*menu); }, kSettleTimeout)) << "the menu stayed";
  std::optional<WindowInfo> about_info;
  ASSERT_TRUE(poll_until(
      [&] {
        about_info = x().window_info(*about);
        return about_info && about_info->viewable;
      },
      kSettleTimeout));
  const WindowGeometry box = about_info->geometry;
  // Centred over the maximised window, which covers the screen, as the
  // framework centres: the window's middle less half the box, rounded down.
  EXPECT_EQ(box.x, (main.x + main.x + main.width) / 2 - box.width / 2) << box;
  EXPECT_EQ(box.y, (main.y + main.y + main.height) / 2 - box.height / 2) << box;
  EXPECT_GT(box.width, 100);
  EXPECT_GT(box.height, 50);
  // It shows its caption: the left part of the bar, under the frame, is the caption colour.
  EXPECT_TRUE(poll_until(
      [&] {
        const auto bar = x().read_screen(box.x + 3, box.y + 3, 3, 3);
        return bar && bar->at(0, 0) == kCaptionColour;
      },
      kSettleTimeout))
      << "the about box shows no caption";

  ASSERT_TRUE(xvfb_->type_to_focus({"Escape"}));
  ASSERT_TRUE(poll_until([&] { return x().top_level_windows().size() == 1; }, kSettleTimeout))
      << "Esc did not close the about box";

  std::optional<RgbImage> after;
  const bool same = poll_until(
      [&] {
        after = screen_now();
        if (!after || after->width() != before->width() || after->height() != before->height()) return false;
        for (int py = 0; py < after->height(); ++py)
          for (int px = 0; px < after->width(); ++px)
            if (after->at(px, py) != before->at(px, py)) return false;
        return true;
      },
      kSettleTimeout);
  if (!same && after) {
    write_ppm(*before, artifact_path("before.ppm"));
    write_ppm(*after, artifact_path("after.ppm"));
  }
  EXPECT_TRUE(same) << "the window's pixels differ from before the about box; images in "
                    << artifact_path("").parent_path().string();
  EXPECT_FALSE(app_->has_exited()) << "Esc in the about box ended the program";
}

INSTANTIATE_TEST_SUITE_P(Languages, AboutBoxOnXvfb,
                         ::testing::Values(LanguageCase{"English", "en_US.UTF-8", Opening::AltSpace},
                                           LanguageCase{"Japanese", "ja_JP.UTF-8", Opening::AltSpace},
                                           LanguageCase{"EnglishRightClick", "en_US.UTF-8", Opening::RightClick}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace e2e
