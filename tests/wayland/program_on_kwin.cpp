/*
 * Brings up a KWin session, its fake input and then the program, and turns points in the program's
 * units into device pixels for the pointer. Those points are counted from window_, so the window
 * has to be found on the screen before a click in units.
 */
#include "program_on_kwin.h"

#include <cmath>

namespace e2e {

using namespace std::chrono_literals;

void ProgramOnKWin::SetUp() {
  kwin_ = std::make_unique<KWinSession>(GetParam().scale_text, GetParam().output_width, GetParam().output_height);
  std::string error;
  ASSERT_TRUE(kwin_->start_input(&error)) << error;
  start_program(kwin_->client_environment());
  ASSERT_TRUE(has_keyboard()) << "the program's window never had the keyboard";
}

::testing::AssertionResult ProgramOnKWin::has_keyboard() {
  // An exit ends the wait early; the second look tells it from success.
  if (poll_until([&] { return keyboard_in_newest_window() || app_->has_exited(); }, 20s, 10ms) &&
      keyboard_in_newest_window())
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the keyboard did not come to the program's newest window\nstderr: "
                                       << app_->stderr_text();
}

void ProgramOnKWin::TearDown() {
  // Ends the program while its compositor still runs.
  ProgramOnScreen::TearDown();
  kwin_.reset();
}

std::pair<int, int> ProgramOnKWin::pointer_on_window(int x_units, int y_units) const {
  const double scale = GetParam().scale;
  // At 1.25 a window at device 125 is at logical 100; 63 units on, 163 x 1.25 = 203.75 gives 203.
  // The 1e-9 keeps a product just short of a whole number from losing a pixel.
  const auto device_of = [&](int window_device, int units) {
    const long window_logical = std::lround(window_device / scale);
    return static_cast<int>(std::floor(static_cast<double>(window_logical + units) * scale + 1e-9));
  };
  return {device_of(window_.left, x_units), device_of(window_.top, y_units)};
}

bool ProgramOnKWin::double_click_at(int x, int y) {
  return kwin_->pointer_move(x, y) && kwin_->pointer("click left") && kwin_->pointer("click left");
}

bool ProgramOnKWin::double_click(int x_units, int y_units) {
  const auto [x, y] = pointer_on_window(x_units, y_units);
  return double_click_at(x, y);
}

}  // namespace e2e
