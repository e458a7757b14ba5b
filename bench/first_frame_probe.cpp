// Times one start of a program on the X display named by DISPLAY, from just
// before it is started to its first complete frame: a viewable top-level
// window whose corners show the test pattern's three frames (start-up border
// colour red), which the painter draws last. Then ends the program with Esc and
// waits for it to go.
//
//   first_frame_probe [--timeout-ms N] -- COMMAND [ARGUMENT...]
//
// Prints "first_frame_ms=<ms> window=<W>x<H>+<X>+<Y>" on stdout. Exit status:
// 0 done, 1 usage or set-up, 2 no complete frame in time, 3 the program did not
// end after Esc. All observation goes through one X connection.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "expected_pattern.h"
#include "process.h"
#include "x_connection.h"

namespace {

using namespace std::chrono_literals;
using e2e::Millis;

constexpr Millis kConnectTimeout = 5s;
constexpr Millis kQuietDisplayTimeout = 5s;
constexpr Millis kExitTimeout = 10s;
constexpr Millis kPollInterval = 1ms;

int usage() {
  std::cerr << "usage: first_frame_probe [--timeout-ms N] -- COMMAND [ARGUMENT...]\n";
  return 1;
}

// Hands the program's own complaints on, so that a failed run says why.
void relay_stderr(const e2e::Process& program) {
  const std::string text = program.stderr_text();
  if (!text.empty()) std::cerr << "program stderr:\n" << text;
}

}  // namespace

int main(int argc, char** argv) {
  Millis frame_timeout = 30s;
  int first = 1;
  for (; first < argc && std::strcmp(argv[first], "--") != 0; ++first) {
    if (std::strcmp(argv[first], "--timeout-ms") == 0 && first + 1 < argc)
      frame_timeout = Millis(std::atol(argv[++first]));
    else
      return usage();
  }
  if (first + 1 >= argc) return usage();
  const char* display_name = std::getenv("DISPLAY");
  if (display_name == nullptr || *display_name == '\0') {
    std::cerr << "first_frame_probe: DISPLAY is not set\n";
    return 1;
  }

  try {
    e2e::XConnection x(display_name, kConnectTimeout);
    // A window left by an earlier run would be taken for the new one.
    if (!x.wait_until_no_top_level_window(kQuietDisplayTimeout)) {
      std::cerr << "first_frame_probe: the display still shows a window from before\n";
      return 1;
    }

    e2e::LaunchOptions options;
    options.argv.assign(argv + first + 1, argv + argc);
    const auto started = std::chrono::steady_clock::now();
    e2e::Process program(options);

    std::optional<Window> window;
    std::optional<e2e::WindowInfo> info;
    const bool framed = e2e::poll_until(
        [&] {
          if (program.has_exited()) return true;
          const auto windows = x.top_level_windows();
          if (windows.empty()) return false;
          window = windows.back();
          info = x.window_info(*window);
          return info && e2e::shows_complete_frame(x, info->geometry, e2e::kRed);
        },
        frame_timeout, kPollInterval);
    const auto framed_at = std::chrono::steady_clock::now();
    if (!framed || program.has_exited()) {
      std::cerr << "first_frame_probe: no complete frame within " << frame_timeout.count() << " ms"
                << (program.has_exited() ? " (the program ended)" : "") << "\n";
      relay_stderr(program);
      return 2;
    }

    const double elapsed_ms = std::chrono::duration<double, std::milli>(framed_at - started).count();
    std::printf("first_frame_ms=%.1f window=%dx%d+%d+%d\n", elapsed_ms, info->geometry.width,
                info->geometry.height, info->geometry.x, info->geometry.y);
    std::fflush(stdout);

    e2e::LaunchOptions escape;
    escape.argv = {"xdotool", "key", "--clearmodifiers", "Escape"};
    bool typed = x.focus(*window);
    if (typed) {
      const auto result = e2e::run_tool(escape, kExitTimeout);
      typed = result && result->status.exited_with(0);
    }
    const auto status = program.wait_for_exit(kExitTimeout);
    if (!typed || !status || !x.wait_until_no_top_level_window(kExitTimeout)) {
      std::cerr << "first_frame_probe: the program did not end after Esc\n";
      relay_stderr(program);
      return 3;
    }
    relay_stderr(program);
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "first_frame_probe: " << error.what() << "\n";
    return 1;
  }
}
