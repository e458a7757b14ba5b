// The pointer over the program's windows: the cursor theme's arrow, as large
// as the desktop asks, or 24 pixels times its scale.
#include <xcb/xfixes.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "e2e/process.h"
#include "x11/x11_display_fixture.h"

namespace velmora::testing {
namespace {

using display::x11::X11Display;

struct CursorImage {
    int width = 0;
    int height = 0;
    std::uint32_t serial = 0;
};

// What the server shows at the pointer now (XFixes), wherever it came from.
CursorImage cursor_at_pointer(xcb_connection_t* c) {
    std::free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr));
    xcb_xfixes_get_cursor_image_reply_t* reply = xcb_xfixes_get_cursor_image_reply(c, xcb_xfixes_get_cursor_image(c), nullptr);
    CursorImage image;
    if (reply != nullptr) image = {reply->width, reply->height, reply->cursor_serial};
    std::free(reply);
    return image;
}

void set_resources(TestServer& server, const char* resources) {
    xcb_change_property(server.c(), XCB_PROP_MODE_REPLACE, server.root(), XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING,
                        8, static_cast<std::uint32_t>(std::strlen(resources)), resources);
    server.sync();
}

TEST_F(X11DisplayTest, WindowsShowTheThemesArrowAtTheScale) {
    ASSERT_TRUE(std::filesystem::exists("/usr/share/icons/Adwaita/cursors/left_ptr"))
        << "the tests need a cursor theme (adwaita-icon-theme)";
    // The user's own choice of size would win over the desktop's.
    unsetenv("XCURSOR_SIZE");
    // The root's cursor, shown where no window sets one: on a bare server the X.
    server().move_pointer(600, 400);
    const CursorImage root = cursor_at_pointer(server().c());
    ASSERT_GT(root.width, 0) << "the server tells its cursor";

    struct Case {
        const char* resources;
        int side;  // Adwaita's arrow comes at 24, 32, 48, 64 and 96 pixels: the nearest is shown
    };
    const Case cases[] = {
        {"Xcursor.theme:\tAdwaita\n", 24},
        {"Xft.dpi:\t192\nXcursor.theme:\tAdwaita\n", 48},
        // 60 pixels asked: where the library guessed from the resolution it would ask 53 and show 48.
        {"Xft.dpi:\t240\nXcursor.theme:\tAdwaita\n", 64},
        // A size the desktop names is kept, at any resolution.
        {"Xft.dpi:\t192\nXcursor.theme:\tAdwaita\nXcursor.size:\t32\n", 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resources);
        set_resources(server(), c.resources);
        std::string error;
        auto display = X11Display::open({}, error);
        ASSERT_NE(display, nullptr) << error;
        const auto window = display->make_window({{0, 0, 300, 300}, display::WindowKind::Normal, 0, "cursor"}, error);
        ASSERT_TRUE(window.has_value()) << error;
        display->set_visible(*window, true);
        // The arrow is given when the program waits for input.
        while (display->next_event(10)) {
        }
        server().move_pointer(150, 150);
        const CursorImage over = cursor_at_pointer(server().c());
        EXPECT_NE(over.serial, root.serial) << "the window has a cursor of its own";
        EXPECT_EQ(over.width, c.side);
        EXPECT_EQ(over.height, c.side);
        server().move_pointer(600, 400);
    }
    xcb_delete_property(server().c(), server().root(), XCB_ATOM_RESOURCE_MANAGER);
    server().sync();
}

// The built program on Xvfb, as a user's pointer finds it: over its window the
// theme's arrow, twice as large at 192 dpi as at 96.
TEST(ProgramCursor, IsTheThemesArrowAndDoublesAtTwiceTheResolution) {
    using namespace std::chrono_literals;
    ASSERT_TRUE(std::filesystem::exists("/usr/share/icons/Adwaita/cursors/left_ptr"))
        << "the tests need a cursor theme (adwaita-icon-theme)";
    std::optional<int> side_at_96;
    for (const char* dpi : {"96", "192"}) {
        SCOPED_TRACE(dpi);
        std::string error;
        auto server = TestServer::xvfb("1280x800x24", {}, error);
        ASSERT_NE(server, nullptr) << error;
        set_resources(*server, (std::string("Xft.dpi:\t") + dpi + "\nXcursor.theme:\tAdwaita\n").c_str());
        server->move_pointer(640, 400);
        const CursorImage root = cursor_at_pointer(server->c());

        e2e::LaunchOptions options;
        options.argv = {VELMORA_BINARY};
        options.environment.set("DISPLAY", server->name()).unset("WAYLAND_DISPLAY").set("LANG", "en_US.UTF-8").unset("XCURSOR_SIZE");
        e2e::Process app(options);
        // The program is maximised: its window is under the pointer once shown,
        // and its cursor follows the first frame.
        CursorImage over;
        const bool changed = e2e::poll_until(
            [&] {
                server->move_pointer(640, 400);
                over = cursor_at_pointer(server->c());
                return over.serial != root.serial || app.has_exited();
            },
            20s);
        ASSERT_TRUE(changed && !app.has_exited()) << "the cursor over the window is still the root's\n"
                                                  << app.stderr_text();
        if (!side_at_96) {
            side_at_96 = over.width;
            EXPECT_EQ(over.width, 24);
        } else {
            EXPECT_EQ(over.width, 2 * *side_at_96);
        }
        EXPECT_EQ(over.height, over.width);
    }
}

}  // namespace
}  // namespace velmora::testing
