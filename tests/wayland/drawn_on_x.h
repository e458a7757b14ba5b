// What the program draws on an X display, where the screen shows every size
// as it is: the reference that the tests on a compositor compare with.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "xwd_image.h"

namespace e2e {

// How many pixels of `a` differ from `b`, which has the same size.
long differing_pixels(const RgbImage& a, const RgbImage& b);

// The program started in English on an X display asking for `dpi`: once its
// maximised window shows, `keys` are typed into it (xdotool's names:
// "alt+space", "a"), and the first other top-level window is read back as
// soon as `complete` accepts its picture. Nothing, with the reason in `why`,
// when it does not come (`what` names the window there).
std::optional<RgbImage> second_window_on_x(int dpi, const std::vector<std::string>& keys,
                                           const std::function<bool(const RgbImage&)>& complete,
                                           const std::string& what, std::string& why);

}  // namespace e2e
