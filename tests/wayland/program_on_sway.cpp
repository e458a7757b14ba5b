#include "program_on_sway.h"

#include <cmath>
#include <iostream>

#include "pattern_assertions.h"

namespace e2e {

using namespace std::chrono_literals;

namespace {

constexpr Millis kShowTimeout = 20s;

}  // namespace

std::ostream& operator<<(std::ostream& out, const ScaleCase& c) { return out << "scale " << c.scale_text; }

void ProgramOnSway::SetUp() {
  sway_ = std::make_unique<SwaySession>(GetParam().scale_text);
  ASSERT_TRUE(sway_->start_keyboard()) << "the virtual keyboard did not appear";
  LaunchOptions options;
  options.argv = {VELMORA_BINARY};
  options.environment = sway_->client_environment();
  options.environment.unset("LANGUAGE").unset("LC_ALL").unset("LC_MESSAGES").set("LANG", "en_US.UTF-8");
  if (trace_requests_) options.environment.set("WAYLAND_DEBUG", "client");
  app_ = std::make_unique<Process>(options);
}

int ProgramOnSway::move_requests() const {
  int count = 0;
  for (const std::string& line : split_lines(app_->stderr_text()))
    if (line.find("-> xdg_toplevel@") != std::string::npos && line.find(".move(") != std::string::npos) ++count;
  return count;
}

void ProgramOnSway::TearDown() {
  if (app_ && HasFailure() && !trace_requests_) std::cout << "program stderr:\n" << app_->stderr_text() << std::endl;
  app_.reset();
  sway_.reset();
}

std::optional<PixelRect> ProgramOnSway::wait_for_window(int width, int height, Rgb border) {
  std::optional<PixelRect> window;
  std::string error;
  const bool shown = poll_until(
      [&] {
        last_screen_ = sway_->capture(&error);
        window = last_screen_ ? find_window(*last_screen_, border) : std::nullopt;
        return window && window->right - window->left == width && window->bottom - window->top == height;
      },
      kShowTimeout, 50ms);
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

::testing::AssertionResult ProgramOnSway::shows_exact_window(int width, int height, Rgb border) {
  if (!wait_for_window(width, height, border))
    return ::testing::AssertionFailure() << "the window did not come to " << width << " x " << height;
  const RgbImage client = last_screen_->crop(window_.left, window_.top, width, height);
  return matches_pattern(client, border, grown_panel(GetParam().scale));
}

int ProgramOnSway::device(int units) const { return static_cast<int>(std::lround(units * GetParam().scale)); }

std::pair<int, int> ProgramOnSway::on_window(int x_units, int y_units) const {
  return {window_.left + device(x_units), window_.top + device(y_units)};
}

}  // namespace e2e
