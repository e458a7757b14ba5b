// Dialog units of the main window's template in client pixels. The template's
// font (9 pt MS UI Gothic, matched here to the proportional IPAPGothic) has a
// 13-pixel cell and an average letter of 7 pixels: a dialog unit is 7/4 pixel
// across and 13/8 pixel down.
#pragma once

namespace e2e {

constexpr int kBaseUnitX = 7;
constexpr int kBaseUnitY = 13;

// value * numerator / denominator rounded half up, as the platform's MulDiv
// does for the non-negative values of a template.
constexpr int mul_div(int value, int numerator, int denominator) {
  return (2 * value * numerator + denominator) / (2 * denominator);
}

constexpr int dialog_x(int units) { return mul_div(units, kBaseUnitX, 4); }
constexpr int dialog_y(int units) { return mul_div(units, kBaseUnitY, 8); }

}  // namespace e2e
