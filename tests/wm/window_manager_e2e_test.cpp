// The built program under real X11 window managers, each with a panel at the
// top and at the bottom of the screen: it starts covering the whole monitor,
// panel included; Enter restores the 400 x 240 window at the work area's
// corner, clear of the panel; a drag moves it by as much as the pointer went;
// Enter fills the monitor again; Esc ends it with status 0. Every check reads
// the screen back pixel by pixel.

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "desktop_session.h"
#include "dialog_units.h"
#include "expected_pattern.h"
#include "pattern_assertions.h"
#include "process.h"

namespace wm_e2e {
namespace {

using namespace std::chrono_literals;
using e2e::PixelRect;
using e2e::Rgb;
using e2e::RgbImage;

// Generous for a sanitizer build on a loaded two-core machine; a passing run
// takes a fraction of these.
constexpr Millis kStartTimeout = 20s;
constexpr Millis kSettleTimeout = 5s;
constexpr Millis kExitTimeout = 5s;
// How long a window keeps its place before a step counts it as settled.
constexpr Millis kStill = 250ms;

// How much of the window manager's log a failure prints.
constexpr std::size_t kLogTail = 6000;

constexpr Rgb kBorder = e2e::kRed;
constexpr int kRestoredWidth = 400;
constexpr int kRestoredHeight = 240;
// Where the drag takes hold, in client pixels: left of the control panel,
// inside the frames.
constexpr int kDragX = 30;
constexpr int kDragY = 200;
constexpr int kDragDx = 100;
constexpr int kDragDy = 60;
static_assert(kDragX > 2 && kDragX < e2e::dialog_x(20), "inside the frames, left of the control panel");

void write_file(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

// The managers, as a desktop session starts them. Their own panels are
// switched off where they have one, so that the test's panel is the only
// reserved strip.
std::vector<ManagerSpec> managers() {
  return {
      {.name = "openbox", .command = {"openbox", "--sm-disable"}},
      {.name = "mutter", .command = {"mutter", "--x11", "--replace", "--sm-disable"}, .composites = true},
      {.name = "kwin_x11", .command = {"kwin_x11", "--replace"}},
      {.name = "xfwm4_compositing",
       .command = {"xfwm4", "--replace", "--compositor=on"},
       .composites = true},
      {.name = "xfwm4", .command = {"xfwm4", "--replace", "--compositor=off"}},
      {.name = "marco", .command = {"marco", "--replace"}},
      {.name = "metacity", .command = {"metacity", "--replace"}},
      {.name = "i3",
       .command = {"i3", "-c", "{dir}/i3.conf"},
       .prepare =
           [](const SessionDirectories& dirs) {
             // No bar: i3 starts one only where its configuration says so.
             write_file(dirs.root / "i3.conf", "# i3 config file (v4)\nfont pango:monospace 8\n");
           }},
      {.name = "fluxbox",
       .command = {"fluxbox"},
       .prepare =
           [](const SessionDirectories& dirs) {
             std::filesystem::create_directories(dirs.home / ".fluxbox");
             write_file(dirs.home / ".fluxbox/init", "session.screen0.toolbar.visible: false\n");
           }},
      {.name = "icewm",
       .command = {"icewm"},
       .prepare =
           [](const SessionDirectories& dirs) {
             std::filesystem::create_directories(dirs.home / ".icewm");
             write_file(dirs.home / ".icewm/preferences", "ShowTaskBar=0\n");
           }},
      // Debian's own rc.lua (/etc/xdg/awesome), with its bar.
      {.name = "awesome", .command = {"awesome"}, .titles_normal_windows = true},
      {.name = "picom_over_openbox",
       .command = {"openbox", "--sm-disable"},
       .compositor = {"picom", "--backend", "xrender", "--config", "/dev/null"},
       .composites = true},
  };
}

struct Case {
  ManagerSpec manager;
  PanelEdge edge;
};

std::vector<Case> cases() {
  std::vector<Case> result;
  for (const auto& manager : managers())
    for (const PanelEdge edge : {PanelEdge::Top, PanelEdge::Bottom}) result.push_back({manager, edge});
  return result;
}

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  return info.param.manager.name + (info.param.edge == PanelEdge::Top ? "_panel_top" : "_panel_bottom");
}

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.manager.name << (c.edge == PanelEdge::Top ? " with the panel at the top" : " with the panel at the bottom");
}

bool contains(const WindowGeometry& outer, const WindowGeometry& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// The screen as it showed at one moment, and where the program's client was.
struct Observation {
  std::optional<WindowGeometry> client;
  std::optional<RgbImage> screen;
};

// Pixels of the client's rectangle on `screen` that differ from the pattern
// (outside the control panel), in screen coordinates: the count and the first few.
struct Differences {
  long count = 0;
  long off_screen = 0;  // of them, where the client reaches past the screen
  std::string first;
};

Differences pattern_differences(const RgbImage& screen, const WindowGeometry& client) {
  Differences result;
  const PixelRect panel = e2e::panel_rect();
  for (int y = 0; y < client.height; ++y)
    for (int x = 0; x < client.width; ++x) {
      if (panel.contains(x, y)) continue;
      const int sx = client.x + x;
      const int sy = client.y + y;
      const Rgb want = e2e::expected_pattern_pixel(x, y, client.width, client.height, kBorder);
      const Rgb got = screen.contains(sx, sy) ? screen.at(sx, sy) : Rgb{};
      if (screen.contains(sx, sy) && got == want) continue;
      if (!screen.contains(sx, sy)) ++result.off_screen;
      if (++result.count <= 6) {
        std::ostringstream line;
        line << "\n    screen (" << sx << ", " << sy << "), client (" << x << ", " << y << "): ";
        if (screen.contains(sx, sy))
          line << got << ", expected " << want;
        else
          line << "off the screen";
        result.first += line.str();
      }
    }
  return result;
}

class UnderWindowManager : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    try {
      desktop_ = std::make_unique<DesktopSession>(GetParam().manager, GetParam().edge);
    } catch (const std::exception& error) {
      FAIL() << "the desktop did not come up: " << error.what();
    }
  }

  void TearDown() override {
    if (HasFailure()) {
      if (app_) std::cout << "--- program stderr:\n" << app_->stderr_text() << std::endl;
      if (desktop_) {
        // The whole log goes to the artifacts; its end, where a fault shows
        // last, to the report.
        const std::string log = desktop_->manager_log();
        const auto saved = e2e::artifact_path("window-manager.log");
        write_file(saved, log);
        const std::size_t shown = std::min<std::size_t>(log.size(), kLogTail);
        std::cout << "--- window manager log (" << saved.string() << (shown < log.size() ? "), its end" : ")")
                  << ":\n" << log.substr(log.size() - shown) << std::endl;
      }
    }
    app_.reset();
    desktop_.reset();
  }

  e2e::XConnection& x() { return desktop_->x(); }

  void start_program() {
    e2e::LaunchOptions options;
    // --verbose: a failure's report then carries what the program saw the
    // manager do.
    options.argv = {VELMORA_BINARY, "--verbose"};
    options.environment = desktop_->environment();
    options.environment.unset("LANGUAGE").unset("LC_ALL").unset("LC_MESSAGES").set("LANG", "en_US.UTF-8");
    app_ = std::make_unique<e2e::Process>(options);
    const bool found = e2e::poll_until(
        [&] {
          window_ = find_client();
          return window_ != 0 || app_->has_exited();
        },
        kStartTimeout, Millis(20));
    ASSERT_FALSE(app_->has_exited()) << "the program ended before showing a window, with "
                                     << *app_->wait_for_exit(0ms);
    ASSERT_TRUE(found) << "no window of the program appeared";
  }

  // The program's viewable top-level client (WM_CLASS velmora, its pid),
  // wherever the manager has reparented it.
  Window find_client() {
    Display* d = x().display();
    std::vector<Window> pending{x().root()};
    while (!pending.empty()) {
      const Window window = pending.back();
      pending.pop_back();
      if (window != x().root()) {
        const auto pid = cardinal_property(d, window, "_NET_WM_PID");
        if (!pid.empty() && pid[0] == app_->pid() &&
            string_property(d, window, "WM_CLASS").find("velmora") != std::string::npos) {
          const auto info = x().window_info(window);
          if (info && info->viewable) return window;
        }
      }
      Window root = 0;
      Window parent = 0;
      Window* children = nullptr;
      unsigned count = 0;
      if (!XQueryTree(d, window, &root, &parent, &children, &count)) continue;
      pending.insert(pending.end(), children, children + count);
      if (children) XFree(children);
    }
    return 0;
  }

  Observation observe() {
    Observation seen;
    if (const auto info = x().window_info(window_)) seen.client = info->geometry;
    const WindowGeometry screen = desktop_->screen();
    seen.screen = x().read_screen(0, 0, screen.width, screen.height);
    return seen;
  }

  // Polls the screen until `wanted` holds of what it shows and the client
  // has kept its place for kStill (the manager is done with it); on a timeout
  // fails with what `explain` says of the last sight, and leaves the screen
  // as it was in the artifacts directory.
  template <typename Wanted, typename Explain>
  bool settles(const std::string& step, Wanted&& wanted, Explain&& explain) {
    Observation seen;
    std::optional<WindowGeometry> last;
    auto since = std::chrono::steady_clock::now();
    bool good = false;
    const bool held = e2e::poll_until(
        [&] {
          seen = observe();
          const auto now = std::chrono::steady_clock::now();
          if (seen.client != last) {
            last = seen.client;
            since = now;
          }
          good = seen.client && seen.screen && wanted(seen);
          return good && now - since >= kStill;
        },
        kSettleTimeout, Millis(40));
    if (held) return true;
    std::ostringstream message;
    message << step << ": ";
    if (!seen.client) {
      message << "the program's window is gone";
    } else if (good) {
      message << "the window kept moving; last at " << *seen.client;
    } else {
      message << "the client is at " << *seen.client << "; ";
      if (seen.screen)
        message << explain(seen);
      else
        message << "the screen could not be read";
    }
    if (seen.screen) {
      const auto file = e2e::artifact_path(step + "-screen.ppm");
      message << "\n  screen: " << (e2e::write_ppm(*seen.screen, file) ? file.string() : "(could not be written)");
    }
    ADD_FAILURE() << message.str();
    return false;
  }

  static std::string describe(const Differences& differences, const WindowGeometry& where) {
    std::ostringstream out;
    out << differences.count << " pixel(s) of " << where << " differ from the pattern";
    if (differences.off_screen > 0) out << " (" << differences.off_screen << " of them off the screen)";
    out << differences.first;
    return out.str();
  }

  // The whole screen is the program's, exact, the panel covered.
  bool expect_full_screen(const std::string& step) {
    const WindowGeometry whole = desktop_->screen();
    return settles(
        step, [&](const Observation& seen) { return pattern_differences(*seen.screen, whole).count == 0; },
        [&](const Observation& seen) { return describe(pattern_differences(*seen.screen, whole), whole); });
  }

  // The restored window where the manager puts it: its size, exact on the
  // screen, and clear of the panel.
  bool restored_in_place(const WindowGeometry& client, std::string* why) {
    std::ostringstream out;
    const auto& work_area = desktop_->published_work_area();
    const bool titled = GetParam().manager.titles_normal_windows;
    if (client.width != kRestoredWidth || client.height != kRestoredHeight) {
      out << "not " << kRestoredWidth << "x" << kRestoredHeight;
    } else if (work_area && !titled && (client.x != work_area->x || client.y != work_area->y)) {
      out << "not at the work area's top-left " << work_area->x << "," << work_area->y << " (work area " << *work_area
          << ")";
    } else if (const WindowGeometry area = work_area.value_or(desktop_->screen_less_panel()); !contains(area, client)) {
      out << "not inside the work area " << area << (work_area ? "" : " (the screen less the panel)");
    }
    if (why) *why = out.str();
    return out.str().empty();
  }

  bool expect_restored(const std::string& step) {
    return settles(
        step,
        [&](const Observation& seen) {
          return restored_in_place(*seen.client, nullptr) && pattern_differences(*seen.screen, *seen.client).count == 0;
        },
        [&](const Observation& seen) {
          std::string why;
          if (!restored_in_place(*seen.client, &why)) return why;
          return describe(pattern_differences(*seen.screen, *seen.client), *seen.client);
        });
  }

  // Whether the keyboard focus is in the program's client window.
  bool focus_in_client(Window* focused_out = nullptr) {
    Display* d = x().display();
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(d, &focused, &revert);
    if (focused_out) *focused_out = focused;
    for (Window w = focused; w != 0 && w != PointerRoot && w != x().root();) {
      if (w == window_) return true;
      Window root = 0;
      Window parent = 0;
      Window* children = nullptr;
      unsigned count = 0;
      if (!XQueryTree(d, w, &root, &parent, &children, &count)) return false;
      if (children) XFree(children);
      w = parent;
    }
    return false;
  }

  // Types `key` as a user does once the window shows that it is active: the
  // manager gives the keyboard focus, which the test only waits for, so a
  // key never goes elsewhere while the manager is still busy with the window.
  bool type_key(const std::string& key) {
    Window focused = 0;
    if (!e2e::poll_until([&] { return focus_in_client(&focused); }, kSettleTimeout, Millis(10))) {
      ADD_FAILURE() << "before " << key << ": the keyboard focus is on window 0x" << std::hex << focused
                    << ", not in the program's 0x" << window_ << std::dec;
      return false;
    }
    if (!desktop_->xvfb().type_to_focus({key})) {
      ADD_FAILURE() << "xdotool could not type " << key;
      return false;
    }
    return true;
  }

  // The window stays where it is for a moment: the manager is done with it.
  void wait_until_still() {
    std::optional<WindowGeometry> last;
    auto since = std::chrono::steady_clock::now();
    e2e::poll_until(
        [&] {
          const auto info = x().window_info(window_);
          const auto now = std::chrono::steady_clock::now();
          if (!info) return true;
          if (info->geometry != last) {
            last = info->geometry;
            since = now;
          }
          return now - since >= kStill;
        },
        kSettleTimeout, Millis(20));
  }

  // Presses on the pattern at client point (kDragX, kDragY) and drags by
  // (dx, dy), as a hand does: holding the button a moment, then moving in
  // steps.
  bool drag_from(const WindowGeometry& from, int dx, int dy) {
    const int px = from.x + kDragX;
    const int py = from.y + kDragY;
    auto to = [&](int step_x, int step_y) {
      return std::vector<std::string>{"mousemove", std::to_string(px + step_x), std::to_string(py + step_y)};
    };
    std::vector<std::string> words = to(0, 0);
    auto add = [&](const std::vector<std::string>& more) { words.insert(words.end(), more.begin(), more.end()); };
    add({"mousedown", "1", "sleep", "0.3"});
    for (const int fifths : {1, 3, 5}) {
      add(to(dx * fifths / 5, dy * fifths / 5));
      add({"sleep", "0.1"});
    }
    add({"sleep", "0.1", "mouseup", "1"});
    return desktop_->xvfb().xdotool(words);
  }

  std::unique_ptr<DesktopSession> desktop_;
  std::unique_ptr<e2e::Process> app_;
  Window window_ = 0;
};

TEST_P(UnderWindowManager, FullScreenRestoreDragAndExit) {
  ASSERT_NO_FATAL_FAILURE(start_program());
  expect_full_screen("start");

  ASSERT_TRUE(type_key("Return"));
  // Measured from where the window really is once the manager is done.
  if (!expect_restored("restore")) wait_until_still();
  const auto before = x().window_info(window_);
  ASSERT_TRUE(before) << "the program's window is gone";
  const WindowGeometry from = before->geometry;
  ASSERT_TRUE(drag_from(from, kDragDx, kDragDy)) << "xdotool could not drag";
  WindowGeometry dragged = from;
  dragged.x += kDragDx;
  dragged.y += kDragDy;
  settles(
      "drag",
      [&](const Observation& seen) {
        return *seen.client == dragged && pattern_differences(*seen.screen, dragged).count == 0;
      },
      [&](const Observation& seen) {
        std::ostringstream out;
        if (*seen.client != dragged)
          out << "a drag by " << kDragDx << "," << kDragDy << " from " << from << " moved it by "
              << seen.client->x - from.x << "," << seen.client->y - from.y;
        else
          out << describe(pattern_differences(*seen.screen, dragged), dragged);
        return out.str();
      });

  ASSERT_TRUE(type_key("Return"));
  expect_full_screen("maximise");

  ASSERT_TRUE(type_key("Escape"));
  const auto status = app_->wait_for_exit(kExitTimeout);
  ASSERT_TRUE(status) << "Esc did not end the program";
  EXPECT_TRUE(status->exited_with(0)) << "Esc ended the program with " << *status;
}

INSTANTIATE_TEST_SUITE_P(EveryManager, UnderWindowManager, ::testing::ValuesIn(cases()), case_name);

}  // namespace
}  // namespace wm_e2e
