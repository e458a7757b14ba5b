/*
 * Runs the program on whatever screen a derived fixture captures and waits for what it should
 * show. wait_for_window polls capture() and, on success, leaves the window's place in window_ and
 * the picture in last_screen_; the pattern check and the conversions from units to device pixels
 * build on these. What the program asks of the compositor is read from the protocol log in its
 * stderr, which is there only when trace_requests_ was set before start_program.
 */
#include "program_on_screen.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "pattern_assertions.h"

namespace e2e {

using namespace std::chrono_literals;

namespace {

constexpr Millis kShowTimeout = 20s;
constexpr Millis kExitTimeout = 5s;
// Well under the panel's five-second refresh, which would show a menu the
// compositor had left unpainted.
constexpr Millis kMenuTimeout = 2s;
// The menu's raised edge starts in the light 3-D colour; the highlight of
// its first entry and the active caption are navy.
constexpr Rgb kMenuEdge{0xC0, 0xC0, 0xC0};
constexpr Rgb kNavy{0x00, 0x00, 0x80};

}  // namespace

std::ostream& operator<<(std::ostream& out, const ScaleCase& c) {
  return out << c.output_width << " x " << c.output_height << " at scale " << c.scale_text;
}

void ProgramOnScreen::start_program(Environment environment) {
  LaunchOptions options;
  options.argv = {VELMORA_BINARY};
  options.environment = std::move(environment);
  // LANGUAGE, LC_ALL and LC_MESSAGES outrank LANG for messages, so they go first.
  options.environment.unset("LANGUAGE").unset("LC_ALL").unset("LC_MESSAGES").set("LANG", "en_US.UTF-8");
  // Makes libwayland log each request and event to stderr, which move_requests and
  // keyboard_in_newest_window read.
  if (trace_requests_) options.environment.set("WAYLAND_DEBUG", "client");
  app_ = std::make_unique<Process>(options);
}

// Counts over the program's whole life, so a caller compares with a count taken earlier. The arrow
// in the log marks requests sent, not events received.
int ProgramOnScreen::move_requests() const {
  int count = 0;
  for (const std::string& line : split_lines(app_->stderr_text()))
    if (line.find("-> xdg_toplevel@") != std::string::npos && line.find(".move(") != std::string::npos) ++count;
  return count;
}

// Replays the log in order: each new toplevel forgets earlier enters, so window, enter, window
// gives false until the next enter. Leave events are not looked at.
bool ProgramOnScreen::keyboard_in_newest_window() const {
  bool made = false;
  bool entered = false;
  for (const std::string& line : split_lines(app_->stderr_text())) {
    if (line.find(".get_toplevel(") != std::string::npos) {
      made = true;
      entered = false;
    } else if (line.find(" wl_keyboard@") != std::string::npos && line.find(".enter(") != std::string::npos) {
      entered = true;
    }
  }
  return made && entered;
}

void ProgramOnScreen::TearDown() {
  // With tracing on, stderr also holds the protocol log and is not printed. app_ is null when the
  // set-up failed before the start.
  if (app_ && HasFailure() && !trace_requests_) std::cout << "program stderr:\n" << app_->stderr_text() << std::endl;
  app_.reset();
}

std::optional<PixelRect> ProgramOnScreen::wait_for_window(int width, int height, Rgb border) {
  std::optional<PixelRect> window;
  std::string error;
  const bool shown = poll_until(
      [&] {
        last_screen_ = capture(&error);
        window = last_screen_ ? find_window(*last_screen_, border) : std::nullopt;
        return window && window->right - window->left == width && window->bottom - window->top == height;
      },
      kShowTimeout, 50ms);
  // Set only on success: after a failed wait window_ still holds the previous place.
  if (shown) {
    window_ = *window;
    return window;
  }
  ADD_FAILURE() << "no whole " << width << " x " << height << " window framed in " << border << " shown "
                << error;
  if (window)
    ADD_FAILURE() << "the frame found is " << window->right - window->left << " x " << window->bottom - window->top
                  << " at " << window->left << "," << window->top;
  if (last_screen_) write_ppm(*last_screen_, artifact_path("screen.ppm"));
  return std::nullopt;
}

::testing::AssertionResult ProgramOnScreen::shows_exact_window(int width, int height, Rgb border) {
  if (!wait_for_window(width, height, border))
    return ::testing::AssertionFailure() << "the window did not come to " << width << " x " << height;
  // Cut from the very capture in which the window was found, so that no later frame can come
  // between finding and comparing.
  const RgbImage client = last_screen_->crop(window_.left, window_.top, width, height);
  return matches_pattern(client, border, grown_panel(GetParam().scale));
}

::testing::AssertionResult ProgramOnScreen::shows_menu_at(int x, int y) {
  std::optional<RgbImage> screen;
  // The highlight is sought in a square of 60 units from the menu's corner, 90 pixels at 1.5,
  // clipped to the screen.
  const int reach = device(60);
  auto highlighted = [&] {
    for (int py = y; py < std::min(y + reach, screen->height()); ++py)
      for (int px = x; px < std::min(x + reach, screen->width()); ++px)
        if (screen->at(px, py) == kNavy) return true;
    return false;
  };
  const bool shown = poll_until(
      [&] {
        screen = capture(nullptr);
        // The capture is tested first because highlighted() reads it unchecked; x and y must lie
        // on the screen.
        return screen && screen->at(x, y) == kMenuEdge && highlighted();
      },
      kMenuTimeout, 50ms);
  if (shown) return ::testing::AssertionSuccess();
  if (screen) write_ppm(*screen, artifact_path("menu.ppm"));
  return ::testing::AssertionFailure() << "no menu with its first entry lit at " << x << "," << y
                                       << "\nstderr: " << app_->stderr_text();
}

// Takes a single look without waiting, and tells a failed capture (nullopt) from a screen without
// a caption (false).
std::optional<bool> ProgramOnScreen::shows_caption() {
  const auto screen = capture(nullptr);
  if (!screen) return std::nullopt;
  for (int y = 0; y < screen->height(); ++y) {
    int run = 0;
    for (int x = 0; x < screen->width(); ++x) {
      // Any other colour restarts the run, as does each new row; at 1.5 it takes 450 navy pixels
      // side by side, so shorter navy stretches do not count.
      run = screen->at(x, y) == kNavy ? run + 1 : 0;
      if (run >= device(300)) return true;
    }
  }
  return false;
}

void ProgramOnScreen::expect_exit_with(int code) {
  const auto status = app_->wait_for_exit(kExitTimeout);
  // Has to be an ASSERT, since the next line dereferences the status.
  ASSERT_TRUE(status) << "still running " << kExitTimeout.count() << " ms on";
  EXPECT_TRUE(status->exited_with(code)) << *status << "\nstderr: " << app_->stderr_text();
}

// Halves round away from zero: 15 units at 1.5 are 22.5 and give 23.
int ProgramOnScreen::device(int units) const { return static_cast<int>(std::lround(units * GetParam().scale)); }

// Only the offset is rounded, the corner being in device pixels already: 15 units at 1.5 from a
// left edge at 10 give 33.
std::pair<int, int> ProgramOnScreen::on_window(int x_units, int y_units) const {
  return {window_.left + device(x_units), window_.top + device(y_units)};
}

}  // namespace e2e
