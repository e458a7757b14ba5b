// The display the built program picks from its environment: a compositor
// alone is used, and so it is when an X display is named as well; a
// WAYLAND_DISPLAY that names nothing leaves the X display; neither is one
// line naming both reasons, status 1; a compositor that takes the
// connection and never answers is given up on by name, for the X display
// where there is one.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "process.h"
#include "program_on_sway.h"
#include "sway_session.h"
#include "xvfb_session.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Lets each check look for one phrase in the program's stderr, whatever else --verbose prints
// around it.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(DisplayChoice, CompositorAloneIsUsed) {
  SwaySession sway("1");
  LaunchOptions options;
  options.argv = {VELMORA_BINARY, "--verbose"};
  options.environment = sway.client_environment();
  Process app(options);
  // The line appears some time after launch, so stderr is polled. Only the fixed prefix is
  // awaited, so a wrong choice fails below with its text rather than as a timeout.
  ASSERT_TRUE(poll_until([&] { return contains(app.stderr_text(), "choosing the display:"); }, 10s))
      << app.stderr_text();
  EXPECT_TRUE(contains(app.stderr_text(), "choosing the display: Wayland through WAYLAND_DISPLAY=" +
                                              sway.socket_path()))
      << app.stderr_text();
  EXPECT_FALSE(app.has_exited()) << app.stderr_text();
}

TEST(DisplayChoice, CompositorBesideAnXDisplayIsUsedAndTheXDisplayGetsNoWindow) {
  SwaySession sway("1");
  XvfbSession xvfb;
  LaunchOptions options;
  options.argv = {VELMORA_BINARY};
  options.environment = sway.client_environment();
  options.environment.set("DISPLAY", xvfb.display_name());
  Process app(options);
  std::optional<RgbImage> screen;
  EXPECT_TRUE(poll_until(
      [&] {
        screen = sway.capture();
        const auto window = screen ? find_window(*screen, kRed) : std::nullopt;
        return window && window->right - window->left == 1920 && window->bottom - window->top == 1080;
      },
      20s, 50ms))
      << "no full-screen window on the compositor\n" << app.stderr_text();
  // The window shows where the program chose to be: nothing comes to X later.
  EXPECT_TRUE(xvfb.x().top_level_windows().empty()) << "a window on the X display too";
  EXPECT_FALSE(app.has_exited()) << app.stderr_text();
}

TEST(DisplayChoice, WaylandDisplayNamingNothingLeavesTheXDisplay) {
  XvfbSession xvfb;
  LaunchOptions options;
  options.argv = {VELMORA_BINARY, "--verbose"};
  options.environment = xvfb.client_environment();
  // The variable is set but no socket exists at that path, which is a different case from the
  // unset variable in the next test.
  options.environment.set("WAYLAND_DISPLAY", "/nonexistent/wayland-0");
  Process app(options);
  // Waiting for the window first means the choice has already been made when stderr is read below,
  // so that check needs no polling.
  EXPECT_TRUE(xvfb.x().wait_for_top_level_window(20s)) << "no window on the X display\n" << app.stderr_text();
  EXPECT_TRUE(contains(app.stderr_text(), "choosing the display: X11 through DISPLAY=" + xvfb.display_name()))
      << app.stderr_text();
}

TEST(DisplayChoice, NeitherIsOneLineNamingBothReasons) {
  LaunchOptions options;
  options.argv = {VELMORA_BINARY};
  options.environment = Environment::inherited();
  // The inherited environment may carry either variable from the desktop running the tests.
  options.environment.unset("DISPLAY").unset("WAYLAND_DISPLAY");
  Process app(options);
  const auto status = app.wait_for_exit(2s);
  // An empty status means the two seconds ran out; stopping here keeps the dereference below
  // valid.
  ASSERT_TRUE(status) << "still running without any display";
  EXPECT_TRUE(status->exited_with(1)) << *status;
  const std::string err = app.stderr_text();
  ASSERT_EQ(split_lines(err).size(), 1u) << err;
  EXPECT_TRUE(contains(err, "WAYLAND_DISPLAY is not set")) << err;
  EXPECT_TRUE(contains(err, "DISPLAY is not set")) << err;
}

// A socket that takes connections into its backlog and never reads them: a
// compositor that is stopped, as far as a client can tell.
class SilentCompositorSocket {
 public:
  SilentCompositorSocket() {
    char pattern[] = "/tmp/velmora-silent-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    dir_ = pattern;
    path_ = dir_ + "/wayland-silent";
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
    if (fd_ < 0 || bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd_, 8) != 0)
      path_.clear();
  }
  ~SilentCompositorSocket() {
    if (fd_ >= 0) close(fd_);
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  SilentCompositorSocket(const SilentCompositorSocket&) = delete;
  SilentCompositorSocket& operator=(const SilentCompositorSocket&) = delete;
  // Empty if the socket could not be made.
  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  std::string dir_;
  std::string path_;
};

TEST(DisplayChoice, ACompositorThatNeverAnswersIsGivenUpOnByName) {
  SilentCompositorSocket silent;
  ASSERT_FALSE(silent.path().empty()) << std::strerror(errno);
  LaunchOptions options;
  options.argv = {VELMORA_BINARY};
  options.environment = Environment::inherited();
  options.environment.unset("DISPLAY").set("WAYLAND_DISPLAY", silent.path());
  Process app(options);
  // The program gives a silent display 5 s; this leaves room for a loaded machine.
  const auto status = app.wait_for_exit(12s);
  ASSERT_TRUE(status) << "still waiting for a compositor that never answers";
  EXPECT_TRUE(status->exited_with(1)) << *status;
  const std::string err = app.stderr_text();
  ASSERT_EQ(split_lines(err).size(), 1u) << err;
  EXPECT_TRUE(contains(err, "the Wayland compositor at " + silent.path() +
                                " accepted the connection but did not answer"))
      << err;
}

// Beside a working X display, a silent compositor is passed over in time:
// the window comes up on X, and --verbose says why Wayland was not used.
TEST(DisplayChoice, ACompositorThatNeverAnswersLeavesTheXDisplay) {
  SilentCompositorSocket silent;
  ASSERT_FALSE(silent.path().empty()) << std::strerror(errno);
  XvfbSession xvfb;
  LaunchOptions options;
  options.argv = {VELMORA_BINARY, "--verbose"};
  options.environment = xvfb.client_environment();
  options.environment.set("WAYLAND_DISPLAY", silent.path());
  Process app(options);
  const auto window = xvfb.x().wait_for_top_level_window(15s);
  ASSERT_TRUE(window) << "no window on the X display\n" << app.stderr_text();
  EXPECT_FALSE(app.has_exited()) << app.stderr_text();
  EXPECT_TRUE(contains(app.stderr_text(), "the Wayland compositor at " + silent.path() +
                                              " accepted the connection but did not answer"))
      << app.stderr_text();
}

}  // namespace
}  // namespace e2e
