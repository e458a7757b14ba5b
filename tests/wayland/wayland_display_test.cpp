// The Wayland display on its own against a headless sway: the scale of each
// output, taken from its mode over its logical size (sway reports
// wl_output.scale 2 at 1.5), the configure answered, pictures never drawn
// into a buffer the compositor still holds, the surface memory drawn into
// in place with only what changed copied between buffers, presents paced by
// frame callbacks, the seat's keyboard and the outputs as they come and go, a
// window's scale that of the output it entered last and has not left, and
// the size step that a scale asks window sizes to come in.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "display/wayland/wayland_display.h"
#include "sway_session.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using velmora::display::Event;
using velmora::display::EventKind;
using velmora::display::NativeWindow;
using velmora::pixels::PixelRect;
using velmora::display::WindowRequest;
using velmora::display::wayland::WaylandDisplay;

struct OutputCase {
  const char* name;
  const char* scale_text;
  double scale;
};

// A display of its own on a sway of its own, and what the tests do with it.
class SwayDisplay {
 protected:
  void open_on(const char* scale_text) {
    sway_ = std::make_unique<SwaySession>(scale_text);
    std::string error;
    display_ = WaylandDisplay::open(sway_->socket_path(), error);
    ASSERT_NE(display_, nullptr) << error;
  }

  // A full-screen window, shown, its first configure answered.
  NativeWindow shown_full_screen_window() {
    std::string error;
    const auto window = display_->make_window(WindowRequest{.rect = {0, 0, 1920, 1080}}, error);
    EXPECT_TRUE(window) << error;
    if (!window) return 0;
    EXPECT_TRUE(display_->set_fullscreen(*window, true));
    display_->set_visible(*window, true);
    EXPECT_TRUE(poll_until([&] { return pump_once(), display_->commit_count(*window) > 0; }, 5s, 1ms))
        << "the first configure was never answered";
    return *window;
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

  // Handles what the compositor sent, waiting a little for it; events are kept.
  void pump_once() {
    if (auto e = display_->next_event(10)) events_.push_back(*e);
  }

  // Whether the output comes to show `want` (0x00RRGGBB, 1920 x 1080) at every pixel.
  bool screen_comes_to(const std::vector<std::uint32_t>& want, std::string& first_wrong) {
    return poll_until(
        [&] {
          pump_once();
          const auto screen = sway_->capture();
          if (!screen || screen->width() != 1920 || screen->height() != 1080) return false;
          for (int y = 0; y < 1080; ++y)
            for (int x = 0; x < 1920; ++x) {
              const std::uint32_t p = want[static_cast<std::size_t>(y) * 1920 + x];
              if (screen->at(x, y) != Rgb{static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                          static_cast<std::uint8_t>(p)}) {
                first_wrong = std::to_string(x);
                first_wrong.append(", ").append(std::to_string(y));
                return false;
              }
            }
          return true;
        },
        5s, 20ms);
  }

  std::unique_ptr<SwaySession> sway_;
  std::unique_ptr<WaylandDisplay> display_;
  std::vector<Event> events_;
};

class WaylandDisplayOnSway : public ::testing::TestWithParam<OutputCase>, public SwayDisplay {
 protected:
  void SetUp() override { open_on(GetParam().scale_text); }

  // Handles what the compositor sends for a while; the events are dropped.
  void pump(Millis how_long) {
    const auto end = std::chrono::steady_clock::now() + how_long;
    while (std::chrono::steady_clock::now() < end) (void)display_->next_event(10);
  }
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

// The surface drawn into is the buffer itself. Before each drawing the
// buffer it maps is free; a picture presented with only its changed part
// named still reaches the screen whole, because whichever buffer is drawn
// into next was first given what changed while it was away. Two buffers
// take turns at most.
TEST_P(WaylandDisplayOnSway, DrawsInPlaceAndCopiesOnlyWhatChanged) {
  const NativeWindow window = shown_full_screen_window();
  ASSERT_NE(window, 0u);
  auto memory = display_->surface_memory(window, 1920, 1080);
  ASSERT_NE(memory, nullptr);
  velmora::pixels::Surface surface;
  surface.resize(1920, 1080, std::move(memory));
  std::vector<std::uint32_t> want(surface.pixels.size(), 0);

  struct Drawing {
    PixelRect area;
    std::uint32_t colour;
    bool named_whole;
  };
  const Drawing drawings[] = {
      {{0, 0, 1920, 1080}, 0x00204060, true},       // the first picture, all of it
      {{0, 100, 1920, 300}, 0x00FF8000, false},     // a band of whole rows
      {{700, 500, 1100, 740}, 0x0000C0C0, false},   // a part of some rows
      {{1000, 200, 1300, 600}, 0x00FFFFFF, false},  // over both earlier changes
      {{1919, 1079, 1920, 1080}, 0x00FF0000, false},  // the last pixel alone
  };
  for (const Drawing& d : drawings) {
    SCOPED_TRACE(testing::Message() << "drawing at " << d.area.left << "," << d.area.top);
    surface.pixels.prepare_for_drawing();
    EXPECT_FALSE(display_->picture_buffer_held(window)) << "about to draw into a buffer the compositor holds";
    for (int y = d.area.top; y < d.area.bottom; ++y)
      for (int x = d.area.left; x < d.area.right; ++x)
        surface.row(y)[x] = want[static_cast<std::size_t>(y) * 1920 + x] = d.colour;
    display_->present_changes(window, surface,
                              d.named_whole ? velmora::display::Damage{} : velmora::display::Damage{d.area});
    std::string wrong;
    ASSERT_TRUE(screen_comes_to(want, wrong)) << "first wrong pixel (" << wrong << ")";
  }
  EXPECT_LE(display_->buffer_count(window), 2u);
}

INSTANTIATE_TEST_SUITE_P(Scales, WaylandDisplayOnSway,
                         ::testing::Values(OutputCase{"Whole1", "1", 1.0}, OutputCase{"Whole2", "2", 2.0},
                                           OutputCase{"Fractional1_5", "1.5", 1.5}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The least device size that is a whole number of logical pixels, for the
// scales compositors offer; a step a window should not grow by, or a
// fractional scale with no viewport to show it, is none.
TEST(WaylandSizeStep, IsTheLeastDeviceSizeWholeInLogicalPixels) {
  const struct {
    double scale;
    bool viewporter;
    int step;
  } cases[] = {
      {1.0, true, 1},  {2.0, true, 2},  {3.0, true, 3},  {1.5, true, 3},
      {1.25, true, 5}, {1.75, true, 7}, {2.5, true, 5},  {1.1, true, 11},
      {121.0 / 120, true, 1},  // a step of 121 pixels is not taken
      {2.0, false, 2}, {1.5, false, 1}, {0.0, true, 1},  {std::nan(""), true, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WaylandDisplay::size_step_at(c.scale, c.viewporter), c.step)
        << "scale " << c.scale << (c.viewporter ? "" : " without a viewport");
}

class WaylandDisplayAtScaleOne : public ::testing::Test, public SwayDisplay {
 protected:
  void SetUp() override { open_on("1"); }
};

// Every configure is acked and answered with a commit, though nothing new
// was presented: the first with the picture that waited for it, later ones
// with the same picture.
TEST_F(WaylandDisplayAtScaleOne, EveryConfigureIsAnsweredWithACommit) {
  std::string error;
  const auto window = display_->make_window(WindowRequest{.rect = {0, 0, 1920, 1080}}, error);
  ASSERT_TRUE(window) << error;
  ASSERT_TRUE(display_->set_fullscreen(*window, true));
  display_->set_visible(*window, true);
  display_->present(*window, picture(1920, 1080, 0x00336699));
  EXPECT_EQ(display_->commit_count(*window), 0u) << "a picture was committed before the first configure";
  ASSERT_TRUE(poll_until([&] { return pump_once(), display_->commit_count(*window) > 0; }, 5s, 1ms));
  EXPECT_EQ(display_->picture_commit_count(*window), 1u) << "the first commit did not carry the waiting picture";
  // Leaving full screen makes the compositor configure the window again.
  const std::size_t before = display_->commit_count(*window);
  ASSERT_TRUE(display_->set_fullscreen(*window, false));
  EXPECT_TRUE(poll_until([&] { return pump_once(), display_->commit_count(*window) > before; }, 5s, 1ms))
      << "the second configure was not answered";
  EXPECT_EQ(display_->picture_commit_count(*window), 1u) << "the same picture was committed again";
}

// While the compositor has not asked for the next frame, presents only
// record the latest picture: three of them make one commit, when the frame
// callback comes, and it is the last one that shows.
TEST_F(WaylandDisplayAtScaleOne, PresentsWaitForTheFrameCallback) {
  const NativeWindow window = shown_full_screen_window();
  ASSERT_NE(window, 0u);
  // The first configure's commit asked for a frame callback; let it come.
  ASSERT_TRUE(poll_until([&] { return pump_once(), !display_->awaits_frame(window); }, 5s, 1ms));
  const std::size_t before = display_->picture_commit_count(window);
  display_->present(window, picture(1920, 1080, 0x00111111));
  EXPECT_EQ(display_->picture_commit_count(window), before + 1);
  EXPECT_TRUE(display_->awaits_frame(window));
  display_->present(window, picture(1920, 1080, 0x00222222));
  display_->present(window, picture(1920, 1080, 0x00333333));
  display_->present(window, picture(1920, 1080, 0x00444444));
  EXPECT_EQ(display_->picture_commit_count(window), before + 1) << "a present did not wait for the frame callback";
  std::string wrong;
  EXPECT_TRUE(screen_comes_to(std::vector<std::uint32_t>(1920 * 1080, 0x00444444), wrong))
      << "first wrong pixel (" << wrong << ")";
  EXPECT_EQ(display_->picture_commit_count(window), before + 2) << "the waiting presents were not committed once";
}

// A headless seat has no keyboard until a virtual one exists: it comes when
// wtype starts and goes when wtype ends.
TEST_F(WaylandDisplayAtScaleOne, KeyboardComesAndGoesWithTheSeat) {
  EXPECT_FALSE(display_->has_keyboard());
  ASSERT_TRUE(sway_->start_keyboard());
  EXPECT_TRUE(poll_until([&] { return pump_once(), display_->has_keyboard(); }, 5s, 1ms));
  ASSERT_TRUE(sway_->stop_keyboard());
  EXPECT_TRUE(poll_until([&] { return pump_once(), !display_->has_keyboard(); }, 5s, 1ms));
}

bool monitors_changed(const std::vector<Event>& events) {
  return std::any_of(events.begin(), events.end(), [](const Event& e) { return e.kind == EventKind::MonitorsChanged; });
}

// An output added at run time is a monitor beside the first, and the
// program hears of it.
TEST_F(WaylandDisplayAtScaleOne, AddedOutputIsANewMonitor) {
  ASSERT_TRUE(sway_->swaymsg({"create_output"}));
  ASSERT_TRUE(poll_until([&] { return pump_once(), display_->monitors().size() == 2; }, 5s, 1ms));
  EXPECT_TRUE(monitors_changed(events_));
  const auto monitors = display_->monitors();
  EXPECT_EQ(monitors[0].bounds, (velmora::display::ScreenRect{0, 0, 1920, 1080}));
  EXPECT_GE(monitors[1].bounds.x, 1920) << "the new output overlaps the first";
  EXPECT_GT(monitors[1].bounds.width, 0);
}

// A window goes by the output it entered last and has not left: over the
// edge onto a second output at scale 2 it takes that output's scale and is
// reported on that monitor; back wholly on the first (it left the second)
// it is at 1 and on the first monitor again.
TEST_F(WaylandDisplayAtScaleOne, WindowTakesTheScaleOfTheOutputItEnteredLastAndHasNotLeft) {
  ASSERT_TRUE(sway_->swaymsg({"create_output"}));
  ASSERT_TRUE(sway_->swaymsg({"output", "HEADLESS-2", "scale", "2", "pos", "1920", "0"}));
  ASSERT_TRUE(poll_until(
      [&] { return pump_once(), display_->monitors().size() == 2 && display_->monitors()[1].scale == 2.0; }, 5s, 1ms));
  const auto second = display_->monitors()[1].bounds;
  std::string error;
  const auto window = display_->make_window(WindowRequest{.rect = {0, 0, 600, 360}}, error);
  ASSERT_TRUE(window) << error;
  ASSERT_TRUE(sway_->swaymsg({"focus", "output", "HEADLESS-1"}));
  display_->set_visible(*window, true);
  display_->present(*window, picture(600, 360, 0x00336699));
  ASSERT_TRUE(poll_until([&] { return pump_once(), display_->picture_commit_count(*window) > 0; }, 5s, 1ms));
  pump_once();
  EXPECT_EQ(display_->size_step(*window), 1);

  auto moved_to = [&](int x, int y) {
    return std::any_of(events_.begin(), events_.end(), [&](const Event& e) {
      return e.kind == EventKind::Moved && e.window == *window && e.x == x && e.y == y;
    });
  };
  events_.clear();
  // Logical 1700 to 2000 of 2220: most of it on the second output.
  ASSERT_TRUE(sway_->swaymsg({"[app_id=velmora]", "move", "absolute", "position", "1700", "100"}));
  EXPECT_TRUE(poll_until([&] { return pump_once(), display_->size_step(*window) == 2; }, 5s, 1ms))
      << "the window did not take the second output's scale";
  EXPECT_TRUE(poll_until([&] { return pump_once(), moved_to(second.x, second.y); }, 5s, 1ms))
      << "the window was not reported on the second monitor";

  events_.clear();
  ASSERT_TRUE(sway_->swaymsg({"[app_id=velmora]", "move", "absolute", "position", "100", "100"}));
  EXPECT_TRUE(poll_until([&] { return pump_once(), display_->size_step(*window) == 1; }, 5s, 1ms))
      << "the window kept the scale of the output it left";
  EXPECT_TRUE(poll_until([&] { return pump_once(), moved_to(0, 0); }, 5s, 1ms))
      << "the window was not reported on the first monitor again";
}

// An output unplugged at run time (an output of a sway nested in another,
// whose window there is closed): the monitors follow, the program hears of
// it, and a window that was on it lives on, on the output that is left.
TEST(WaylandDisplayOnNestedSway, UnpluggedOutputGoesAndItsWindowStays) {
  SwaySession host("1");
  SwaySession nested(host);
  std::string error;
  auto display = WaylandDisplay::open(nested.socket_path(), error);
  ASSERT_NE(display, nullptr) << error;
  std::vector<Event> events;
  auto pump = [&] {
    if (auto e = display->next_event(10)) events.push_back(*e);
  };
  ASSERT_EQ(display->monitors().size(), 1u);
  ASSERT_TRUE(nested.swaymsg({"create_output"}));
  ASSERT_TRUE(poll_until([&] { return pump(), display->monitors().size() == 2; }, 5s, 1ms));

  // A window on the new output: the one focused when it is shown.
  ASSERT_TRUE(nested.swaymsg({"focus", "output", "WL-2"}));
  const auto monitor = display->monitors()[1].bounds;
  const auto window = display->make_window(WindowRequest{.rect = monitor}, error);
  ASSERT_TRUE(window) << error;
  display->set_visible(*window, true);
  velmora::pixels::Surface surface;
  surface.resize(monitor.width, monitor.height);
  display->present(*window, surface);
  // The outputs are listed in order, each with its windows: the window is
  // on WL-2 once it comes after that output's name.
  auto window_on_second_output = [&] {
    const auto tree = nested.swaymsg({"-t", "get_tree"});
    if (!tree) return false;
    const auto output = tree->find("\"name\": \"WL-2\"");
    const auto view = tree->find("\"app_id\": \"velmora\"");
    return output != std::string::npos && view != std::string::npos && view > output;
  };
  ASSERT_TRUE(poll_until([&] { return pump(), window_on_second_output(); }, 5s, 10ms));

  events.clear();
  ASSERT_TRUE(nested.unplug_output("WL-2"));
  EXPECT_TRUE(poll_until([&] { return pump(), display->monitors().size() == 1; }, 5s, 1ms));
  EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                          [](const Event& e) { return e.kind == EventKind::MonitorsChanged; }));
  // The window is still there, and its pictures still reach the compositor.
  EXPECT_EQ(display->fatal_error(), "");
  const std::size_t committed = display->picture_commit_count(*window);
  surface.pixels.assign(surface.pixels.size(), 0x00FFFFFF);
  display->present(*window, surface);
  EXPECT_TRUE(poll_until([&] { return pump(), display->picture_commit_count(*window) > committed; }, 5s, 1ms));
  const auto tree = nested.swaymsg({"-t", "get_tree"});
  ASSERT_TRUE(tree);
  EXPECT_NE(tree->find("\"app_id\": \"velmora\""), std::string::npos) << "the window went with its output";
}

}  // namespace
}  // namespace e2e
