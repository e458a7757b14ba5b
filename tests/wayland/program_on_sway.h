// The built program on a headless sway at one output scale, and what the
// tests read from sway's screen: where the window's frame is, and whether
// every pixel of it outside the panel is the pattern's.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "expected_pattern.h"
#include "process.h"
#include "sway_session.h"
#include "window_on_screen.h"

namespace e2e {

struct ScaleCase {
  const char* name;
  const char* scale_text;  // as sway's config takes it
  double scale;
};
std::ostream& operator<<(std::ostream& out, const ScaleCase& c);

// Whole scales and a fractional one, named for the test's name.
inline const auto kSwayScales = ::testing::Values(ScaleCase{"Whole1", "1", 1.0}, ScaleCase{"Whole2", "2", 2.0},
                                                  ScaleCase{"Fractional1_5", "1.5", 1.5});
inline std::string scale_case_name(const ::testing::TestParamInfo<ScaleCase>& info) { return info.param.name; }

// Starts sway at the case's scale with a keyboard, then the program in
// English on it.
class ProgramOnSway : public ::testing::TestWithParam<ScaleCase> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Waits until the screen shows a whole window of `width` x `height` device
  // pixels framed in `border`, then checks every pixel of it outside the
  // panel; leaves the window's place in `window_`.
  ::testing::AssertionResult shows_exact_window(int width, int height, Rgb border = kRed);
  // Waits until the screen shows a whole window of that size, wherever it
  // is and whatever the cursor covers inside it; its place, or nothing.
  std::optional<PixelRect> wait_for_window(int width, int height, Rgb border = kRed);

  // With trace_requests_ set before SetUp, the program's libwayland writes
  // every request it sends to its stderr (WAYLAND_DEBUG): how many times it
  // has asked the compositor to move a window so far.
  int move_requests() const;

  // A length of the program's own units (96 dpi pixels) in device pixels.
  int device(int units) const;
  // A point given in the program's units from the window's top-left corner,
  // in device pixels of the output.
  std::pair<int, int> on_window(int x_units, int y_units) const;

  bool trace_requests_ = false;
  std::unique_ptr<SwaySession> sway_;
  std::unique_ptr<Process> app_;
  PixelRect window_;
  std::optional<RgbImage> last_screen_;
};

}  // namespace e2e
