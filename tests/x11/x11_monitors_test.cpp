// Monitors from RandR on Xorg with the dummy driver: two outputs side by
// side, and a layout that changes while the display runs. Without RandR,
// Xinerama's screens, else the whole screen; and the choice among what a
// server tells, with each monitor's work area, as plain data.
#include "display/x11/x11_monitors.h"
#include "x11/x11_display_fixture.h"

namespace velmora::testing {
namespace {

using display::EventKind;
using display::Monitor;
using display::x11::X11Display;

class X11Monitors : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        server_ = TestServer::xorg_dummy(error);
        if (!server_) GTEST_SKIP() << "no Xorg with the dummy driver here: " << error;
        ASSERT_TRUE(server_->first_output());
    }

    bool second_output(bool on) { return server_->second_output(on); }

    std::unique_ptr<TestServer> server_;
};

const Monitor kLeft{{0, 0, 1024, 768}, {0, 0, 1024, 768}};
const Monitor kRight{{1024, 0, 1024, 768}, {1024, 0, 1024, 768}};

TEST_F(X11Monitors, TwoOutputsSideBySideAreTwoMonitorsThePrimaryFirst) {
    ASSERT_TRUE(second_output(true));
    ASSERT_EQ(server_->run({"xrandr", "--output", "DUMMY1", "--primary"}), 0);
    std::string error;
    auto display = X11Display::open({}, error);
    ASSERT_NE(display, nullptr) << error;
    EXPECT_EQ(display->monitors(), (std::vector<Monitor>{kRight, kLeft}));
}

TEST_F(X11Monitors, ALayoutChangeWhileRunningIsReported) {
    std::string error;
    auto display = X11Display::open({}, error);
    ASSERT_NE(display, nullptr) << error;
    EXPECT_EQ(display->monitors(), std::vector<Monitor>{kLeft});
    ASSERT_TRUE(second_output(true));
    std::vector<display::Event> seen;
    ASSERT_TRUE(wait_for(*display, [](const display::Event& e) { return e.kind == EventKind::MonitorsChanged; }, seen,
                         5000))
        << describe(seen);
    EXPECT_EQ(display->monitors(), (std::vector<Monitor>{kLeft, kRight}));
    ASSERT_TRUE(second_output(false));
    seen.clear();
    ASSERT_TRUE(wait_for(*display, [](const display::Event& e) { return e.kind == EventKind::MonitorsChanged; }, seen,
                         5000))
        << describe(seen);
    EXPECT_EQ(display->monitors(), std::vector<Monitor>{kLeft});
}

using display::ScreenRect;
using display::x11::apply_work_area;
using display::x11::choose_monitors;

TEST(X11MonitorChoice, RandrThenXineramaThenTheWholeScreen) {
    const ScreenRect whole{0, 0, 2048, 768};
    const Monitor randr_right{{1024, 0, 1024, 768}, {1024, 0, 1024, 768}};
    const std::vector<ScreenRect> xinerama{{0, 0, 1024, 768}, {1024, 0, 1024, 768}};
    struct Case {
        const char* name;
        std::vector<Monitor> randr;
        std::vector<ScreenRect> xinerama;
        std::vector<Monitor> expected;
    };
    const std::vector<Case> cases = {
        {"RandR wins over Xinerama", {randr_right}, xinerama, {randr_right}},
        {"no RandR monitor: Xinerama's screens in order", {}, xinerama, {kLeft, kRight}},
        {"RandR's monitors of no area do not count", {Monitor{{0, 0, 0, 768}, {}}}, xinerama, {kLeft, kRight}},
        {"Xinerama's screens of no area do not count", {}, {{0, 0, 1024, 0}}, {Monitor{whole, whole}}},
        {"neither: the whole screen", {}, {}, {Monitor{whole, whole}}},
    };
    for (const Case& c : cases) EXPECT_EQ(choose_monitors(c.randr, c.xinerama, whole), c.expected) << c.name;
}

TEST(X11MonitorChoice, WorkAreaIsTheMonitorsPartOfTheDesktopsWorkArea) {
    // A panel of 30 pixels along the top of the left monitor: the desktop's work area.
    const std::optional<ScreenRect> desktop = ScreenRect{0, 30, 2048, 738};
    std::vector<Monitor> monitors{kLeft, kRight, Monitor{{0, 768, 800, 600}, {}}};
    apply_work_area(monitors, desktop);
    EXPECT_EQ(monitors[0].work_area, (ScreenRect{0, 30, 1024, 738}));
    EXPECT_EQ(monitors[1].work_area, (ScreenRect{1024, 30, 1024, 738}));
    EXPECT_EQ(monitors[2].work_area, (ScreenRect{0, 768, 800, 600})) << "a monitor outside the work area keeps itself";
    apply_work_area(monitors, std::nullopt);
    EXPECT_EQ(monitors[0].work_area, kLeft.bounds) << "no window manager's work area: the whole monitor";
}

// Xvfb without RandR: with Xinerama over two screens (which Xvfb puts both
// at the origin) the monitors are Xinerama's; without either, the whole screen.
TEST(X11MonitorFallback, WithoutRandrXineramaOrTheWholeScreen) {
    struct Case {
        std::vector<std::string> arguments;
        std::vector<Monitor> expected;
    };
    const Monitor big{{0, 0, 640, 480}, {0, 0, 640, 480}};
    const Monitor small{{0, 0, 320, 240}, {0, 0, 320, 240}};
    const std::vector<Case> cases = {
        {{"-screen", "1", "320x240x24", "+xinerama", "-extension", "RANDR"}, {big, small}},
        {{"-extension", "RANDR"}, {big}},
    };
    for (const Case& c : cases) {
        std::string error;
        auto server = TestServer::xvfb("640x480x24", c.arguments, error);
        ASSERT_NE(server, nullptr) << error;
        auto display = X11Display::open({}, error);
        ASSERT_NE(display, nullptr) << error;
        EXPECT_EQ(display->monitors(), c.expected) << ::testing::PrintToString(c.arguments);
    }
}

// Xvfb's one output switches off when the screen is made smaller than it
// (xrandr --fb 1280x720): RandR has no active monitor, and the whole screen,
// at its size now, is the one monitor, as where RandR tells none.
TEST(X11MonitorFallback, NoActiveMonitorIsTheWholeScreenAtItsNewSize) {
    std::string error;
    auto server = TestServer::xvfb("1920x1080x24", {}, error);
    ASSERT_NE(server, nullptr) << error;
    auto display = X11Display::open({}, error);
    ASSERT_NE(display, nullptr) << error;
    const Monitor full{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}};
    ASSERT_EQ(display->monitors(), std::vector<Monitor>{full});
    // xrandr's own attempt to put the output back on then fails: its status says nothing here.
    server->run({"xrandr", "--fb", "1280x720"});
    const Monitor smaller{{0, 0, 1280, 720}, {0, 0, 1280, 720}};
    std::vector<display::Event> seen;
    ASSERT_TRUE(wait_for(*display, [](const display::Event& e) { return e.kind == EventKind::MonitorsChanged; }, seen,
                         5000))
        << describe(seen);
    EXPECT_EQ(display->monitors(), std::vector<Monitor>{smaller});
    auto opened_now = X11Display::open({}, error);
    ASSERT_NE(opened_now, nullptr) << error;
    EXPECT_EQ(opened_now->monitors(), std::vector<Monitor>{smaller});
}

}  // namespace
}  // namespace velmora::testing
