// The built program on X servers that Xvfb cannot stand in for: two outputs
// side by side (Xorg with the dummy driver), and a window manager (openbox)
// with a panel that reserves a strip of the screen. Maximised always means the
// whole monitor that holds the window.
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/press_points.h"
#include "e2e/process.h"
#include "x11_test_server.h"

namespace velmora::testing {
namespace {

using namespace std::chrono_literals;

constexpr int kButtonX = e2e::kMaximizeButtonCentre.x;
constexpr int kButtonY = e2e::kMaximizeButtonCentre.y;
constexpr int kBareX = e2e::kBareSurface.x;
constexpr int kBareY = e2e::kBareSurface.y;

class ProgramOnServer : public ::testing::Test {
protected:
    void TearDown() override {
        if (app_ && HasFailure()) std::cout << "program stderr:\n" << app_->stderr_text() << std::endl;
        app_.reset();
        server_.reset();
    }

    void start_program() {
        e2e::LaunchOptions options;
        options.argv = {VELMORA_BINARY};
        options.environment.set("DISPLAY", server_->name()).unset("WAYLAND_DISPLAY").set("LANG", "en_US.UTF-8");
        app_ = std::make_unique<e2e::Process>(options);
        ASSERT_TRUE(e2e::poll_until([&] { return (window_ = find_program_window()) != 0 || app_->has_exited(); }, 20s))
            << "no window of the program appeared";
        ASSERT_FALSE(app_->has_exited()) << app_->stderr_text();
    }

    // The program's window, found by its class wherever a window manager put it.
    xcb_window_t find_program_window() {
        std::vector<xcb_window_t> pending{server_->root()};
        while (!pending.empty()) {
            xcb_window_t w = pending.back();
            pending.pop_back();
            if (w != server_->root() && server_->text_property(w, "WM_CLASS").find("velmora") != std::string::npos)
                return w;
            auto* tree = xcb_query_tree_reply(server_->c(), xcb_query_tree(server_->c(), w), nullptr);
            if (tree == nullptr) continue;
            const xcb_window_t* kids = xcb_query_tree_children(tree);
            pending.insert(pending.end(), kids, kids + xcb_query_tree_children_length(tree));
            std::free(tree);
        }
        return 0;
    }

    // The window's geometry comes to satisfy `wanted` within five seconds;
    // last_ keeps what was seen last.
    template <typename Wanted>
    bool becomes(Wanted wanted) {
        return e2e::poll_until(
            [&] {
                last_ = server_->geometry(window_);
                return last_ && wanted(*last_);
            },
            5s);
    }

    // The window reaches `want` (root coordinates) and is shown there.
    bool reaches(const WindowGeometry& want) {
        return becomes([&](const WindowGeometry& g) { return g == want; });
    }

    // The restored 400 x 240 window, wherever it is.
    bool becomes_small() {
        return becomes([](const WindowGeometry& g) { return g.width == 400 && g.height == 240; });
    }

    void click(int x, int y, int times = 1) {
        server_->move_pointer(x, y);
        for (int i = 0; i < times; ++i) {
            server_->press_button(1, true);
            server_->press_button(1, false);
        }
    }

    // A hand's drag: press on the surface, hold a moment, move, release.
    bool drag(int from_x, int from_y, int dx, int dy, const WindowGeometry& expected) {
        const auto at = [](int v) { return std::to_string(v); };
        if (server_->run({"xdotool", "mousemove", at(from_x), at(from_y), "mousedown", "1", "sleep", "0.3", "mousemove",
                          at(from_x + dx / 2), at(from_y + dy / 2), "sleep", "0.1", "mousemove", at(from_x + dx),
                          at(from_y + dy), "sleep", "0.2", "mouseup", "1"}) != 0)
            return false;
        return reaches(expected);
    }

    std::unique_ptr<TestServer> server_;
    std::unique_ptr<e2e::Process> app_;
    xcb_window_t window_ = 0;
    std::optional<WindowGeometry> last_;
};

class TwoOutputs : public ProgramOnServer {
protected:
    void SetUp() override {
        std::string error;
        server_ = TestServer::xorg_dummy(error);
        if (!server_) GTEST_SKIP() << "no Xorg with the dummy driver here: " << error;
        ASSERT_TRUE(server_->first_output());
        ASSERT_TRUE(server_->second_output(true));
    }
};

TEST_F(TwoOutputs, MaximisedIsTheMonitorThatHoldsTheWindowAndFollowsALayoutChange) {
    start_program();
    const WindowGeometry left{0, 0, 1024, 768, true};
    const WindowGeometry right{1024, 0, 1024, 768, true};
    EXPECT_TRUE(reaches(left)) << "the start did not fill the first monitor";

    click(kButtonX, kButtonY);
    ASSERT_TRUE(reaches({0, 0, 400, 240, true}));
    const WindowGeometry moved{1100, 100, 400, 240, true};
    ASSERT_TRUE(drag(kBareX, kBareY, moved.x, moved.y, moved))
        << "the drag did not reach the second monitor: " << ::testing::PrintToString(last_);
    click(moved.x + kButtonX, moved.y + kButtonY);
    EXPECT_TRUE(reaches(right)) << "maximised on the second monitor";

    // The second output goes: the window re-fits to the monitor left nearest.
    ASSERT_TRUE(server_->second_output(false));
    EXPECT_TRUE(reaches(left)) << "the window did not follow the new layout";
    EXPECT_FALSE(app_->has_exited());
}

class UnderWindowManager : public ProgramOnServer {
protected:
    void SetUp() override {
        std::string error;
        server_ = TestServer::xvfb("1024x768x24", {}, error);
        ASSERT_NE(server_, nullptr) << error;
        ASSERT_TRUE(server_->start_window_manager(error)) << error;
        make_panel();
    }

    // A dock along the top that reserves 30 pixels, as a desktop's panel does.
    void make_panel() {
        panel_ = server_->add_top_panel(1024, 30);
        ASSERT_TRUE(e2e::poll_until(
            [&] {
                auto work = server_->cardinal_property(server_->root(), "_NET_WORKAREA");
                return work.size() >= 4 && work[1] == 30;
            },
            5s))
            << "the window manager did not take the panel's strut";
    }

    xcb_window_t panel_ = 0;
};

TEST_F(UnderWindowManager, MaximisedCoversThePanelToo) {
    start_program();
    const WindowGeometry screen{0, 0, 1024, 768, true};
    EXPECT_TRUE(reaches(screen)) << "maximised left the panel's strip uncovered";
    const auto fullscreen = server_->atom("_NET_WM_STATE_FULLSCREEN");
    const auto states = server_->cardinal_property(window_, "_NET_WM_STATE");
    EXPECT_NE(std::find(states.begin(), states.end(), fullscreen), states.end()) << "not in the full-screen state";

    click(kButtonX, kButtonY);
    EXPECT_TRUE(becomes_small())
        << "the restore did not give the small window: " << ::testing::PrintToString(last_);
    click(last_ ? last_->x + kButtonX : kButtonX, last_ ? last_->y + kButtonY : kButtonY);
    EXPECT_TRUE(reaches(screen)) << "maximising again under the window manager: " << ::testing::PrintToString(last_);
    EXPECT_FALSE(app_->has_exited());
}

// Minimised and given back through the window manager (xdotool as a task bar
// would): the window comes back maximised over the panel, and the program,
// whose state followed both ways, answers its Restore button again.
TEST_F(UnderWindowManager, MinimisedAndGivenBackByTheDesktopComesBackMaximised) {
    start_program();
    const WindowGeometry screen{0, 0, 1024, 768, true};
    ASSERT_TRUE(reaches(screen)) << ::testing::PrintToString(last_);
    const std::string id = std::to_string(window_);
    ASSERT_EQ(server_->run({"xdotool", "windowminimize", id}), 0);
    EXPECT_TRUE(becomes([](const WindowGeometry& g) { return !g.viewable; }))
        << "the window manager did not minimise the window";
    ASSERT_EQ(server_->run({"xdotool", "windowactivate", id}), 0);
    EXPECT_TRUE(reaches(screen)) << "not given back maximised: " << ::testing::PrintToString(last_);
    click(kButtonX, kButtonY);
    EXPECT_TRUE(becomes_small())
        << "the program did not take the click on its Restore button: " << ::testing::PrintToString(last_);
    EXPECT_FALSE(app_->has_exited());
}

// A window manager that dies (as in a crash) leaves its window named on the
// root. The program stops believing in it and takes the keyboard back, so Esc
// still ends it with the pointer away from its window.
TEST_F(UnderWindowManager, AfterTheManagerDiesEscStillReachesTheWindow) {
    start_program();
    ASSERT_TRUE(reaches({0, 0, 1024, 768, true})) << ::testing::PrintToString(last_);
    click(kButtonX, kButtonY);
    ASSERT_TRUE(becomes_small()) << ::testing::PrintToString(last_);
    server_->kill_window_manager();
    server_->move_pointer(900, 700);
    EXPECT_TRUE(e2e::poll_until([&] { return server_->input_focus() == window_; }, 5s))
        << "the keyboard went to window " << server_->input_focus();
    ASSERT_EQ(server_->run({"xdotool", "key", "Escape"}), 0);
    const auto status = app_->wait_for_exit(5s);
    ASSERT_TRUE(status) << "Esc did not reach the program once its window manager had gone";
    EXPECT_TRUE(status->exited_with(0)) << *status;
}

// A close request from the window manager (openbox's Alt+F4) during a drag
// with the mouse is not lost: the program ends, normally, once the drag ends.
TEST_F(UnderWindowManager, ACloseDuringADragEndsTheProgramWhenTheDragEnds) {
    start_program();
    ASSERT_TRUE(reaches({0, 0, 1024, 768, true})) << ::testing::PrintToString(last_);
    click(kButtonX, kButtonY);
    ASSERT_TRUE(becomes_small()) << ::testing::PrintToString(last_);
    const int x = last_->x + kBareX;
    const int y = last_->y + kBareY;
    const auto at = [](int v) { return std::to_string(v); };
    ASSERT_EQ(server_->run({"xdotool", "mousemove", at(x), at(y), "mousedown", "1", "sleep", "0.3", "mousemove",
                            at(x + 30), at(y + 20), "sleep", "0.2", "key", "alt+F4", "sleep", "0.3", "mousemove",
                            at(x + 60), at(y + 40), "sleep", "0.2"}),
              0);
    EXPECT_FALSE(app_->has_exited()) << "the program ended before the drag did";
    ASSERT_EQ(server_->run({"xdotool", "mouseup", "1"}), 0);
    const auto status = app_->wait_for_exit(5s);
    ASSERT_TRUE(status) << "the close request made during the drag was lost";
    EXPECT_TRUE(status->exited_with(0)) << *status;
}

class OnXvfb : public ProgramOnServer {
protected:
    void SetUp() override {
        std::string error;
        server_ = TestServer::xvfb("1920x1080x24", {}, error);
        ASSERT_NE(server_, nullptr) << error;
    }
};

// The screen made smaller than Xvfb's one output (xrandr --fb) switches the
// output off: with no monitor active the window fills the whole screen at its
// new size, and maximising again gives the same.
TEST_F(OnXvfb, WithNoActiveMonitorMaximisedIsTheWholeScreen) {
    start_program();
    ASSERT_TRUE(reaches({0, 0, 1920, 1080, true})) << ::testing::PrintToString(last_);
    server_->run({"xrandr", "--fb", "1280x720"});  // fails putting the output back on, as it must
    const WindowGeometry smaller{0, 0, 1280, 720, true};
    EXPECT_TRUE(reaches(smaller)) << ::testing::PrintToString(last_);
    click(kButtonX, kButtonY);
    ASSERT_TRUE(reaches({0, 0, 400, 240, true})) << ::testing::PrintToString(last_);
    click(kButtonX, kButtonY);
    EXPECT_TRUE(reaches(smaller)) << "maximised again: " << ::testing::PrintToString(last_);
    EXPECT_FALSE(app_->has_exited());
}

// The system menu's own drawing follows the desktop's scale: at Xft.dpi 192
// (set on the root before the program starts, as xrdb does) its window is
// about twice the size it is at 96 dpi.
TEST_F(OnXvfb, SystemMenuIsTwiceAsLargeAt192Dpi) {
    // The menu that Alt+Space opens, and its size, with `resources` on the root.
    const auto menu_size = [&](const std::string& resources) -> std::optional<WindowGeometry> {
        xcb_change_property(server_->c(), XCB_PROP_MODE_REPLACE, server_->root(), XCB_ATOM_RESOURCE_MANAGER,
                            XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(resources.size()), resources.data());
        server_->sync();
        start_program();
        if (!reaches({0, 0, 1920, 1080, true})) return std::nullopt;
        if (server_->run({"xdotool", "key", "--clearmodifiers", "alt+space"}) != 0) return std::nullopt;
        std::optional<WindowGeometry> menu;
        e2e::poll_until(
            [&] {
                auto* tree = xcb_query_tree_reply(server_->c(), xcb_query_tree(server_->c(), server_->root()), nullptr);
                if (tree == nullptr) return false;
                const xcb_window_t* kids = xcb_query_tree_children(tree);
                for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
                    if (kids[i] == window_ || !server_->override_redirect(kids[i])) continue;
                    if (server_->text_property(kids[i], "WM_CLASS").find("velmora") == std::string::npos) continue;
                    if (auto g = server_->geometry(kids[i]); g && g->viewable) menu = g;
                }
                std::free(tree);
                return menu.has_value();
            },
            5s);
        // Esc closes the menu, and a second one ends the program.
        server_->run({"xdotool", "key", "Escape", "sleep", "0.2", "key", "Escape"});
        const auto status = app_->wait_for_exit(5s);
        EXPECT_TRUE(status && status->exited_with(0)) << "the program did not end on Esc";
        return menu;
    };
    const auto at_96 = menu_size("Xcursor.theme:\tAdwaita\n");
    ASSERT_TRUE(at_96) << "no system menu at 96 dpi";
    const auto at_192 = menu_size("Xft.dpi:\t192\n");
    ASSERT_TRUE(at_192) << "no system menu at 192 dpi";
    EXPECT_EQ(at_192->x, 0) << "the menu opens at the window's top-left corner";
    EXPECT_EQ(at_192->y, 0);
    EXPECT_NEAR(at_192->width, 2 * at_96->width, at_96->width / 5)
        << ::testing::PrintToString(*at_96) << " at 96 dpi, " << ::testing::PrintToString(*at_192) << " at 192";
    EXPECT_NEAR(at_192->height, 2 * at_96->height, at_96->height / 5)
        << ::testing::PrintToString(*at_96) << " at 96 dpi, " << ::testing::PrintToString(*at_192) << " at 192";
}

}  // namespace
}  // namespace velmora::testing
