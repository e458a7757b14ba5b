// The built program where things go wrong as they do for real users: a
// closed standard error, a server that never answers, a screen that does not
// exist or cannot show colour, a host name that does not resolve, the server
// going away or another program destroying its windows while it runs, and a
// second instance closing without a window manager.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "expected_pattern.h"
#include "process.h"
#include "xvfb_session.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr Millis kStartTimeout = 20s;
constexpr Millis kExitTimeout = 5s;
// The program gives a silent server 5 s; this leaves room for a loaded machine.
constexpr Millis kStalledServerExitTimeout = 12s;

LaunchOptions program_on(const XvfbSession& xvfb) {
  LaunchOptions options;
  options.argv = {VELMORA_BINARY};
  options.environment = xvfb.client_environment();
  options.environment.unset("LANGUAGE").unset("LC_ALL").unset("LC_MESSAGES").set("LANG", "en_US.UTF-8");
  return options;
}

// Waits until `count` top-level windows show, returning the newest.
Window wait_for_windows(XvfbSession& xvfb, std::size_t count) {
  Window newest = 0;
  poll_until(
      [&] {
        const auto windows = xvfb.x().top_level_windows();
        if (windows.size() >= count) newest = windows.back();
        return windows.size() >= count;
      },
      kStartTimeout);
  return newest;
}

// The program ended with status 1 and said why in exactly one line holding `words`.
void expect_one_line_failure(Process& app, Millis timeout, const std::string& words) {
  const auto status = app.wait_for_exit(timeout);
  ASSERT_TRUE(status) << "still running after " << timeout.count() << " ms";
  EXPECT_TRUE(status->exited_with(1)) << *status;
  const std::string err = app.stderr_text();
  const auto lines = split_lines(err);
  ASSERT_EQ(lines.size(), 1u) << "stderr:\n" << err;
  EXPECT_NE(lines[0].find(words), std::string::npos) << lines[0];
  EXPECT_EQ(app.stdout_text(), "");
}

TEST(BadInput, ClosedStandardErrorStillEndsOnEscape) {
  XvfbSession xvfb;
  LaunchOptions options = program_on(xvfb);
  options.close_stderr = true;
  Process app(options);
  const Window window = wait_for_windows(xvfb, 1);
  ASSERT_NE(window, 0u) << "no window appeared";
  ASSERT_TRUE(xvfb.send_keys(window, {"Escape"}));
  const auto status = app.wait_for_exit(kExitTimeout);
  ASSERT_TRUE(status) << "hangs after Esc with its standard error closed";
  EXPECT_TRUE(status->exited_with(0)) << *status;
}

TEST(BadInput, ServerThatNeverAnswersIsGivenUpOn) {
  XvfbSession xvfb;
  xvfb.pause_server(true);
  Process app(program_on(xvfb));
  expect_one_line_failure(app, kStalledServerExitTimeout,
                          "the X server at " + xvfb.display_name() + " accepted the connection but did not answer");
  xvfb.pause_server(false);
}

TEST(BadInput, MissingScreenIsNamed) {
  XvfbSession xvfb;
  LaunchOptions options = program_on(xvfb);
  options.environment.set("DISPLAY", xvfb.display_name() + ".5");
  Process app(options);
  expect_one_line_failure(app, kExitTimeout, "has no screen 5");
}

TEST(BadInput, ScreenWithoutTrueColourIsRefused) {
  XvfbSession xvfb(ScreenSize{640, 480, 8});
  Process app(program_on(xvfb));
  expect_one_line_failure(app, kExitTimeout, "no TrueColor visual");
}

TEST(BadInput, ServerGoingAwayEndsTheProgramWithOneLine) {
  XvfbSession xvfb;
  Process app(program_on(xvfb));
  ASSERT_NE(wait_for_windows(xvfb, 1), 0u) << "no window appeared";
  xvfb.kill_server();
  expect_one_line_failure(app, kExitTimeout, "lost");
}

TEST(BadInput, UnknownHostIsNamed) {
  LaunchOptions options;
  options.argv = {VELMORA_BINARY};
  options.environment.unset("WAYLAND_DISPLAY").set("DISPLAY", "nosuchhost.invalid:0");
  Process app(options);
  expect_one_line_failure(app, kExitTimeout, "the host name nosuchhost.invalid ");
  EXPECT_EQ(app.stderr_text().find("refused"), std::string::npos) << app.stderr_text();
}

// Another program destroying the window (xdotool windowclose, which is
// XDestroyWindow) ends the session as the server going away does.
TEST(BadInput, WindowDestroyedByAnotherProgramEndsTheProgramWithOneLine) {
  XvfbSession xvfb;
  Process app(program_on(xvfb));
  const Window window = wait_for_windows(xvfb, 1);
  ASSERT_NE(window, 0u) << "no window appeared";
  ASSERT_TRUE(xvfb.xdotool({"windowclose", std::to_string(window)}));
  expect_one_line_failure(app, kExitTimeout, "destroyed by another program");
}

// A menu or a dialog destroyed by another program does not end it: the menu
// closes as menus do (Esc), the dialog as if the user had closed it, and the
// main window, no longer disabled, then ends on Esc as always.
TEST(BadInput, MenuOrDialogDestroyedByAnotherProgramLeavesTheProgramWorking) {
  XvfbSession xvfb;
  Process app(program_on(xvfb));
  const Window main = wait_for_windows(xvfb, 1);
  ASSERT_NE(main, 0u) << "no window appeared";
  // The one window besides the main one and `other_than`, once it shows.
  const auto second_window = [&](Window other_than) {
    Window found = 0;
    poll_until(
        [&] {
          found = 0;
          const auto windows = xvfb.x().top_level_windows();
          for (Window w : windows)
            if (windows.size() == 2 && w != main && w != other_than) found = w;
          return found != 0;
        },
        kExitTimeout);
    return found;
  };
  const auto destroy = [&](Window window) {
    ASSERT_TRUE(xvfb.xdotool({"windowclose", std::to_string(window)}));
    ASSERT_TRUE(poll_until([&] { return xvfb.x().top_level_windows().size() == 1; }, kExitTimeout));
  };

  ASSERT_TRUE(xvfb.send_keys(main, {"alt+space"}));
  const Window menu = second_window(0);
  ASSERT_NE(menu, 0u) << "no menu opened";
  ASSERT_NO_FATAL_FAILURE(destroy(menu));
  ASSERT_TRUE(xvfb.type_to_focus({"Escape"}));  // closes the menu that has no window any more

  ASSERT_TRUE(xvfb.send_keys(main, {"alt+space"}));
  const Window second_menu = second_window(0);
  ASSERT_NE(second_menu, 0u) << "no menu opened again: " << app.stderr_text();
  ASSERT_TRUE(xvfb.type_to_focus({"a"}));
  const Window about = second_window(second_menu);
  ASSERT_NE(about, 0u) << "no about box opened";
  ASSERT_NO_FATAL_FAILURE(destroy(about));
  EXPECT_FALSE(app.has_exited()) << app.stderr_text();

  ASSERT_TRUE(xvfb.type_to_focus({"Escape"}));
  const auto status = app.wait_for_exit(kExitTimeout);
  ASSERT_TRUE(status) << "the main window took no Esc after its dialog was destroyed";
  EXPECT_TRUE(status->exited_with(0)) << *status;
  EXPECT_EQ(app.stderr_text(), "");
}

// Without a window manager nobody hands the keyboard on: when the focused
// instance ends, another one takes it.
TEST(BadInput, SecondInstanceClosingLeavesTheKeyboardToTheFirst) {
  XvfbSession xvfb;
  Process first(program_on(xvfb));
  ASSERT_NE(wait_for_windows(xvfb, 1), 0u) << "the first window did not appear";
  Process second(program_on(xvfb));
  ASSERT_NE(wait_for_windows(xvfb, 2), 0u) << "the second window did not appear";
  ASSERT_TRUE(xvfb.type_to_focus({"Escape"}));
  const auto second_status = second.wait_for_exit(kExitTimeout);
  ASSERT_TRUE(second_status) << "the newest instance did not have the keyboard";
  ASSERT_TRUE(poll_until([&] { return xvfb.x().top_level_windows().size() == 1; }, kExitTimeout));
  ASSERT_TRUE(xvfb.type_to_focus({"Escape"}));
  const auto first_status = first.wait_for_exit(kExitTimeout);
  ASSERT_TRUE(first_status) << "the remaining instance got no keys";
  EXPECT_TRUE(first_status->exited_with(0)) << *first_status;
}

}  // namespace
}  // namespace e2e
