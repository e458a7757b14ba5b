// The display under a real window manager (openbox): placement honoured,
// full-screen state asked for, Alt+F4 and the manager's close both a close
// request, and the manager's presence followed.
#include <xkbcommon/xkbcommon-keysyms.h>

#include <chrono>
#include <functional>
#include <sstream>
#include <thread>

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

    // The next test's connection may be given the same window ids: the
    // manager must have let go of this test's windows first, or it would
    // treat the new windows as the old ones.
    void TearDown() override {
        display_.reset();
        for (int round = 0; round < 150 && !server_->cardinal_property(server_->root(), "_NET_CLIENT_LIST").empty();
             ++round)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    display::NativeWindow show(const display::ScreenRect& rect) {
        const auto window = display_->create_window(rect);
        display_->set_visible(window, true);
        display_->present(window, pattern_surface(rect.width, rect.height));
        return window;
    }

    // The window manager moves windows in its own time: wait for what it does.
    ::testing::AssertionResult geometry_becomes(display::NativeWindow window, const WindowGeometry& expected) {
        std::vector<display::Event> seen;
        std::optional<WindowGeometry> now;
        for (int round = 0; round < 60; ++round) {
            wait_for(*display_, [&](const display::Event&) { return false; }, seen, 50);
            if ((now = server_->geometry(window)) == expected) return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the window is at " << ::testing::PrintToString(now);
    }

    inline static std::unique_ptr<TestServer> server_;
    inline static std::string error_;
    std::unique_ptr<X11Display> display_;
};

TEST_F(X11UnderWindowManager, PlacementIsHonouredAndNoFrameIsAdded) {
    const display::Capabilities can = display_->capabilities();
    EXPECT_TRUE(can.manages_window_states);
    EXPECT_TRUE(can.keeps_minimised_windows);
    EXPECT_TRUE(can.program_places_windows) << "a window manager on X11 still lets the program place its windows";
    const auto window = show({120, 70, 300, 200});
    EXPECT_TRUE(geometry_becomes(window, {120, 70, 300, 200, true}));
}

TEST_F(X11UnderWindowManager, FullScreenStateCoversTheMonitor) {
    const auto window = show({10, 10, 200, 100});
    ASSERT_TRUE(geometry_becomes(window, {10, 10, 200, 100, true}));
    ASSERT_TRUE(display_->set_fullscreen(window, true).ok);
    EXPECT_TRUE(geometry_becomes(window, {0, 0, 800, 600, true}));
    EXPECT_EQ(server_->cardinal_property(window, "_NET_WM_STATE"),
              std::vector<std::uint32_t>{server_->atom("_NET_WM_STATE_FULLSCREEN")});
}

TEST_F(X11UnderWindowManager, IconifiedWindowIsHiddenByTheManager) {
    const auto window = show({30, 30, 100, 80});
    ASSERT_TRUE(geometry_becomes(window, {30, 30, 100, 80, true}));
    ASSERT_TRUE(display_->minimise(window).ok);
    EXPECT_TRUE(geometry_becomes(window, {30, 30, 100, 80, false}));
    EXPECT_EQ(server_->cardinal_property(window, "WM_STATE").at(0), 3u);  // IconicState
}

// The manager's own minimise and restore (a task bar, xdotool) reach the
// platform; the program's own requests do not come back as news.
TEST_F(X11UnderWindowManager, MinimiseAndRestoreByTheDesktopAreReported) {
    const auto window = show({30, 30, 100, 80});
    ASSERT_TRUE(geometry_becomes(window, {30, 30, 100, 80, true}));
    std::vector<display::Event> seen;
    server_->minimise_as_user(window);
    auto iconified = wait_for(*display_, [](const display::Event& e) { return e.kind == EventKind::Iconified; }, seen);
    ASSERT_TRUE(iconified.has_value()) << describe(seen);
    EXPECT_EQ(iconified->window, window);
    EXPECT_TRUE(geometry_becomes(window, {30, 30, 100, 80, false}));

    server_->activate_as_user(window);
    auto restored = wait_for(*display_, [](const display::Event& e) { return e.kind == EventKind::Restored; }, seen);
    ASSERT_TRUE(restored.has_value()) << describe(seen);
    EXPECT_EQ(restored->window, window);
    EXPECT_TRUE(geometry_becomes(window, {30, 30, 100, 80, true}));
}

TEST_F(X11UnderWindowManager, TheProgramsOwnMinimiseAndRestoreAreNotReportedBack) {
    const auto window = show({30, 30, 100, 80});
    ASSERT_TRUE(geometry_becomes(window, {30, 30, 100, 80, true}));
    ASSERT_TRUE(display_->minimise(window).ok);
    ASSERT_TRUE(geometry_becomes(window, {30, 30, 100, 80, false}));
    // Shown again, the icon goes back to a window and stays with the manager.
    display_->set_visible(window, true);
    ASSERT_TRUE(geometry_becomes(window, {30, 30, 100, 80, true}));
    EXPECT_EQ(server_->cardinal_property(window, "WM_STATE").at(0), 1u);  // NormalState
    std::vector<display::Event> seen;
    wait_for(*display_, [](const display::Event&) { return false; }, seen, 300);
    for (const auto& e : seen)
        EXPECT_TRUE(e.kind != EventKind::Iconified && e.kind != EventKind::Restored) << describe(seen);
}

// The work area is what the window manager reports: the monitor less its
// panels, followed as panels come and go; the monitor itself stays whole.
TEST_F(X11UnderWindowManager, WorkAreaLeavesOutAPanelAndFollowsIt) {
    const display::ScreenRect screen{0, 0, 800, 600};
    ASSERT_EQ(display_->monitors().size(), 1u);
    EXPECT_EQ(display_->monitors()[0].work_area, screen);
    const xcb_window_t panel = server_->add_top_panel(800, 40);
    std::vector<display::Event> seen;
    auto is_change = [](const display::Event& e) { return e.kind == EventKind::MonitorsChanged; };
    ASSERT_TRUE(wait_for(*display_, is_change, seen, 5000).has_value()) << describe(seen);
    EXPECT_EQ(display_->monitors()[0].bounds, screen);
    EXPECT_EQ(display_->monitors()[0].work_area, (display::ScreenRect{0, 40, 800, 560}));
    xcb_destroy_window(server_->c(), panel);
    server_->sync();
    ASSERT_TRUE(wait_for(*display_, is_change, seen, 5000).has_value()) << describe(seen);
    EXPECT_EQ(display_->monitors()[0].work_area, screen);
}

// What the manager really gives a window reaches the platform as Configured:
// the place it chose (reparented, the client's place on the root), a state
// another client asked for, and the size that state brings. The program's
// own requests, given as asked, do not come back as news.
TEST_F(X11UnderWindowManager, WhatTheManagerGivesIsReportedAndWhatWasAskedIsNot) {
    auto is_configured = [](const display::Event& e) { return e.kind == EventKind::Configured; };
    std::vector<display::Event> seen;
    const auto window = show({40, 50, 200, 100});
    ASSERT_TRUE(geometry_becomes(window, {40, 50, 200, 100, true}));
    display_->set_geometry(window, {60, 70, 200, 100});
    ASSERT_TRUE(geometry_becomes(window, {60, 70, 200, 100, true}));
    wait_for(*display_, [](const display::Event&) { return false; }, seen, 300);
    for (const auto& e : seen) EXPECT_NE(e.kind, EventKind::Configured) << describe(seen);

    // Another client (a task bar, a key binding) moves the window.
    std::ostringstream id;
    id << "0x" << std::hex << window;
    ASSERT_EQ(server_->run({"wmctrl", "-i", "-r", id.str(), "-e", "0,150,120,-1,-1"}), 0);
    auto moved = wait_for(*display_, is_configured, seen, 5000);
    ASSERT_TRUE(moved.has_value()) << describe(seen);
    const auto real = server_->geometry(window);
    ASSERT_TRUE(real.has_value());
    EXPECT_EQ((display::ScreenRect{moved->x, moved->y, moved->width, moved->height}),
              (display::ScreenRect{real->x, real->y, real->width, real->height}));
    EXPECT_EQ(moved->x, 150);
    EXPECT_EQ(moved->state, display::WindowState::Normal);

    // It makes the window full screen: the state, and where that puts it. The
    // size limits the program set keep openbox from growing it; what is
    // reported is what the window is, not what full screen would be.
    ASSERT_EQ(server_->run({"wmctrl", "-i", "-r", id.str(), "-b", "add,fullscreen"}), 0);
    std::optional<display::Event> last;
    while (!(last && last->state == display::WindowState::FullScreen && last->x == 0 && last->y == 0)) {
        auto next = wait_for(*display_, is_configured, seen, 3000);
        if (!next) break;
        last = next;
    }
    ASSERT_TRUE(last.has_value()) << describe(seen);
    EXPECT_EQ(last->state, display::WindowState::FullScreen) << describe(seen);
    const auto full = server_->geometry(window);
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ((display::ScreenRect{last->x, last->y, last->width, last->height}),
              (display::ScreenRect{full->x, full->y, full->width, full->height}));
}

// A panel along the top: the manager keeps the window out of it, and the
// platform hears where the window went instead of believing the origin.
TEST_F(X11UnderWindowManager, AWindowKeptOutOfAPanelIsReportedWhereItWent) {
    const xcb_window_t panel = server_->add_top_panel(800, 30);
    std::vector<display::Event> seen;
    wait_for(*display_, [](const display::Event& e) { return e.kind == EventKind::MonitorsChanged; }, seen, 3000);
    const auto window = show({0, 0, 200, 100});
    const auto placed = wait_for(*display_, [](const display::Event& e) { return e.kind == EventKind::Configured; },
                                 seen, 5000);
    const auto real = server_->geometry(window);
    xcb_destroy_window(server_->c(), panel);
    server_->sync();
    ASSERT_TRUE(placed.has_value()) << describe(seen);
    ASSERT_TRUE(real.has_value());
    EXPECT_EQ(real->y, 30) << "the manager did not keep the window out of the panel";
    EXPECT_EQ((display::ScreenRect{placed->x, placed->y, placed->width, placed->height}),
              (display::ScreenRect{real->x, real->y, 200, 100}));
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

// A window manager that dies (killed, as a crash) leaves its check window
// named on the root. The display follows its end: it takes the keyboard back
// itself, so keys reach the window wherever the pointer is, and it minimises
// nothing that nobody could give back. A display opened afterwards does not
// believe the stale name, and a manager that starts later is followed.
TEST(X11WindowManagerComesAndGoes, AManagerThatDiesIsNoLongerBelievedAndOneThatStartsIsFollowed) {
    std::string error;
    auto server = TestServer::xvfb("640x480x24", {}, error);
    ASSERT_NE(server, nullptr) << error;
    ASSERT_TRUE(server->start_window_manager(error)) << error;
    auto display = X11Display::open({}, error);
    ASSERT_NE(display, nullptr) << error;
    ASSERT_TRUE(display->capabilities().manages_window_states);
    const display::ScreenRect rect{40, 40, 200, 100};
    const auto window = display->create_window(rect);
    display->set_visible(window, true);
    display->present(window, pattern_surface(rect.width, rect.height));
    std::vector<display::Event> seen;
    // The server and the manager answer in their own time: events are read meanwhile.
    const auto comes_to = [&](const std::function<bool()>& condition) {
        for (int round = 0; round < 60 && !condition(); ++round)
            wait_for(*display, [](const display::Event&) { return false; }, seen, 50);
        return condition();
    };
    ASSERT_TRUE(comes_to([&] {
        const auto now = server->geometry(window);
        return now && now->viewable;
    }));

    server->kill_window_manager();
    ASSERT_FALSE(server->cardinal_property(server->root(), "_NET_SUPPORTING_WM_CHECK").empty())
        << "the manager cleaned up after itself: nothing stale to believe";
    ASSERT_TRUE(comes_to([&] { return !display->capabilities().manages_window_states; })) << describe(seen);
    EXPECT_FALSE(display->capabilities().keeps_minimised_windows);
    EXPECT_FALSE(display->minimise(window).ok) << "nobody is left to give a minimised window back";

    server->move_pointer(600, 450);  // off the window: keys no longer follow the pointer to it
    server->press_key(XKB_KEY_Escape, true);
    server->press_key(XKB_KEY_Escape, false);
    const auto escape = wait_for(*display, [](const display::Event& e) {
        return e.kind == EventKind::KeyDown && e.key == 0x1B;  // VK_ESCAPE
    }, seen);
    ASSERT_TRUE(escape.has_value()) << "Esc did not reach the window: " << describe(seen);
    EXPECT_EQ(escape->window, window);

    auto later = X11Display::open({}, error);
    ASSERT_NE(later, nullptr) << error;
    EXPECT_FALSE(later->capabilities().manages_window_states)
        << "the dead manager's window, still named on the root, was believed";
    later.reset();

    ASSERT_TRUE(server->start_window_manager(error)) << error;
    EXPECT_TRUE(comes_to([&] { return display->capabilities().manages_window_states; }))
        << "a manager that started later was not followed";
}

}  // namespace
}  // namespace velmora::testing
