// The system menu on sway at output scales 1, 2 and 1.5 reaches the screen
// pixel for pixel as the program drew it: it is the menu that the program
// opens on an X display asking for 96, 192 and 144 dpi, where any size is
// shown as it is, grown to the next whole number of logical pixels by rows
// and columns of its own inside its frame. A menu the compositor stretched
// (171 rows over 172 at 2) differs from it almost everywhere.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "expected_pattern.h"
#include "pattern_assertions.h"
#include "drawn_on_x.h"
#include "program_on_sway.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr Millis kShowTimeout = 20s;
// The first entry is highlighted navy when the menu opens from the keyboard.
constexpr Rgb kNavy{0x00, 0x00, 0x80};

bool has_colour(const RgbImage& image, Rgb colour) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.at(x, y) == colour) return true;
  return false;
}

// The menu grown to width x height as the platform grows it: its items,
// highlight and separators reach across the added columns and its texts
// stay, so the columns added are copies of the last column of a separator,
// just inside the items' right end; the rows added, copies of the last row
// of the items, just inside the frame (three lines of `line` pixels).
RgbImage grown_menu(const RgbImage& menu, int width, int height, int line) {
  const int frame = 3 * line;
  auto source = [](int at, int size, int grown, int insert_at) {
    const int added = grown - size;
    if (at < insert_at) return at;
    if (at < insert_at + added) return insert_at - 1;
    return at - added;
  };
  RgbImage grown(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      grown.set(x, y, menu.at(source(x, menu.width(), width, menu.width() - frame - line),
                              source(y, menu.height(), height, menu.height() - frame)));
  return grown;
}

// The system menu as the program draws it on an X display at `dpi`.
std::optional<RgbImage> menu_on_x(int dpi, std::string& why) {
  return second_window_on_x(
      dpi, {"alt+space"}, [](const RgbImage& menu) { return has_colour(menu, kNavy); },
      "menu with its first entry lit", why);
}

using SystemMenuOnSway = ProgramOnSway;

TEST_P(SystemMenuOnSway, IsTheMenuTheProgramDrewPixelForPixel) {
  const double scale = GetParam().scale;
  std::string why;
  const auto drawn = menu_on_x(static_cast<int>(std::lround(96 * scale)), why);
  ASSERT_TRUE(drawn) << why;
  // The least device size that is a whole number of logical pixels.
  const int step = scale == 1.5 ? 3 : static_cast<int>(scale);
  const int width = (drawn->width() + step - 1) / step * step;
  const int height = (drawn->height() + step - 1) / step * step;
  const RgbImage expected = grown_menu(*drawn, width, height, static_cast<int>(std::lround(scale)));

  ASSERT_TRUE(shows_exact_window(1920, 1080));
  ASSERT_TRUE(sway_->wtype({"-M", "alt", "-k", "space", "-m", "alt"}));
  std::optional<RgbImage> on_sway;
  const bool same = poll_until(
      [&] {
        const auto screen = sway_->capture();
        if (screen) on_sway = screen->crop(window_.left, window_.top, width, height);
        return on_sway && differing_pixels(*on_sway, expected) == 0;
      },
      kShowTimeout, 50ms);
  if (!same) {
    write_ppm(expected, artifact_path("expected.ppm"));
    if (on_sway) write_ppm(*on_sway, artifact_path("sway.ppm"));
  }
  ASSERT_TRUE(on_sway) << "nothing captured from sway";
  EXPECT_TRUE(same) << differing_pixels(*on_sway, expected) << " of the menu's " << width << " x " << height
                    << " pixels differ; images in " << artifact_path("").parent_path();
}

INSTANTIATE_TEST_SUITE_P(Scales, SystemMenuOnSway, kSwayScales, scale_case_name);

}  // namespace
}  // namespace e2e
