/*
 * Starts the program on an X display of its own, types keys into its main window and reads the
 * second window off the screen; also counts the pixels in which two pictures differ. The display
 * and the program live only as long as one call, so the picture is all that outlasts it. A step
 * that fails gives an empty result and its reason in `why`.
 */
#include "drawn_on_x.h"

// Before the X headers, whose macros (None, Bool) it would meet otherwise.
#include <gtest/gtest.h>

#include "expected_pattern.h"
#include "pattern_assertions.h"
#include "process.h"
#include "x_connection.h"
#include "xvfb_session.h"

namespace e2e {

namespace {

using namespace std::chrono_literals;

constexpr Millis kShowTimeout = 20s;

}  // namespace

long differing_pixels(const RgbImage& a, const RgbImage& b) {
  long n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.at(x, y) != b.at(x, y)) ++n;
  return n;
}

std::optional<RgbImage> second_window_on_x(int dpi, const std::vector<std::string>& keys,
                                           const std::function<bool(const RgbImage&)>& complete,
                                           const std::string& what, std::string& why) {
  XvfbSession xvfb;
  xvfb.set_text_dpi(dpi);
  LaunchOptions options;
  options.argv = {VELMORA_BINARY};
  options.environment = xvfb.client_environment();
  // LANGUAGE, LC_ALL and LC_MESSAGES outrank LANG for messages, so LANG decides only once they are
  // gone.
  options.environment.unset("LANGUAGE").unset("LC_ALL").unset("LC_MESSAGES").set("LANG", "en_US.UTF-8");
  Process app(options);
  const auto main = xvfb.x().wait_for_top_level_window(kShowTimeout);
  const WindowGeometry screen{0, 0, xvfb.screen().width, xvfb.screen().height};
  if (!main || !poll_until([&] { return shows_complete_frame(xvfb.x(), screen, kRed); }, kShowTimeout)) {
    why = "the program showed no window on X: " + app.stderr_text();
    return std::nullopt;
  }
  if (!xvfb.send_keys(*main, keys)) {
    why = "the keys could not be typed on X";
    return std::nullopt;
  }
  std::optional<RgbImage> picture;
  const bool shown = poll_until(
      [&] {
        // Windows and their geometry are read afresh on every poll, since the second one may still
        // be moving or drawing.
        for (Window w : xvfb.x().top_level_windows()) {
          if (w == *main) continue;
          const auto info = xvfb.x().window_info(w);
          if (!info) continue;
          const auto& g = info->geometry;
          picture = xvfb.x().read_screen(g.x, g.y, g.width, g.height);
          return picture && complete(*picture);
        }
        return false;
      },
      kShowTimeout);
  if (!shown) why = "no " + what + " on X: " + app.stderr_text();
  // On a timeout `picture` may still hold one that `complete` refused, so `shown` decides.
  return shown ? picture : std::nullopt;
}

}  // namespace e2e
