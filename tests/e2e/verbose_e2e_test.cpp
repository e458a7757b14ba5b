// The built program with --verbose tells on stderr what it found and how its
// frames reach the screen, as it really is on each kind of server; without
// it, nothing.

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "process.h"
#include "xvfb_session.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr Millis kStartTimeout = 20s;
constexpr Millis kExitTimeout = 5s;

struct VerboseCase {
  const char* name;
  ScreenSize screen;
  // With nullptr the property is not written at all, and the server stays as it started.
  const char* resources;  // the root's resource database, or nullptr
  std::vector<std::string> lines;  // each must be found, as the start of a line after "velmora: "
};

std::ostream& operator<<(std::ostream& out, const VerboseCase& c) { return out << c.name; }

class Verbose : public ::testing::TestWithParam<VerboseCase> {
 protected:
  // Starts the program with `arguments`, ends it with Esc; what it said on stderr.
  std::string run(const std::vector<std::string>& arguments) {
    // Declared before the Process, so it is destroyed after it and the server outlives the program
    // on every way out.
    XvfbSession xvfb(GetParam().screen);
    if (GetParam().resources) {
      const std::string resources = GetParam().resources;
      // Written before the program starts, so it is there from the program's first look. Format 8
      // means bytes, and the length leaves out the terminating null.
      XChangeProperty(xvfb.x().display(), xvfb.x().root(), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(resources.data()), static_cast<int>(resources.size()));
      // Xlib only buffers the request above. The round trip makes sure the server has handled it
      // before the program, on a connection of its own, can ask.
      XSync(xvfb.x().display(), False);
    }
    LaunchOptions options;
    options.argv = {VELMORA_BINARY};
    options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
    options.environment = xvfb.client_environment();
    Process app(options);
    const auto window = xvfb.x().wait_for_top_level_window(kStartTimeout);
    // EXPECT and not ASSERT, which cannot be used in a function returning a value; the `if` below
    // therefore guards the dereference.
    EXPECT_TRUE(window) << "no window appeared: " << app.stderr_text();
    if (window) {
      EXPECT_TRUE(xvfb.send_keys(*window, {"Escape"}));
    }
    const auto status = app.wait_for_exit(kExitTimeout);
    EXPECT_TRUE(status && status->exited_with(0)) << app.stderr_text();
    // Read after the wait, so that what the program says while ending is included.
    return app.stderr_text();
  }
};

TEST_P(Verbose, NamesTheDisplayTheMonitorTheScaleAndTheFramePathTaken) {
  const std::string said = run({"--verbose"});
  std::vector<std::string> lines;
  std::istringstream in(said);
  for (std::string line; std::getline(in, line);) {
    EXPECT_EQ(line.rfind("velmora: ", 0), 0u) << "not one of the program's lines: " << line;
    // The prefix "velmora: " is 9 characters. The minimum keeps substr from throwing on a shorter
    // line: "abc" gives an empty string, after the check above has reported it.
    lines.push_back(line.substr(std::min<std::size_t>(line.size(), 9)));
  }
  for (const std::string& wanted : GetParam().lines) {
    bool found = false;
    // A match at position 0 only. The order of the lines does not matter, and further lines are
    // allowed.
    for (const std::string& line : lines) found = found || line.rfind(wanted, 0) == 0;
    EXPECT_TRUE(found) << "no line starting \"" << wanted << "\" in:\n" << said;
  }
}

// Runs on each server below as well, and run() still demands a window and exit code 0, so silence
// cannot come from a program that failed to start.
TEST_P(Verbose, SaysNothingUnlessAsked) { EXPECT_EQ(run({}), ""); }

// A wanted text stops where the rest may vary, such as the display's name after "DISPLAY=". In
// Scaled, 144 dpi over the usual 96 gives the scale 1.5.
INSTANTIATE_TEST_SUITE_P(
    Servers, Verbose,
    ::testing::Values(
        VerboseCase{"SharedMemory",
                    {1920, 1080, 24, true},
                    nullptr,
                    {"choosing the display: X11 through DISPLAY=", "display: X11 server",
                     "monitor 1 (primary): 1920x1080 device pixels at 0,0, scale 1,", "pixel format: TrueColor",
                     "frames: MIT-SHM shared picture", "window manager: none"}},
        VerboseCase{"NoSharedMemory",
                    {1920, 1080, 24, false},
                    nullptr,
                    {"frames: plain PutImage in strips (the server has no MIT-SHM)"}},
        VerboseCase{"Depth16",
                    {1280, 1024, 16, true},
                    nullptr,
                    {"monitor 1 (primary): 1280x1024 device pixels", "pixel format: TrueColor visual",
                     "frames: plain PutImage in strips, converted to the screen's pixels"}},
        VerboseCase{"Scaled",
                    {1920, 1080, 24, true},
                    "Xft.dpi:\t144\n",
                    {"monitor 1 (primary): 1920x1080 device pixels at 0,0, scale 1.5,"}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace e2e
