// The program's dialogs on a headless KWin at the fractional scales 1.25 and
// 1.5, used as a user does: a click on Border Color opens the colour dialog,
// the colour is typed into its Red, Green and Blue fields by their access
// keys, and Enter makes it the outer frame's and the swatch's colour. And
// the panel counts device pixels: maximised, it is pixel for pixel the
// panel that the program shows full screen on a 1920 x 1080 X display
// asking for 120 and 144 dpi, where the readout can only say 1920 x 1080.

#include <gtest/gtest.h>

#include "panel_checks.h"
#include "press_points.h"
#include "program_on_kwin.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr Millis kDialogTimeout = 10s;
constexpr Rgb kTyped{87, 137, 231};

using ColourDialogOnKWin = ProgramOnKWin;

TEST_P(ColourDialogOnKWin, TypedColourAndEnterReachTheFrameAndTheSwatch) {
  ASSERT_TRUE(shows_exact_maximised());
  // At another scale the button grows with the font, about by the scale.
  const auto [button_x, button_y] = pointer_on_window(kBorderColorButtonCentre.x, kBorderColorButtonCentre.y);
  ASSERT_TRUE(kwin_->pointer_move(button_x, button_y));
  ASSERT_TRUE(kwin_->pointer("click left"));
  // The dialog is a window of its own, with the caption the program draws.
  ASSERT_TRUE(poll_until([&] { return shows_caption() == true; }, kDialogTimeout, 50ms))
      << "the colour dialog did not open\nstderr: " << app_->stderr_text();
  ASSERT_TRUE(has_keyboard());

  for (const auto& [access_key, digits] : colour_fields(kTyped)) {
    ASSERT_TRUE(kwin_->press_key("alt+" + access_key));
    ASSERT_TRUE(kwin_->input("type " + digits));
  }
  ASSERT_TRUE(kwin_->press_key("Return"));
  ASSERT_TRUE(poll_until([&] { return shows_caption() == false; }, kDialogTimeout, 50ms))
      << "Enter did not close the dialog";

  ASSERT_TRUE(shows_exact_window(GetParam().output_width, GetParam().output_height, kTyped));
  EXPECT_TRUE(shows_swatch(*last_screen_, {window_.left, window_.top}, GetParam().scale, kTyped));
  EXPECT_FALSE(app_->has_exited());
}

using PanelOnKWin = ProgramOnKWin;

TEST_P(PanelOnKWin, IsThePanelOfTheXDisplayAtTheSameScale) {
  ASSERT_TRUE(shows_exact_maximised());
  const PixelRect panel = grown_panel(GetParam().scale);
  EXPECT_TRUE(is_panel_of_x_display(
      last_screen_->crop(panel.left, panel.top, panel.right - panel.left, panel.bottom - panel.top),
      GetParam().scale));
}

INSTANTIATE_TEST_SUITE_P(Scales, ColourDialogOnKWin, kKWinScales, scale_case_name);
INSTANTIATE_TEST_SUITE_P(Scales, PanelOnKWin, kKWinScales, scale_case_name);

}  // namespace
}  // namespace e2e
