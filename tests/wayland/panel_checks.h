// What the tests on every compositor read from the panel of the maximised
// window on a screen they captured: the swatch of a chosen colour, and the
// panel as a whole against the one the program shows on an X display at the
// same scale, where the readout can only count device pixels.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "expected_pattern.h"
#include "xwd_image.h"

namespace e2e {

// The colour dialog's Red, Green and Blue fields, each by its access key
// (with Alt), and the digits that type `colour` into them.
std::vector<std::pair<std::string, std::string>> colour_fields(Rgb colour);

// The panel of a window whose top-left corner is at `origin` shows `colour`
// as the swatch: the panel's one patch of it is a solid rectangle the size
// of the template's swatch grown by `scale`, give or take the font.
::testing::AssertionResult shows_swatch(const RgbImage& screen, std::pair<int, int> origin, double scale,
                                        Rgb colour);

// `panel`, cut from the screen at grown_panel(scale), is pixel for pixel the
// panel that the program shows full screen on a 1920 x 1080 X display asking
// for 96 x scale dpi. On a difference both images are kept as artifacts.
::testing::AssertionResult is_panel_of_x_display(const RgbImage& panel, double scale);

}  // namespace e2e
