// The colour dialog on sway at output scales 1, 2 and 1.5, used as a user
// does: a click on Border Color opens it as a window of its own, the colour
// is typed into its Red, Green and Blue fields by their access keys, and
// Enter makes it the outer frame's and the swatch's colour.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "program_on_sway.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr Millis kDialogTimeout = 10s;
constexpr Rgb kTyped{87, 137, 231};

// The Border Color button and the swatch in the main dialog's template, at
// 96 dpi; at another scale they grow with the font, about by the scale.
const PixelRect kBorderColorButton = template_rect(142, 32, 50, 14);
const PixelRect kSwatch = template_rect(123, 32, 15, 14);

// wtype arguments typing `colour` into the three fields: Alt with the
// field's access key, then the value's digits.
std::vector<std::string> typing(Rgb colour) {
  std::vector<std::string> arguments;
  const std::pair<const char*, int> fields[] = {{"r", colour.r}, {"g", colour.g}, {"u", colour.b}};
  for (const auto& [access_key, value] : fields)
    arguments.insert(arguments.end(), {"-M", "alt", access_key, "-m", "alt", std::to_string(value)});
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
  const auto [button_x, button_y] = on_window((kBorderColorButton.left + kBorderColorButton.right) / 2,
                                              (kBorderColorButton.top + kBorderColorButton.bottom) / 2);
  ASSERT_TRUE(sway_->pointer_move(button_x, button_y));
  ASSERT_TRUE(sway_->pointer("click left"));
  ASSERT_TRUE(poll_until([&] { return dialog_open(); }, kDialogTimeout, 20ms)) << "the colour dialog did not open";

  ASSERT_TRUE(sway_->wtype(typing(kTyped)));
  ASSERT_TRUE(sway_->wtype({"-k", "Return"}));
  ASSERT_TRUE(poll_until([&] { return !dialog_open(); }, kDialogTimeout, 20ms)) << "Enter did not close the dialog";

  // The pointer rests on the button, inside the panel that the check leaves out.
  ASSERT_TRUE(shows_exact_window(1920, 1080, kTyped));
  // The swatch: the panel's one patch of the colour, a solid rectangle the
  // size of the template's swatch grown by the scale, give or take the font.
  const PixelRect panel = grown_panel(GetParam().scale);
  PixelRect patch{panel.right, panel.bottom, panel.left, panel.top};
  for (int y = panel.top; y < panel.bottom; ++y)
    for (int x = panel.left; x < panel.right; ++x)
      if (last_screen_->at(x, y) == kTyped)
        patch = {std::min(patch.left, x), std::min(patch.top, y), std::max(patch.right, x + 1),
                 std::max(patch.bottom, y + 1)};
  ASSERT_LT(patch.left, patch.right) << "no pixel of the panel shows " << kTyped;
  const auto near = [&](int got, int units) { return got >= device(units) * 0.9 && got <= device(units) * 1.15; };
  EXPECT_TRUE(near(patch.right - patch.left, kSwatch.right - kSwatch.left) &&
              near(patch.bottom - patch.top, kSwatch.bottom - kSwatch.top))
      << "the patch of " << kTyped << " is " << patch.right - patch.left << " x " << patch.bottom - patch.top
      << " at " << patch.left << "," << patch.top;
  for (int y = patch.top; y < patch.bottom; ++y)
    for (int x = patch.left; x < patch.right; ++x)
      ASSERT_EQ(last_screen_->at(x, y), kTyped) << "pixel " << x << ", " << y << " of the swatch";
  EXPECT_FALSE(app_->has_exited());
}

INSTANTIATE_TEST_SUITE_P(Scales, ColourDialogOnSway, kSwayScales, scale_case_name);

}  // namespace
}  // namespace e2e
