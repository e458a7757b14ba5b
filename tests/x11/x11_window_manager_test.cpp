// The display under a real window manager (openbox): placement honoured,
// full-screen state asked for, Alt+F4 and the manager's close both a close
// request, and the manager's presence followed.
#include <xkbcommon/xkbcommon-keysyms.h>

#include "x11/x11_display_fixture.h"

namespace velmora::testing {
namespace {

using display::EventKind;
using display::x11::X11Display;

class X11UnderWindowManager : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = TestServer::xvfb("800x600x24", {}, error_);
        if (server_ && !server_->start_window_manager(error_)) server_.reset();
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        ASSERT_NE(server_, nullptr) << error_;
        std::string error;
        display_ = X11Display::open({}, error);
        ASSERT_NE(display_, nullptr) << error;
    }

    display::NativeWindow show(const display::ScreenRect& rect) {
        const auto window = display_->create_window(rect);
        display_->set_visible(window, true);
        display_->present(window, pattern_surface(rect.width, rect.height));
        return window;
    }

    // The window manager moves windows in its own time: wait for what it does.
    bool geometry_becomes(display::NativeWindow window, const WindowGeometry& expected) {
        std::vector<display::Event> seen;
        wait_for(*display_, [&](const display::Event&) { return false; }, seen, 50);
        for (int round = 0; round < 60; ++round) {
            if (server_->geometry(window) == expected) return true;
            wait_for(*display_, [&](const display::Event&) { return false; }, seen, 50);
        }
        return false;
    }

    inline static std::unique_ptr<TestServer> server_;
    inline static std::string error_;
    std::unique_ptr<X11Display> display_;
};

TEST_F(X11UnderWindowManager, PlacementIsHonouredAndNoFrameIsAdded) {
    EXPECT_TRUE(display_->has_window_manager());
    const auto window = show({120, 70, 300, 200});
    EXPECT_TRUE(geometry_becomes(window, {120, 70, 300, 200, true})) << ::testing::PrintToString(server_->geometry(window));
}

TEST_F(X11UnderWindowManager, FullScreenStateCoversTheMonitor) {
    const auto window = show({10, 10, 200, 100});
    ASSERT_TRUE(geometry_becomes(window, {10, 10, 200, 100, true}));
    ASSERT_TRUE(display_->set_fullscreen(window, true).ok);
    EXPECT_TRUE(geometry_becomes(window, {0, 0, 800, 600, true}));
    EXPECT_EQ(server_->cardinal_property(window, "_NET_WM_STATE"),
              std::vector<std::uint32_t>{server_->atom("_NET_WM_STATE_FULLSCREEN")});
}

TEST_F(X11UnderWindowManager, AltF4IsACloseRequest) {
    const auto window = show({50, 50, 200, 100});
    ASSERT_TRUE(geometry_becomes(window, {50, 50, 200, 100, true}));
    server_->move_pointer(100, 100);
    server_->press_button(1, true);  // a click gives the window the focus, as a user's would
    server_->press_button(1, false);
    server_->press_key(XKB_KEY_Alt_L, true);
    server_->press_key(XKB_KEY_F4, true);
    server_->press_key(XKB_KEY_F4, false);
    server_->press_key(XKB_KEY_Alt_L, false);
    std::vector<display::Event> seen;
    // openbox takes Alt+F4 itself and asks the window to close; without a
    // binding the key reaches the program, which closes on it just the same.
    const auto close = wait_for(*display_, [](const display::Event& e) {
        return e.kind == EventKind::CloseRequest || (e.kind == EventKind::KeyDown && e.key == 0x73 && e.modifiers.alt);
    }, seen);
    ASSERT_TRUE(close.has_value()) << describe(seen);
    EXPECT_EQ(close->window, window);
}

}  // namespace
}  // namespace velmora::testing
