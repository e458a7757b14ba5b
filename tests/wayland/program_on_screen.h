// The built program on a Wayland compositor at one output scale, and what
// the tests read from the compositor's screen: where the window's frame is,
// and whether every pixel of it outside the panel is the pattern's. The
// compositor's fixture says how the screen is read.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "expected_pattern.h"
#include "process.h"
#include "window_on_screen.h"

namespace e2e {

struct ScaleCase {
  const char* name;
  const char* scale_text;  // as the compositor takes it
  double scale;
  int output_width = 1920;  // device pixels
  int output_height = 1080;
};
std::ostream& operator<<(std::ostream& out, const ScaleCase& c);
inline std::string scale_case_name(const ::testing::TestParamInfo<ScaleCase>& info) { return info.param.name; }

class ProgramOnScreen : public ::testing::TestWithParam<ScaleCase> {
 protected:
  void TearDown() override;

  // The whole output in device pixels.
  virtual std::optional<RgbImage> capture(std::string* error) = 0;

  // Starts the program in English with `environment` from the compositor.
  void start_program(Environment environment);

  // Waits until the screen shows a whole window of `width` x `height` device
  // pixels framed in `border`, then checks every pixel of it outside the
  // panel; leaves the window's place in `window_`.
  ::testing::AssertionResult shows_exact_window(int width, int height, Rgb border = kRed);
  ::testing::AssertionResult shows_exact_maximised() {
    return shows_exact_window(GetParam().output_width, GetParam().output_height);
  }
  // Waits until the screen shows a whole window of that size, wherever it
  // is and whatever the cursor covers inside it; its place, or nothing.
  std::optional<PixelRect> wait_for_window(int width, int height, Rgb border = kRed);

  // Waits until a menu opened from the keyboard shows with its top-left
  // corner at (x, y): its edge there, and its first entry highlighted
  // just inside.
  ::testing::AssertionResult shows_menu_at(int x, int y);
  // Whether the screen shows an active caption: a run of navy as wide as
  // the about box's bar, and wider than any menu's highlight.
  std::optional<bool> shows_caption();

  // The program ends with status `code` within a few seconds.
  void expect_exit_with(int code);

  // With trace_requests_ set before the program starts, its libwayland
  // writes every request it sends and every event it takes to its stderr
  // (WAYLAND_DEBUG): how many times it has asked the compositor to move a
  // window so far.
  int move_requests() const;
  // Likewise, whether the keyboard has entered one of its surfaces since it
  // made its newest window (its last xdg_toplevel).
  bool keyboard_in_newest_window() const;

  // A length of the program's own units (96 dpi pixels) in device pixels.
  int device(int units) const;
  // A point given in the program's units from the window's top-left corner,
  // in device pixels of the output.
  std::pair<int, int> on_window(int x_units, int y_units) const;

  bool trace_requests_ = false;
  std::unique_ptr<Process> app_;
  PixelRect window_;
  std::optional<RgbImage> last_screen_;
};

}  // namespace e2e
