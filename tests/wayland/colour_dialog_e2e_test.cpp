// The colour dialog on sway at output scales 1, 2 and 1.5, used as a user
// does: a click on Border Color opens it as a window of its own, the colour
// is typed into its Red, Green and Blue fields by their access keys, and
// Enter makes it the outer frame's and the swatch's colour.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panel_checks.h"
#include "press_points.h"
#include "program_on_sway.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr Millis kDialogTimeout = 10s;
constexpr Rgb kTyped{87, 137, 231};

// wtype arguments typing `colour` into the three fields: Alt with the
// field's access key, then the value's digits.
std::vector<std::string> typing(Rgb colour) {
  std::vector<std::string> arguments;
  for (const auto& [access_key, digits] : colour_fields(colour))
    arguments.insert(arguments.end(), {"-M", "alt", access_key, "-m", "alt", digits});
  return arguments;
}

class ColourDialogOnSway : public ProgramOnSway {
 protected:
  bool dialog_open() {
    const auto tree = sway_->swaymsg({"-t", "get_tree"});
    return tree && tree->find("\"name\": \"Color\"") != std::string::npos;
  }
};

TEST_P(ColourDialogOnSway, TypedColourAndEnterReachTheFrameAndTheSwatch) {
  // Checked before there is a cursor to draw over it.
  ASSERT_TRUE(shows_exact_window(1920, 1080));
  ASSERT_TRUE(sway_->start_pointer(VELMORA_VIRTUAL_POINTER)) << "the virtual pointer did not appear";
  // At another scale the button grows with the font, about by the scale.
  const auto [button_x, button_y] = on_window(kBorderColorButtonCentre.x, kBorderColorButtonCentre.y);
  ASSERT_TRUE(sway_->pointer_move(button_x, button_y));
  ASSERT_TRUE(sway_->pointer("click left"));
  ASSERT_TRUE(poll_until([&] { return dialog_open(); }, kDialogTimeout, 20ms)) << "the colour dialog did not open";

  ASSERT_TRUE(sway_->wtype(typing(kTyped)));
  ASSERT_TRUE(sway_->wtype({"-k", "Return"}));
  ASSERT_TRUE(poll_until([&] { return !dialog_open(); }, kDialogTimeout, 20ms)) << "Enter did not close the dialog";

  // The pointer rests on the button, inside the panel that the check leaves out.
  ASSERT_TRUE(shows_exact_window(1920, 1080, kTyped));
  EXPECT_TRUE(shows_swatch(*last_screen_, {window_.left, window_.top}, GetParam().scale, kTyped));
  EXPECT_FALSE(app_->has_exited());
}

INSTANTIATE_TEST_SUITE_P(Scales, ColourDialogOnSway, kSwayScales, scale_case_name);

}  // namespace
}  // namespace e2e
