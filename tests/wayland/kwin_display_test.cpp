// The Wayland display on its own against a headless KWin at 1.5, which
// reports wl_output.scale 2 and tells each surface its preferred scale
// through fractional-scale-v1 (first 1, then 1.5): the monitor is at 1.5
// before and after the preferred scale arrives, and is never reported
// changed, the surface takes its own scale, and a full-screen picture
// reaches every device pixel.

#include <gtest/gtest.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "display/wayland/wayland_display.h"
#include "kwin_session.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using velmora::display::WindowRequest;
using velmora::display::wayland::WaylandDisplay;

constexpr Rgb kFill{0x33, 0x66, 0x99};

// The wl_output.scale of the compositor's first output, as a client that
// trusted it would see it; 0 when there is none.
int integer_output_scale(const std::string& socket_path) {
  struct Found {
    wl_output* output = nullptr;
    int scale = 0;
  } found;
  static const wl_output_listener output_listener = {
      .geometry = [](void*, wl_output*, int, int, int, int, int, const char*, const char*, int) {},
      .mode = [](void*, wl_output*, unsigned, int, int, int) {},
      .done = [](void*, wl_output*) {},
      .scale = [](void* data, wl_output*, int factor) { static_cast<Found*>(data)->scale = factor; },
      .name = [](void*, wl_output*, const char*) {},
      .description = [](void*, wl_output*, const char*) {}};
  static const wl_registry_listener registry_listener = {
      .global =
          [](void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
            auto& f = *static_cast<Found*>(data);
            if (f.output != nullptr || std::strcmp(interface, wl_output_interface.name) != 0) return;
            f.output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 2));
            wl_output_add_listener(f.output, &output_listener, data);
          },
      .global_remove = [](void*, wl_registry*, std::uint32_t) {}};
  wl_display* display = wl_display_connect(socket_path.c_str());
  if (display == nullptr) return 0;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, &found);
  // The globals, then the output's description.
  wl_display_roundtrip(display);
  wl_display_roundtrip(display);
  if (found.output != nullptr) wl_output_destroy(found.output);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return found.scale;
}

velmora::pixels::Surface picture(int width, int height, Rgb colour) {
  velmora::pixels::Surface s;
  s.width = width;
  s.height = height;
  s.pixels.reset(static_cast<std::size_t>(width) * height);
  s.pixels.assign(s.pixels.size(), std::uint32_t{colour.r} << 16 | std::uint32_t{colour.g} << 8 | colour.b);
  return s;
}

class WaylandDisplayOnKWin : public ::testing::Test {
 protected:
  void SetUp() override {
    kwin_ = std::make_unique<KWinSession>("1.5", 1920, 1080);
    std::string error;
    display_ = WaylandDisplay::open(kwin_->socket_path(), error);
    ASSERT_NE(display_, nullptr) << error;
  }

  std::unique_ptr<KWinSession> kwin_;
  std::unique_ptr<WaylandDisplay> display_;
};

TEST_F(WaylandDisplayOnKWin, FullScreenAtThePreferredScaleWhereWlOutputSaysTwo) {
  ASSERT_EQ(integer_output_scale(kwin_->socket_path()), 2) << "KWin no longer rounds its scale up";
  ASSERT_EQ(display_->monitors().size(), 1u);
  EXPECT_EQ(display_->monitors()[0].bounds, (velmora::display::ScreenRect{0, 0, 1920, 1080}));
  EXPECT_DOUBLE_EQ(display_->monitors()[0].scale, 1.5);

  std::string error;
  const auto window = display_->make_window(WindowRequest{.rect = {0, 0, 1920, 1080}}, error);
  ASSERT_TRUE(window) << error;
  ASSERT_TRUE(display_->set_fullscreen(*window, true));
  display_->set_visible(*window, true);
  display_->present(*window, picture(1920, 1080, kFill));
  std::optional<RgbImage> screen;
  std::vector<velmora::display::Event> events;
  const bool shown = poll_until(
      [&] {
        if (auto e = display_->next_event(10)) events.push_back(*e);
        screen = kwin_->capture();
        return screen && screen->at(0, 0) == kFill && screen->at(1919, 1079) == kFill;
      },
      10s, 20ms);
  ASSERT_TRUE(shown) << "the picture never covered the output";
  int wrong = 0;
  for (int y = 0; y < screen->height(); ++y)
    for (int x = 0; x < screen->width(); ++x) wrong += screen->at(x, y) != kFill;
  EXPECT_EQ(wrong, 0);
  // By now the surface has had its preferred scale, and it is the same; a
  // provisional one before it changed no monitor.
  EXPECT_DOUBLE_EQ(display_->monitors()[0].scale, 1.5);
  EXPECT_TRUE(std::none_of(events.begin(), events.end(), [](const velmora::display::Event& e) {
    return e.kind == velmora::display::EventKind::MonitorsChanged;
  })) << "the monitors were reported changed";
  EXPECT_EQ(display_->size_step(*window), 3) << "the window is not at its preferred 1.5";
}

}  // namespace
}  // namespace e2e
