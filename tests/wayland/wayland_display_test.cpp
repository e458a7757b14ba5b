// The Wayland display on its own against a headless sway: the scale of each
// output, taken from its mode over its logical size (sway reports
// wl_output.scale 2 at 1.5), the configure answered, and pictures never drawn
// into a buffer the compositor still holds.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "display/wayland/wayland_display.h"
#include "sway_session.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using velmora::display::Event;
using velmora::display::EventKind;
using velmora::display::NativeWindow;
using velmora::display::WindowRequest;
using velmora::display::wayland::WaylandDisplay;

struct OutputCase {
  const char* name;
  const char* scale_text;
  double scale;
};

class WaylandDisplayOnSway : public ::testing::TestWithParam<OutputCase> {
 protected:
  void SetUp() override {
    sway_ = std::make_unique<SwaySession>(GetParam().scale_text);
    std::string error;
    display_ = WaylandDisplay::open(sway_->socket_path(), error);
    ASSERT_NE(display_, nullptr) << error;
  }

  // A picture of the given size, every pixel `colour`.
  static velmora::pixels::Surface picture(int width, int height, std::uint32_t colour) {
    velmora::pixels::Surface s;
    s.width = width;
    s.height = height;
    s.pixels.reset(static_cast<std::size_t>(width) * height);
    s.pixels.assign(s.pixels.size(), colour);
    return s;
  }

  // Handles what the compositor sends for a while; the events are dropped.
  void pump(Millis how_long) {
    const auto end = std::chrono::steady_clock::now() + how_long;
    while (std::chrono::steady_clock::now() < end) (void)display_->next_event(10);
  }

  std::unique_ptr<SwaySession> sway_;
  std::unique_ptr<WaylandDisplay> display_;
};

TEST_P(WaylandDisplayOnSway, MonitorIsTheOutputInDevicePixelsAtItsScale) {
  const auto monitors = display_->monitors();
  ASSERT_EQ(monitors.size(), 1u);
  EXPECT_EQ(monitors[0].bounds, (velmora::display::ScreenRect{0, 0, 1920, 1080}));
  EXPECT_EQ(monitors[0].work_area, monitors[0].bounds);
  EXPECT_DOUBLE_EQ(monitors[0].scale, GetParam().scale);
}

TEST_P(WaylandDisplayOnSway, FullScreenPictureReachesEveryDevicePixel) {
  std::string error;
  const auto window = display_->make_window(WindowRequest{.rect = {0, 0, 1920, 1080}}, error);
  ASSERT_TRUE(window) << error;
  ASSERT_TRUE(display_->set_fullscreen(*window, true));
  display_->set_visible(*window, true);
  // Shown before the compositor's first configure: it waits for the ack.
  display_->present(*window, picture(1920, 1080, 0x00336699));
  std::optional<RgbImage> screen;
  const bool shown = poll_until(
      [&] {
        (void)display_->next_event(10);
        screen = sway_->capture();
        return screen && screen->at(0, 0) == Rgb{0x33, 0x66, 0x99} && screen->at(1919, 1079) == Rgb{0x33, 0x66, 0x99};
      },
      10s, 20ms);
  ASSERT_TRUE(shown) << "the picture never covered the output";
  int wrong = 0;
  for (int y = 0; y < screen->height(); ++y)
    for (int x = 0; x < screen->width(); ++x) wrong += screen->at(x, y) != Rgb{0x33, 0x66, 0x99};
  EXPECT_EQ(wrong, 0);
}

TEST_P(WaylandDisplayOnSway, NeverDrawsIntoAHeldBuffer) {
  std::string error;
  const auto window = display_->make_window(WindowRequest{.rect = {0, 0, 1920, 1080}}, error);
  ASSERT_TRUE(window) << error;
  ASSERT_TRUE(display_->set_fullscreen(*window, true));
  display_->set_visible(*window, true);
  pump(200ms);
  // Pictures in quick succession: each goes into a buffer the compositor
  // does not hold, so while one is held another is made, and released ones
  // are used again rather than more being made.
  for (std::uint32_t i = 0; i < 20; ++i) {
    const std::size_t held_before = display_->buffers_held(*window);
    const std::size_t count_before = display_->buffer_count(*window);
    display_->present(*window, picture(1920, 1080, i));
    if (held_before == count_before) {
      EXPECT_EQ(display_->buffer_count(*window), count_before + 1) << i;
    }
    (void)display_->next_event(5);
  }
  pump(300ms);
  EXPECT_GE(display_->buffer_count(*window), 2u);
  EXPECT_LE(display_->buffer_count(*window), 3u);
  // The compositor holds at most the one it shows.
  EXPECT_LE(display_->buffers_held(*window), 1u);
}

INSTANTIATE_TEST_SUITE_P(Scales, WaylandDisplayOnSway,
                         ::testing::Values(OutputCase{"Whole1", "1", 1.0}, OutputCase{"Whole2", "2", 2.0},
                                           OutputCase{"Fractional1_5", "1.5", 1.5}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace e2e
