// The built program on a headless KWin at one output scale and size, its
// screen read back through KWin's screenshot service (which draws no
// cursor), keys and the pointer given through KWin's fake input.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "kwin_session.h"
#include "program_on_screen.h"

namespace e2e {

// KWin's fractional scales, where it reports wl_output.scale 2 and tells the
// preferred scale through fractional-scale-v1.
inline const auto kKWinScales = ::testing::Values(ScaleCase{"Fractional1_25", "1.25", 1.25},
                                                  ScaleCase{"Fractional1_5", "1.5", 1.5});

// Starts KWin with the case's output and its fake input, then the program
// in English on it, and waits until the program has the keyboard: KWin
// hands it over a little after the window first shows, and a key typed
// before then reaches no one.
class ProgramOnKWin : public ProgramOnScreen {
 protected:
  ProgramOnKWin() { trace_requests_ = true; }
  void SetUp() override;
  void TearDown() override;
  std::optional<RgbImage> capture(std::string* error) override { return kwin_->capture(error); }

  // Waits until the keyboard is in the program's newest window, as it is
  // soon after KWin shows one.
  ::testing::AssertionResult has_keyboard();

  // The device pixel of the output where the pointer can be at a point
  // given in the program's units (logical pixels) from the window's corner.
  // KWin keeps the pointer, and windows, on whole logical pixels, so that
  // this is the point's device pixel floored, not rounded: at 1.25 the
  // rounded device pixel of 63 units, 79, lies under no logical pixel.
  std::pair<int, int> pointer_on_window(int x_units, int y_units) const;
  // A double-click at device pixel (x, y) of the output.
  bool double_click_at(int x, int y);
  // The same at a point given in the program's units from the window's corner.
  bool double_click(int x_units, int y_units);

  std::unique_ptr<KWinSession> kwin_;
};

}  // namespace e2e
