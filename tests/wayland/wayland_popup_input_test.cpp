// The Wayland display's popups, frames, keyboard and cursor against a
// headless sway: a popup shows at the asked place relative to its parent
// (without one, the window that had the keyboard last) and reports where
// the compositor kept it on the screen, the compositor's dismissal reaches
// the program as a close request, popups go before their parents; a popup
// or a dialog sized in the display's step reaches the screen one to one;
// toplevels get no frame from the compositor; a held key repeats at the compositor's
// rate after its delay until it is let go, another key is pressed or the
// keyboard goes to another window; the pointer is the theme's arrow.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "display/wayland/wayland_display.h"
#include "display/wayland/wayland_key_repeat.h"
#include "expected_pattern.h"
#include "sway_session.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using velmora::display::Event;
using velmora::display::EventKind;
using velmora::display::NativeWindow;
using velmora::display::ScreenRect;
using velmora::display::WindowKind;
using velmora::display::WindowRequest;
using velmora::display::wayland::KeyRepeat;
using velmora::display::wayland::WaylandDisplay;

constexpr Rgb kParentColour{0x33, 0x66, 0x99};
constexpr Rgb kPopupColour{0xCC, 0x44, 0x11};

std::uint32_t pixel_of(Rgb c) { return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b; }

velmora::pixels::Surface picture(int width, int height, Rgb colour) {
  velmora::pixels::Surface s;
  s.width = width;
  s.height = height;
  s.pixels.reset(static_cast<std::size_t>(width) * height);
  s.pixels.assign(s.pixels.size(), pixel_of(colour));
  return s;
}

// The first pixel of `colour` in reading order.
std::optional<std::pair<int, int>> find_colour(const RgbImage& screen, Rgb colour) {
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x)
      if (screen.at(x, y) == colour) return std::pair{x, y};
  return std::nullopt;
}

int count_other(const RgbImage& screen, int left, int top, int width, int height, Rgb colour) {
  int wrong = 0;
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) wrong += screen.at(x, y) != colour;
  return wrong;
}

class WaylandDisplayFixture {
 protected:
  void open(const std::string& scale, const std::string& extra_config = "") {
    sway_ = std::make_unique<SwaySession>(scale, 0, extra_config);
    std::string error;
    display_ = WaylandDisplay::open(sway_->socket_path(), error);
    ASSERT_NE(display_, nullptr) << error;
  }

  NativeWindow show(const WindowRequest& request, Rgb colour) {
    std::string error;
    const auto window = display_->make_window(request, error);
    EXPECT_TRUE(window) << error;
    if (!window) return 0;
    display_->set_visible(*window, true);
    display_->present(*window, picture(request.rect.width, request.rect.height, colour));
    return *window;
  }

  // Handles what the compositor sends for a while, keeping the events.
  void pump(Millis how_long) {
    const auto end = std::chrono::steady_clock::now() + how_long;
    while (std::chrono::steady_clock::now() < end)
      if (auto e = display_->next_event(10)) events_.push_back(*e);
  }

  // Pumps until the screen shows `colour`; its first pixel.
  std::optional<std::pair<int, int>> wait_for_colour(Rgb colour, std::optional<RgbImage>& screen) {
    std::optional<std::pair<int, int>> at;
    poll_until(
        [&] {
          pump(10ms);
          screen = sway_->capture();
          at = screen ? find_colour(*screen, colour) : std::nullopt;
          return at.has_value();
        },
        10s, 20ms);
    return at;
  }

  std::unique_ptr<SwaySession> sway_;
  std::unique_ptr<WaylandDisplay> display_;
  std::vector<Event> events_;
};

struct ScaleCase {
  const char* name;
  const char* scale_text;
};
std::ostream& operator<<(std::ostream& out, const ScaleCase& c) { return out << "scale " << c.scale_text; }

class WaylandPopups : public WaylandDisplayFixture, public ::testing::TestWithParam<ScaleCase> {
 protected:
  void SetUp() override { open(GetParam().scale_text); }
};

// Sizes and offsets that are whole logical units at 1, 1.5 and 2.
TEST_P(WaylandPopups, ShownAtTheAskedPlaceRelativeToItsParent) {
  // The platform believes the parent at 0,0; the compositor puts it where it likes.
  const NativeWindow parent = show({.rect = {0, 0, 600, 360}, .utf8_title = "parent"}, kParentColour);
  std::optional<RgbImage> screen;
  const auto parent_at = wait_for_colour(kParentColour, screen);
  ASSERT_TRUE(parent_at) << "the parent never showed";
  show({.rect = {60, 30, 120, 90}, .kind = WindowKind::Popup, .owner = parent}, kPopupColour);
  const auto popup_at = wait_for_colour(kPopupColour, screen);
  ASSERT_TRUE(popup_at) << "the popup never showed";
  const auto [px, py] = *parent_at;
  EXPECT_EQ(*popup_at, std::pair(px + 60, py + 30));
  EXPECT_EQ(count_other(*screen, px + 60, py + 30, 120, 90, kPopupColour), 0);
  // Exactly its size: the parent shows on each side of it.
  for (const auto& [x, y] : {std::pair{px + 59, py + 30}, {px + 60, py + 29}, {px + 180, py + 119}, {px + 179, py + 120}})
    EXPECT_EQ(screen->at(x, y), kParentColour) << x << "," << y;
  EXPECT_TRUE(display_->fatal_error().empty()) << display_->fatal_error();
}

// The program draws its own frames: a toplevel the compositor floats gets
// no title bar or border from it, though sway is set to give floating
// windows whose decoration is its own a title bar.
class WaylandFrames : public WaylandDisplayFixture, public ::testing::TestWithParam<ScaleCase> {
 protected:
  // Sway's own default: a title bar and border around each floating window.
  void SetUp() override { open(GetParam().scale_text, "default_floating_border normal\n"); }
};

TEST_P(WaylandFrames, FloatingToplevelGetsNoFrameFromTheCompositor) {
  show({.rect = {0, 0, 600, 360}}, kParentColour);
  std::optional<RgbImage> screen;
  const auto at = wait_for_colour(kParentColour, screen);
  ASSERT_TRUE(at);
  pump(300ms);
  screen = sway_->capture();
  ASSERT_TRUE(screen);
  const auto [left, top] = *at;
  const Rgb desktop = screen->at(0, 0);
  ASSERT_NE(desktop, kParentColour) << "the window covers the output's corner";
  int framed = 0;
  for (int d = 1; d <= 30; ++d)
    framed += (screen->at(left + 300, top - d) != desktop) + (screen->at(left - d, top + 180) != desktop) +
              (screen->at(left + 600 - 1 + d, top + 180) != desktop) + (screen->at(left + 300, top + 360 - 1 + d) != desktop);
  if (framed != 0) write_ppm(*screen, ::testing::TempDir() + "framed.ppm");
  EXPECT_EQ(framed, 0) << "pixels of a frame around the window";
}

// A popup the platform made for no window is placed against the toplevel
// that had the keyboard last, not the newest one.
TEST_P(WaylandPopups, WithoutAnOwnerPlacedAgainstTheWindowThatHadTheKeyboard) {
  ASSERT_TRUE(sway_->start_keyboard());
  show({.rect = {0, 0, 600, 360}, .utf8_title = "first"}, kParentColour);
  show({.rect = {0, 0, 300, 180}, .utf8_title = "second"}, Rgb{0x80, 0x10, 0x80});
  std::optional<RgbImage> screen;
  ASSERT_TRUE(wait_for_colour(Rgb{0x80, 0x10, 0x80}, screen));
  ASSERT_TRUE(sway_->swaymsg({"[title=\"first\"]", "focus"}));
  pump(100ms);
  const auto first_at = wait_for_colour(kParentColour, screen);
  ASSERT_TRUE(first_at);
  show({.rect = {60, 30, 120, 90}, .kind = WindowKind::Popup}, kPopupColour);
  const auto popup_at = wait_for_colour(kPopupColour, screen);
  ASSERT_TRUE(popup_at) << "the popup never showed";
  EXPECT_EQ(*popup_at, std::pair(first_at->first + 60, first_at->second + 30));
}

// Asked for past the output's corner, the popup is kept on it; the program
// hears where, and that is where it shows.
TEST_P(WaylandPopups, KeptOnTheScreenAndReportedWhereItWent) {
  const NativeWindow parent = show({.rect = {0, 0, 1920, 1080}}, kParentColour);
  ASSERT_TRUE(display_->set_fullscreen(parent, true));
  std::optional<RgbImage> screen;
  ASSERT_TRUE(wait_for_colour(kParentColour, screen));
  const NativeWindow popup =
      show({.rect = {1860, 1020, 120, 90}, .kind = WindowKind::Popup, .owner = parent}, kPopupColour);
  const auto popup_at = wait_for_colour(kPopupColour, screen);
  ASSERT_TRUE(popup_at) << "the popup never showed";
  const auto moved = std::find_if(events_.begin(), events_.end(),
                                  [&](const Event& e) { return e.kind == EventKind::Moved && e.window == popup; });
  ASSERT_NE(moved, events_.end()) << "the program was not told where the popup went";
  EXPECT_EQ(std::pair(moved->x, moved->y), *popup_at);
  EXPECT_LE(moved->x + 120, 1920);
  EXPECT_LE(moved->y + 90, 1080);
  EXPECT_EQ(count_other(*screen, moved->x, moved->y, 120, 90, kPopupColour), 0);
}

constexpr Rgb kCheckerColour{0x11, 0xCC, 0x44};

// One-pixel cells, kPopupColour at the top-left: any resampling shows.
velmora::pixels::Surface checkerboard(int width, int height) {
  velmora::pixels::Surface s = picture(width, height, kPopupColour);
  for (int y = 0; y < height; ++y)
    for (int x = (y + 1) % 2; x < width; x += 2) s.row(y)[x] = pixel_of(kCheckerColour);
  return s;
}

int count_off_checkerboard(const RgbImage& screen, int left, int top, int width, int height) {
  int wrong = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      wrong += screen.at(left + x, top + y) != ((x + y) % 2 == 0 ? kPopupColour : kCheckerColour);
  return wrong;
}

// A menu or a dialog of any size the program asks for, rounded up to the
// display's step, reaches the screen one to one: every device pixel of a
// checkerboard of one-pixel cells is where it was drawn, at whole and
// fractional scales alike (171 rows at 2 were stretched over 172).
TEST_P(WaylandPopups, SizedInTheDisplaysStepAPictureReachesTheScreenOneToOne) {
  const std::map<std::string, int> step_at{{"1", 1}, {"2", 2}, {"1.5", 3}};
  const int step = step_at.at(GetParam().scale_text);
  const NativeWindow parent = show({.rect = {0, 0, 600, 360}}, kParentColour);
  std::optional<RgbImage> screen;
  const auto parent_at = wait_for_colour(kParentColour, screen);
  ASSERT_TRUE(parent_at) << "the parent never showed";
  for (const WindowKind kind : {WindowKind::Popup, WindowKind::Dialog}) {
    SCOPED_TRACE(kind == WindowKind::Popup ? "popup" : "dialog");
    std::string error;
    const auto window = display_->make_window({.rect = {60, 30, 151, 171}, .kind = kind, .owner = parent}, error);
    ASSERT_TRUE(window) << error;
    ASSERT_EQ(display_->size_step(*window), step);
    const int width = (151 + step - 1) / step * step;
    const int height = (171 + step - 1) / step * step;
    display_->set_geometry(*window, {60, 30, width, height});
    display_->set_visible(*window, true);
    display_->present(*window, checkerboard(width, height));
    const auto at = wait_for_colour(kCheckerColour, screen);
    ASSERT_TRUE(at) << "the window never showed";
    // The first checker cell in reading order is the second pixel of the top row.
    const int left = at->first - 1;
    const int top = at->second;
    EXPECT_EQ(count_off_checkerboard(*screen, left, top, width, height), 0) << "at " << left << "," << top;
    display_->destroy_window(*window);
    pump(100ms);
  }
}

// A popup of a popup goes first: the compositor refuses to take down a
// grabbing popup that is not the topmost, and ends the connection.
TEST_P(WaylandPopups, DestroyingAParentTakesItsPopupsDownFirst) {
  ASSERT_TRUE(sway_->start_keyboard());
  const NativeWindow parent = show({.rect = {0, 0, 600, 360}}, kParentColour);
  std::optional<RgbImage> screen;
  ASSERT_TRUE(wait_for_colour(kParentColour, screen));
  // A key press gives the grabs their serial.
  ASSERT_TRUE(sway_->wtype({"-k", "x"}));
  pump(100ms);
  const NativeWindow menu = show({.rect = {60, 30, 120, 90}, .kind = WindowKind::Popup, .owner = parent}, kPopupColour);
  ASSERT_TRUE(wait_for_colour(kPopupColour, screen));
  show({.rect = {180, 60, 60, 60}, .kind = WindowKind::Popup, .owner = menu}, Rgb{0x10, 0xA0, 0x10});
  ASSERT_TRUE(wait_for_colour(Rgb{0x10, 0xA0, 0x10}, screen));
  display_->destroy_window(menu);
  pump(200ms);
  display_->destroy_window(parent);
  pump(200ms);
  EXPECT_TRUE(display_->fatal_error().empty()) << display_->fatal_error();
  // The connection still answers: a new window is shown.
  show({.rect = {0, 0, 300, 180}}, Rgb{0x80, 0x10, 0x80});
  EXPECT_TRUE(wait_for_colour(Rgb{0x80, 0x10, 0x80}, screen));
}

// Focusing another window makes the compositor take the popup down
// (popup_done): the program hears a close request for the popup window.
TEST_P(WaylandPopups, DismissedByTheCompositorIsACloseRequest) {
  ASSERT_TRUE(sway_->start_keyboard());
  const NativeWindow parent = show({.rect = {0, 0, 600, 360}, .utf8_title = "first"}, kParentColour);
  show({.rect = {0, 0, 300, 180}, .utf8_title = "second"}, Rgb{0x80, 0x10, 0x80});
  std::optional<RgbImage> screen;
  ASSERT_TRUE(wait_for_colour(kParentColour, screen));
  ASSERT_TRUE(sway_->swaymsg({"[title=\"first\"]", "focus"}));
  ASSERT_TRUE(sway_->wtype({"-k", "x"}));
  pump(100ms);
  const NativeWindow popup =
      show({.rect = {60, 30, 120, 90}, .kind = WindowKind::Popup, .owner = parent}, kPopupColour);
  ASSERT_TRUE(wait_for_colour(kPopupColour, screen));
  events_.clear();
  ASSERT_TRUE(sway_->swaymsg({"[title=\"second\"]", "focus"}));
  const bool closed = poll_until(
      [&] {
        pump(10ms);
        return std::any_of(events_.begin(), events_.end(),
                           [&](const Event& e) { return e.kind == EventKind::CloseRequest && e.window == popup; });
      },
      5s);
  EXPECT_TRUE(closed) << "no close request for the popup";
  EXPECT_TRUE(std::none_of(events_.begin(), events_.end(), [&](const Event& e) {
    return e.kind == EventKind::CloseRequest && e.window == parent;
  })) << "the parent was asked to close as well";
  display_->destroy_window(popup);
  pump(100ms);
  EXPECT_TRUE(display_->fatal_error().empty()) << display_->fatal_error();
}

// Over a window the pointer is the theme's arrow at XCURSOR_SIZE grown by
// the output's scale, its tip (the hotspot) where the pointer is. The size
// is far from the 24 pixels sway's own arrow has, so that it is told apart.
TEST_P(WaylandPopups, PointerOverAWindowIsTheArrowAtTheAskedSize) {
  constexpr int kCursorSize = 64;
  setenv("XCURSOR_SIZE", std::to_string(kCursorSize).c_str(), 1);
  struct Unset {
    ~Unset() { unsetenv("XCURSOR_SIZE"); }
  } unset;
  show({.rect = {0, 0, 600, 360}}, kParentColour);
  std::optional<RgbImage> screen;
  const auto window_at = wait_for_colour(kParentColour, screen);
  ASSERT_TRUE(window_at);
  ASSERT_TRUE(sway_->start_pointer(VELMORA_VIRTUAL_POINTER)) << "the virtual pointer did not appear";
  const int x = window_at->first + 120;
  const int y = window_at->second + 80;
  ASSERT_TRUE(sway_->pointer_move(x, y));
  // What is not the window's colour, around the pointer, is the cursor.
  PixelRect cursor{};
  const double scale = std::stod(GetParam().scale_text);
  const bool seen = poll_until(
      [&] {
        pump(10ms);
        screen = sway_->capture();
        if (!screen) return false;
        cursor = PixelRect{x + 1000, y + 1000, 0, 0};
        for (int py = y - 20; py < y + 200; ++py)
          for (int px = x - 20; px < x + 200; ++px)
            if (screen->at(px, py) != kParentColour) {
              cursor.left = std::min(cursor.left, px);
              cursor.top = std::min(cursor.top, py);
              cursor.right = std::max(cursor.right, px + 1);
              cursor.bottom = std::max(cursor.bottom, py + 1);
            }
        return cursor.bottom - cursor.top >= kCursorSize * scale / 2;
      },
      5s, 20ms);
  EXPECT_TRUE(seen) << "the arrow is " << cursor.bottom - cursor.top << " pixels high";
  EXPECT_LE(cursor.bottom - cursor.top, kCursorSize * scale + 2);
  // The tip's outline reaches a little beyond the hotspot; a hotspot not
  // given in logical units would put the tip a tenth of the size or more away.
  EXPECT_NEAR(cursor.left, x, kCursorSize * scale / 10) << "the arrow's tip is not at the pointer";
  EXPECT_NEAR(cursor.top, y, kCursorSize * scale / 10) << "the arrow's tip is not at the pointer";
}

INSTANTIATE_TEST_SUITE_P(Scales, WaylandFrames,
                         ::testing::Values(ScaleCase{"Whole1", "1"}, ScaleCase{"Whole2", "2"},
                                           ScaleCase{"Fractional1_5", "1.5"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

INSTANTIATE_TEST_SUITE_P(Scales, WaylandPopups,
                         ::testing::Values(ScaleCase{"Whole1", "1"}, ScaleCase{"Whole2", "2"},
                                           ScaleCase{"Fractional1_5", "1.5"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Key repeat with the rate and delay the compositor gives (not its
// defaults): a held key repeats after the delay at the rate, and stops
// when it is let go or when another key is pressed.
constexpr int kRepeatDelayMs = 300;
constexpr int kRepeatRate = 20;  // a repeat every 50 ms

struct HoldCase {
  const char* name;
  std::vector<std::string> wtype;  // what is typed, with the held times
  unsigned last_repeating_key;     // the virtual key whose repeats come last
};
std::ostream& operator<<(std::ostream& out, const HoldCase& c) { return out << c.name; }

std::string repeat_config() {
  return "input type:keyboard {\n  repeat_delay " + std::to_string(kRepeatDelayMs) + "\n  repeat_rate " +
         std::to_string(kRepeatRate) + "\n}\n";
}

class WaylandKeyRepeat : public WaylandDisplayFixture, public ::testing::TestWithParam<HoldCase> {
 protected:
  void SetUp() override { open("1", repeat_config()); }
};

TEST_P(WaylandKeyRepeat, HeldKeyRepeatsAfterTheDelayAtTheRate) {
  ASSERT_TRUE(sway_->start_keyboard());
  show({.rect = {0, 0, 600, 360}}, kParentColour);
  std::optional<RgbImage> screen;
  ASSERT_TRUE(wait_for_colour(kParentColour, screen));
  pump(100ms);
  events_.clear();
  auto typing = sway_->start_wtype(GetParam().wtype);
  ASSERT_TRUE(poll_until([&] {
    pump(10ms);
    return typing->has_exited();
  }, 10s));
  pump(400ms);  // nothing more may come after the last release

  // Per key: its press, its repeats and its release, in order.
  std::vector<Event> keys;
  for (const Event& e : events_)
    if (e.kind == EventKind::KeyDown || e.kind == EventKind::KeyUp) keys.push_back(e);
  ASSERT_FALSE(keys.empty());
  std::map<unsigned, std::vector<Event>> by_key;
  for (const Event& e : keys) by_key[e.key].push_back(e);
  for (const auto& [key, list] : by_key) {
    ASSERT_EQ(list.front().kind, EventKind::KeyDown) << key;
    EXPECT_FALSE(list.front().repeat) << key;
    ASSERT_EQ(list.back().kind, EventKind::KeyUp) << key;
    std::vector<std::uint64_t> repeats;
    for (std::size_t i = 1; i + 1 < list.size(); ++i) {
      EXPECT_EQ(list[i].kind, EventKind::KeyDown) << key;
      EXPECT_TRUE(list[i].repeat) << key;
      repeats.push_back(list[i].time_ms);
    }
    if (repeats.empty()) continue;
    EXPECT_GE(repeats.front() - list.front().time_ms, static_cast<std::uint64_t>(kRepeatDelayMs)) << key;
    // Between the first repeat and the last, one every interval, give or take one.
    const auto span = repeats.back() - repeats.front();
    const auto expected = span / (1000 / kRepeatRate) + 1;
    EXPECT_NEAR(static_cast<double>(repeats.size()), static_cast<double>(expected), 1.0) << key;
  }
  // The key pressed last repeats last; the repeats of the one before end at that press.
  const auto last_repeat = std::find_if(keys.rbegin(), keys.rend(), [](const Event& e) { return e.repeat; });
  ASSERT_NE(last_repeat, keys.rend()) << "no key repeated";
  EXPECT_EQ(last_repeat->key, GetParam().last_repeating_key);
  unsigned held = 0;
  for (const Event& e : keys) {
    if (e.kind == EventKind::KeyDown && !e.repeat) held = e.key;
    if (e.repeat) {
      EXPECT_EQ(e.key, held) << "a key repeated after another was pressed";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Holds, WaylandKeyRepeat,
    ::testing::Values(HoldCase{"HeldThenLetGo", {"-P", "a", "-s", "1000", "-p", "a"}, 'A'},
                      HoldCase{"AnotherKeyTakesOver", {"-P", "a", "-s", "700", "-P", "b", "-s", "700", "-p", "a", "-p", "b"}, 'B'}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

class WaylandKeyRepeatFocus : public WaylandDisplayFixture, public ::testing::Test {
 protected:
  void SetUp() override { open("1", repeat_config()); }
};

// The keyboard goes to another window while a key is held: the key repeats
// no more, and is not typed into the window it comes to.
TEST_F(WaylandKeyRepeatFocus, HeldKeyStopsRepeatingWhenTheKeyboardLeaves) {
  ASSERT_TRUE(sway_->start_keyboard());
  show({.rect = {0, 0, 600, 360}, .utf8_title = "first"}, kParentColour);
  const NativeWindow second = show({.rect = {0, 0, 300, 180}, .utf8_title = "second"}, kPopupColour);
  std::optional<RgbImage> screen;
  ASSERT_TRUE(wait_for_colour(kParentColour, screen));
  ASSERT_TRUE(wait_for_colour(kPopupColour, screen));
  ASSERT_TRUE(sway_->swaymsg({"[title=\"first\"]", "focus"}));
  pump(100ms);
  events_.clear();
  auto typing = sway_->start_wtype({"-P", "a", "-s", "1500", "-p", "a"});
  // Well into the repeats, the keyboard moves on.
  ASSERT_TRUE(poll_until([&] {
    pump(10ms);
    return std::count_if(events_.begin(), events_.end(), [](const Event& e) { return e.repeat; }) >= 3;
  }, 5s));
  ASSERT_TRUE(sway_->swaymsg({"[title=\"second\"]", "focus"}));
  const std::uint64_t moved_on = display_->now_ms();
  ASSERT_TRUE(poll_until([&] {
    pump(10ms);
    return typing->has_exited();
  }, 10s));
  pump(200ms);
  for (const Event& e : events_) {
    if (e.repeat) {
      EXPECT_LE(e.time_ms, moved_on + 1000 / kRepeatRate) << "a repeat came after the keyboard left";
    }
    EXPECT_FALSE(e.kind == EventKind::KeyDown && e.window == second) << "the held key was typed into the window it came to";
  }
}

// The repeat timing on its own, with no compositor.
TEST(KeyRepeatTiming, DelayThenRateWithoutBurstsAndWithoutNonRepeatingKeys) {
  KeyRepeat repeat;
  repeat.set_rate(25, 500);
  repeat.press(30, true, 1000);
  EXPECT_EQ(repeat.take_due(1499), std::nullopt);
  EXPECT_EQ(repeat.take_due(1500), 30u);
  EXPECT_EQ(repeat.due_ms(), 1540u);
  // A program busy for a second gets one repeat, not the 25 it missed.
  EXPECT_EQ(repeat.take_due(2600), 30u);
  EXPECT_EQ(repeat.take_due(2600), std::nullopt);
  EXPECT_EQ(repeat.due_ms(), 2640u);
  repeat.release(31);  // another key's release
  EXPECT_TRUE(repeat.due_ms());
  repeat.press(42, false, 2700);  // a modifier: nothing repeats after it
  EXPECT_EQ(repeat.due_ms(), std::nullopt);
  repeat.press(30, true, 3000);
  repeat.set_rate(0, 500);  // the compositor turns repeat off
  EXPECT_EQ(repeat.take_due(9000), std::nullopt);
  repeat.press(30, true, 9000);
  EXPECT_EQ(repeat.due_ms(), std::nullopt);
}

}  // namespace
}  // namespace e2e
