// Monitors from RandR on Xorg with the dummy driver: two outputs side by
// side, and a layout that changes while the display runs.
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

}  // namespace
}  // namespace velmora::testing
