// Where tests press on the main window, in client pixels at 96 dpi: the
// centres of the Maximize button (template rectangle 123, 72, 71 x 14) and
// the Border Color button (142, 32, 50 x 14), and a point of the bare surface
// that no control covers in either state.
#pragma once

#include "dialog_units.h"

namespace e2e {

struct ClientPoint {
  int x;
  int y;
};

constexpr ClientPoint kMaximizeButtonCentre{(dialog_x(123) + dialog_x(123 + 71)) / 2,
                                            (dialog_y(72) + dialog_y(72 + 14)) / 2};
constexpr ClientPoint kBorderColorButtonCentre{(dialog_x(142) + dialog_x(142 + 50)) / 2,
                                               (dialog_y(32) + dialog_y(32 + 14)) / 2};
constexpr ClientPoint kBareSurface{360, 226};
static_assert(kBareSurface.y > dialog_y(17 + 117), "below the panel, the lowest control");

}  // namespace e2e
