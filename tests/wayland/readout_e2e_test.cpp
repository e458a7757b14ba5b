// The panel on sway counts device pixels: maximised at output scales 1, 2 and
// 1.5 it is, pixel for pixel, the panel that the program shows full screen on
// a 1920 x 1080 X display asking for 96, 192 and 144 dpi, where the readout
// can only say 1920 x 1080. A readout of the logical size (960 x 540 at
// scale 2) would differ from it.

#include <gtest/gtest.h>

#include "panel_checks.h"
#include "program_on_sway.h"

namespace e2e {
namespace {

using PanelOnSway = ProgramOnSway;

TEST_P(PanelOnSway, IsThePanelOfTheXDisplayAtTheSameScale) {
  ASSERT_TRUE(shows_exact_maximised());
  const PixelRect panel = grown_panel(GetParam().scale);
  EXPECT_TRUE(is_panel_of_x_display(
      last_screen_->crop(panel.left, panel.top, panel.right - panel.left, panel.bottom - panel.top),
      GetParam().scale));
}

INSTANTIATE_TEST_SUITE_P(Scales, PanelOnSway, kSwayScales, scale_case_name);

}  // namespace
}  // namespace e2e
