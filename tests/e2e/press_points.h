// Where tests press on the main window, in client pixels: the Maximize
// button's centre (template rectangle 123, 72, 71 x 14 at 6 x 13 base units)
// and a point of the bare surface that no control covers in either state.
#pragma once

namespace e2e {

struct ClientPoint {
  int x;
  int y;
};

constexpr ClientPoint kMaximizeButtonCentre{237, 128};
constexpr ClientPoint kBareSurface{360, 226};

}  // namespace e2e
