// What the headless display tells a user who asked for it, and that it tells
// nothing otherwise.
#include <gtest/gtest.h>

#include "display/headless/headless_display.h"
#include "display/report.h"

namespace {

using velmora::display::HeadlessDisplay;
using velmora::display::Monitor;

// Builds and destroys a display inside one stderr capture, so the returned text holds what both
// the constructor and the destructor print. The inner braces end the display's life before the
// capture is read.
std::string said_while_making(const std::vector<Monitor>& monitors, bool verbose) {
    velmora::display::set_verbose(verbose);
    ::testing::internal::CaptureStderr();
    { HeadlessDisplay display(monitors); }
    // The setting outlives this call, so it is put back to quiet for whatever runs next.
    velmora::display::set_verbose(false);
    return ::testing::internal::GetCapturedStderr();
}

TEST(DisplayReport, HeadlessNamesItselfEachMonitorWithItsScaleAndItsFrames) {
    const std::vector<Monitor> monitors = {Monitor{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 1.5},
                                           Monitor{{1920, 0, 1280, 1024}, {1920, 0, 1280, 1024}, 1.0}};
    // Each fragment is searched for separately, so their order is not checked, and the frames line
    // is matched only up to its count.
    const std::string said = said_while_making(monitors, true);
    for (const char* line : {"velmora: display: headless", "velmora: monitor 1: 1920x1080 device pixels at 0,0, scale 1.5\n",
                             "velmora: monitor 2: 1280x1024 device pixels at 1920,0, scale 1\n", "velmora: frames: "})
        EXPECT_NE(said.find(line), std::string::npos) << "missing \"" << line << "\" in:\n" << said;
    EXPECT_EQ(said_while_making(monitors, false), "");
}

}  // namespace
