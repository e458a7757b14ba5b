// The about box on sway at output scales 1, 2 and 1.5 reaches the screen
// pixel for pixel as the program drew it: it is the box that the program
// opens on an X display asking for 96, 192 and 144 dpi, where any size is
// shown as it is, grown to the next whole number of logical pixels. What
// grows is its background and its caption bar: columns are added just
// inside the right frame's rings, and in the caption left of the close box,
// and rows just inside the bottom frame's rings. A box the compositor stretched differs
// from it almost everywhere.

#include <gtest/gtest.h>

#include <algorithm>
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
constexpr Rgb kNavy{0x00, 0x00, 0x80};  // the active caption

// The top-left pixel of the first run of navy at least `length` long, in
// reading order: the caption bar's corner.
std::optional<std::pair<int, int>> caption_corner(const RgbImage& image, int length) {
  for (int y = 0; y < image.height(); ++y) {
    int run = 0;
    for (int x = 0; x < image.width(); ++x) {
      run = image.at(x, y) == kNavy ? run + 1 : 0;
      if (run == length) return std::pair{x - length + 1, y};
    }
  }
  return std::nullopt;
}

// The box grown to width x height as the platform grows it. Its frame is
// two rings of `line` pixels, then a line of its background; the caption
// bar's rows are those navy just inside that, and its close box is the
// first thing left of the bar's right end in the bar's middle row.
RgbImage grown_box(const RgbImage& box, int width, int height, int line) {
  const int w = box.width();
  const int h = box.height();
  const int inside = w - 1 - 3 * line;
  std::vector<int> caption_rows;
  for (int y = 0; y < h; ++y)
    if (box.at(inside, y) == kNavy) caption_rows.push_back(y);
  int caption_insert = w - 2 * line;
  if (!caption_rows.empty()) {
    const int middle = caption_rows[caption_rows.size() / 2];
    int x = inside;
    while (x > 0 && box.at(x, middle) == kNavy) --x;
    while (x > 0 && box.at(x, middle) != kNavy) --x;
    caption_insert = x + 1;
  }
  auto source = [](int at, int insert_at, int added) {
    if (at < insert_at) return at;
    if (at < insert_at + added) return insert_at - 1;
    return at - added;
  };
  RgbImage grown(width, height);
  for (int y = 0; y < height; ++y) {
    const int sy = source(y, h - 2 * line, height - h);
    const bool in_caption = std::find(caption_rows.begin(), caption_rows.end(), sy) != caption_rows.end();
    const int insert_x = in_caption ? caption_insert : w - 2 * line;
    for (int x = 0; x < width; ++x) grown.set(x, y, box.at(source(x, insert_x, width - w), sy));
  }
  return grown;
}

// The about box as the program draws it on an X display at `dpi`.
std::optional<RgbImage> about_box_on_x(int dpi, std::string& why) {
  return second_window_on_x(
      dpi, {"alt+space", "a"}, [](const RgbImage& box) { return caption_corner(box, box.width() / 2).has_value(); },
      "about box with an active caption", why);
}

using AboutBoxOnSway = ProgramOnSway;

TEST_P(AboutBoxOnSway, IsTheBoxTheProgramDrewPixelForPixel) {
  const double scale = GetParam().scale;
  std::string why;
  const auto drawn = about_box_on_x(static_cast<int>(std::lround(96 * scale)), why);
  ASSERT_TRUE(drawn) << why;
  const int step = scale == 1.5 ? 3 : static_cast<int>(scale);
  const int width = (drawn->width() + step - 1) / step * step;
  const int height = (drawn->height() + step - 1) / step * step;
  const RgbImage expected = grown_box(*drawn, width, height, static_cast<int>(std::lround(scale)));
  const auto corner_in_box = caption_corner(*drawn, drawn->width() / 2);
  ASSERT_TRUE(corner_in_box);

  ASSERT_TRUE(shows_exact_window(1920, 1080));
  ASSERT_TRUE(sway_->wtype({"-M", "alt", "-k", "space", "-m", "alt"}));
  ASSERT_TRUE(sway_->wtype({"-k", "a"}));
  std::optional<RgbImage> on_sway;
  const bool same = poll_until(
      [&] {
        const auto screen = sway_->capture();
        const auto corner = screen ? caption_corner(*screen, drawn->width() / 2) : std::nullopt;
        if (!corner) return false;
        const int left = corner->first - corner_in_box->first;
        const int top = corner->second - corner_in_box->second;
        if (left < 0 || top < 0 || left + width > screen->width() || top + height > screen->height()) return false;
        on_sway = screen->crop(left, top, width, height);
        return differing_pixels(*on_sway, expected) == 0;
      },
      kShowTimeout, 50ms);
  if (!same) {
    write_ppm(expected, artifact_path("expected.ppm"));
    write_ppm(*drawn, artifact_path("x11.ppm"));
    if (on_sway) write_ppm(*on_sway, artifact_path("sway.ppm"));
  }
  ASSERT_TRUE(on_sway) << "no about box found on sway\nstderr: " << app_->stderr_text();
  EXPECT_TRUE(same) << differing_pixels(*on_sway, expected) << " of the box's " << width << " x " << height
                    << " pixels differ (" << drawn->width() << " x " << drawn->height() << " on X); images in "
                    << artifact_path("").parent_path();
}

INSTANTIATE_TEST_SUITE_P(Scales, AboutBoxOnSway, kSwayScales, scale_case_name);

}  // namespace
}  // namespace e2e
