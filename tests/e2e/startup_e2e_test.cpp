// The built program under Xvfb: its window, its first frame, and the ways it ends.

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "expected_pattern.h"
#include "pattern_assertions.h"
#include "process.h"
#include "xvfb_session.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Generous for sanitizer builds on a loaded two-core machine; a passing run
// takes a fraction of these.
constexpr Millis kStartTimeout = 20s;
// Bounds each settling step by itself, not their sum: a start may use 20 s for the window, then 5
// s for its place and another 5 s for its frame.
constexpr Millis kSettleTimeout = 5s;
constexpr Millis kExitTimeout = 5s;
constexpr Millis kNoDisplayExitTimeout = 5s;

// Where the main window's client area must be on a screen of the given size:
// the program starts maximised, so the whole screen.
WindowGeometry expected_main_window(const ScreenSize& screen) { return {0, 0, screen.width, screen.height}; }

constexpr Rgb kStartBorderColour = kRed;

enum class Language { English, Japanese };

// Also the suffix of the parameterised test names, so the result must stay letters and digits,
// without spaces.
std::string to_string(Language language) { return language == Language::Japanese ? "Japanese" : "English"; }
std::ostream& operator<<(std::ostream& out, Language language) { return out << to_string(language); }

// LANG alone chooses the language: the variables that would take precedence
// over it are removed.
Environment with_language(Environment environment, Language language) {
  environment.unset("LANGUAGE").unset("LC_ALL").unset("LC_MESSAGES");
  // The environment came in by value, so the caller's copy and the test process's own LANG are
  // untouched.
  environment.set("LANG", language == Language::Japanese ? "ja_JP.UTF-8" : "en_US.UTF-8");
  return environment;
}

// One private Xvfb and one run of the program on it.
class ProgramOnXvfb : public ::testing::Test {
 protected:
  void SetUp() override { xvfb_ = std::make_unique<XvfbSession>(); }

  void TearDown() override {
    // The output has to be read before app_ is reset, since it belongs to the Process. app_ is
    // null when the failure came before the program was started.
    if (app_ && HasFailure()) std::cout << "program stderr:\n" << app_->stderr_text() << std::endl;
    app_.reset();  // kills it if it still runs
    // The server goes last; stopped earlier, it would cut the connection of a program still
    // running.
    xvfb_.reset();
  }

  XConnection& x() { return xvfb_->x(); }
  WindowGeometry expected_geometry() const { return expected_main_window(xvfb_->screen()); }

  // Starts the program and waits for its window to reach its place and show a
  // finished frame; sets window_.
  void start_and_wait_for_first_frame(Language language, const std::vector<std::string>& arguments = {}) {
    LaunchOptions options;
    options.argv = {VELMORA_BINARY};
    options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
    options.environment = with_language(xvfb_->client_environment(), language);
    app_ = std::make_unique<Process>(options);

    // A program that ends also stops the wait, so a crash at startup is reported at once and not
    // after the full 20 s.
    const bool appeared = poll_until(
        [&] {
          const auto windows = x().top_level_windows();
          // Only a non-empty list sets window_, so it never takes back() of an empty vector; with
          // several windows the last listed is used.
          if (!windows.empty()) window_ = windows.back();
          return !windows.empty() || app_->has_exited();
        },
        kStartTimeout);
    // Comes before the check of `appeared`, which is true for an early exit as well. The status is
    // dereferenced only when the assertion fails, and then has_exited() has just found one.
    ASSERT_FALSE(app_->has_exited()) << "the program ended before showing a window, with "
                                     << *app_->wait_for_exit(0ms);
    ASSERT_TRUE(appeared) << "no window appeared within " << kStartTimeout.count() << " ms";

    const WindowGeometry want = expected_geometry();
    std::optional<WindowInfo> info;
    // The result is dropped on purpose: `info` keeps the last reading, and the two assertions
    // below tell a vanished window from one in the wrong place.
    poll_until(
        [&] {
          info = x().window_info(window_);
          return info && info->geometry == want;
        },
        kSettleTimeout);
    ASSERT_TRUE(info) << "the window went away";
    ASSERT_EQ(info->geometry, want);
    // Looked at only once the geometry is right, because the frames are searched for at the
    // corners of `want`.
    ASSERT_TRUE(poll_until([&] { return shows_complete_frame(x(), want, kStartBorderColour); }, kSettleTimeout))
        << "the window never showed the pattern's frames at its corners";
  }

  // The screen under the window is the pattern wherever the panel is not.
  void expect_pattern_outside_panel() {
    std::string error;
    const auto screen = xvfb_->capture_screen(&error);
    ASSERT_TRUE(screen) << error;
    const WindowGeometry g = expected_geometry();
    // Cropping puts pixel (0, 0) at the client area's own corner, so the pattern and the panel's
    // rectangle are compared in client coordinates.
    EXPECT_TRUE(matches_pattern(screen->crop(g.x, g.y, g.width, g.height), kStartBorderColour, panel_rect()));
  }

  // The controls show on the panel: its grey face, the picture's blue screen
  // and the dark caption of the Exit button (rectangles from the template).
  void expect_panel_controls_visible() {
    std::string error;
    const auto screen = xvfb_->capture_screen(&error);
    ASSERT_TRUE(screen) << error;
    const WindowGeometry g = expected_geometry();
    const RgbImage client = screen->crop(g.x, g.y, g.width, g.height);
    // Counts the pixels that satisfy `wanted`; right and bottom are exclusive, so a rectangle from
    // 10 to 15 covers five columns, in line with the area computed below.
    auto count = [&](int left, int top, int right, int bottom, auto&& wanted) {
      int n = 0;
      for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
          if (wanted(client.at(x, y))) ++n;
      return n;
    };
    const Rgb face{0xC0, 0xC0, 0xC0};
    const PixelRect panel = panel_rect();
    const int panel_area = (panel.right - panel.left) * (panel.bottom - panel.top);
    // More than half, not all, since the controls cover part of the face. The division rounds
    // down: an area of 101 needs at least 51 grey pixels.
    EXPECT_GT(count(panel.left, panel.top, panel.right, panel.bottom, [&](Rgb c) { return c == face; }),
              panel_area / 2)
        << "the panel's face is missing";
    const PixelRect picture = template_rect(53, 33, 18, 21);
    // The bound on red keeps other bright colours out: the face's 0xC0 is 192, which passes blue >
    // 150 but fails red < 100, while pure blue (0, 0, 255) counts.
    EXPECT_GT(count(picture.left, picture.top, picture.right, picture.bottom,
                    [](Rgb c) { return c.b > 150 && c.r < 100; }),
              50)
        << "the picture's blue screen is missing";
    // Inside the Exit button's frames, where only its caption is dark.
    const PixelRect exit = template_rect(149, 113, 50, 16);
    // Five pixels are taken off each side, so the counted area is 10 narrower and 10 lower than
    // the button, and its frames are left out.
    EXPECT_GT(count(exit.left + 5, exit.top + 5, exit.right - 5, exit.bottom - 5,
                    [](Rgb c) { return c.r < 64 && c.g < 64 && c.b < 64; }),
              10)
        << "the Exit button's caption is missing";
  }

  // The order matters: keys, then the exit, then the windows and stderr. Needs window_ and app_ as
  // start_and_wait_for_first_frame leaves them.
  void expect_clean_exit_after(const std::vector<std::string>& keys) {
    ASSERT_TRUE(xvfb_->send_keys(window_, keys)) << "could not focus the window or type to it";
    const auto status = app_->wait_for_exit(kExitTimeout);
    ASSERT_TRUE(status) << "still running " << kExitTimeout.count() << " ms after the keys";
    // Asks for an end by exit rather than by a signal; the exit code is not compared here.
    EXPECT_TRUE(status->exited()) << *status;
    // The server removes a client's windows when it notices the closed connection, which may be a
    // moment after the process is gone, hence a wait and not a single look.
    EXPECT_TRUE(x().wait_until_no_top_level_window(kSettleTimeout)) << "a window was left behind";
    EXPECT_EQ(app_->stderr_text(), "");
  }

  // Declared before app_, so that destruction, which runs in reverse, also ends the program before
  // its server.
  std::unique_ptr<XvfbSession> xvfb_;
  std::unique_ptr<Process> app_;
  Window window_ = 0;
};

class StartupInLanguage : public ProgramOnXvfb, public ::testing::WithParamInterface<Language> {};

TEST_P(StartupInLanguage, ShowsOneBorderlessWindowWithThePattern) {
  // A failed ASSERT inside the helper returns from the helper alone; this wrapper stops the test
  // too, which would otherwise go on with an unset window_ or a half-started program.
  ASSERT_NO_FATAL_FAILURE(start_and_wait_for_first_frame(GetParam()));

  EXPECT_EQ(x().top_level_windows().size(), 1u);
  const auto info = x().window_info(window_);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->border_width, 0);
  expect_pattern_outside_panel();
  expect_panel_controls_visible();
  EXPECT_FALSE(app_->has_exited());
}

INSTANTIATE_TEST_SUITE_P(Languages, StartupInLanguage, ::testing::Values(Language::English, Language::Japanese),
                         [](const auto& param_info) { return to_string(param_info.param); });

struct EndingCase {
  const char* name;
  Language language;
  // Sent in this order; an entry is one key or a chord such as "alt+F4".
  std::vector<std::string> keys;
};

// GoogleTest prints a parameter through this operator; without it a failure would show the
// struct's raw bytes.
std::ostream& operator<<(std::ostream& out, const EndingCase& c) { return out << c.name; }

class EndingKeys : public ProgramOnXvfb, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(EndingKeys, EndTheProcessLeavingNoWindow) {
  ASSERT_NO_FATAL_FAILURE(start_and_wait_for_first_frame(GetParam().language));
  expect_clean_exit_after(GetParam().keys);
}

// Enter presses the focused push button: Tab takes the focus from Maximize to Exit.
INSTANTIATE_TEST_SUITE_P(
    Keys, EndingKeys,
    ::testing::Values(EndingCase{"EscapeEnglish", Language::English, {"Escape"}},
                      EndingCase{"EscapeJapanese", Language::Japanese, {"Escape"}},
                      EndingCase{"TabEnterEnglish", Language::English, {"Tab", "Return"}},
                      EndingCase{"TabEnterJapanese", Language::Japanese, {"Tab", "Return"}},
                      EndingCase{"AltF4English", Language::English, {"alt+F4"}},
                      EndingCase{"AltF4Japanese", Language::Japanese, {"alt+F4"}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

struct ArgumentsCase {
  const char* name;
  // Placed after the program's path in argv, each entry one argument, so an empty string arrives
  // as an empty argument.
  std::vector<std::string> arguments;
};

std::ostream& operator<<(std::ostream& out, const ArgumentsCase& c) { return out << c.name; }

class CommandLine : public ProgramOnXvfb, public ::testing::WithParamInterface<ArgumentsCase> {};

TEST_P(CommandLine, ArgumentsChangeNothing) {
  ASSERT_NO_FATAL_FAILURE(start_and_wait_for_first_frame(Language::English, GetParam().arguments));
  EXPECT_EQ(x().top_level_windows().size(), 1u);
  expect_pattern_outside_panel();
  expect_clean_exit_after({"Escape"});
}

// Arguments that would show if obeyed: with "-display :999" no window would appear on the test's
// own server, and "100x100+50+50" would break the wait for a window covering the screen.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLine,
    ::testing::Values(ArgumentsCase{"UnknownOptions", {"--verbose-not", "-x", "--help=yes"}},
                      ArgumentsCase{"AfterEndOfOptions", {"--", "--help", "-V"}},
                      ArgumentsCase{"WindowsStyle", {"/?", "/max"}},
                      ArgumentsCase{"X11Options", {"-display", ":999", "-geometry", "100x100+50+50"}},
                      ArgumentsCase{"FileAndEmpty", {"pattern.txt", ""}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

struct NoDisplayCase {
  const char* name;
  std::optional<std::string> display;  // nullopt: DISPLAY unset
};

std::ostream& operator<<(std::ostream& out, const NoDisplayCase& c) { return out << c.name; }

class WithoutDisplay : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(WithoutDisplay, PrintsOneLineAndFailsQuickly) {
  // The case needs a display nobody serves. If a server does answer there, the program would
  // rightly open a window, so the test is skipped; the unset case has nothing to probe.
  if (const auto& display = GetParam().display) {
    if (Display* reachable = XOpenDisplay(display->c_str())) {
      XCloseDisplay(reachable);
      GTEST_SKIP() << *display << " is reachable on this machine";
    }
  }
  LaunchOptions options;
  options.argv = {VELMORA_BINARY};
  options.environment = with_language(Environment::inherited(), Language::English);
  // The inherited environment may name the live display of the desktop the tests run on, so both
  // variables go before the case's own DISPLAY is set.
  options.environment.unset("WAYLAND_DISPLAY").unset("DISPLAY");
  if (GetParam().display) options.environment.set("DISPLAY", *GetParam().display);
  Process app(options);

  const auto status = app.wait_for_exit(kNoDisplayExitTimeout);
  ASSERT_TRUE(status) << "still running after " << kNoDisplayExitTimeout.count() << " ms without a display";
  // Both halves are needed: a signal number is non-zero too, so the value alone would let a crash
  // pass as an orderly failure.
  EXPECT_TRUE(status->exited() && status->value != 0) << *status;
  const std::string err = app.stderr_text();
  const auto lines = split_lines(err);
  ASSERT_EQ(lines.size(), 1u) << "stderr:\n" << err;
  EXPECT_FALSE(lines[0].empty());
  // split_lines gives one line for "text" and for "text\n" alike; only this comparison tells them
  // apart.
  EXPECT_EQ(err, lines[0] + "\n") << "the line must end with a line feed";
}

INSTANTIATE_TEST_SUITE_P(Displays, WithoutDisplay,
                         ::testing::Values(NoDisplayCase{"Unreachable", ":999"}, NoDisplayCase{"Unset", std::nullopt}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace e2e
