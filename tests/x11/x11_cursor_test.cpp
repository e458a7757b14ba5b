// The pointer over the program's windows: the cursor theme's arrow, as large
// as the desktop asks, or 24 pixels times its scale.
#include <xcb/xfixes.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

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
        testing::settle(*display);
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

}  // namespace
}  // namespace velmora::testing
