// Windows of the SDL display on a real X server: placement, stacking,
// pixels, exposure, closing and clean-up, all checked through the server.
#include <algorithm>
#include <cstdint>
#include <sstream>
#include <utility>

#include "gdi/surface.h"
#include "unit/sdl_test_fixture.h"

namespace velmora::testing {
namespace {

using display::EventKind;
using display::ScreenRect;

// IsViewable means that the window and all its ancestors are mapped, so a comparison with this
// checks the rectangle and the visibility at once.
WindowGeometry viewable(const ScreenRect& rect) { return {rect.x, rect.y, rect.width, rect.height, IsViewable}; }

// Every pixel differs from its neighbours in each channel; the corners carry
// colours no position formula produces by chance.
gdi::Surface pattern_surface(int width, int height) {
    gdi::Surface surface;
    surface.width = width;
    surface.height = height;
    surface.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    // A step right adds 37, 5 and 1 to red, green and blue, a step down 11, 3 and 13, each modulo
    // 256. Pixel (2, 1) is 85, 141, 15, or 0x558D0F. A picture shifted by one pixel or with
    // swapped channels therefore fails the comparison.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            surface.row(y)[x] = static_cast<std::uint32_t>(((x * 37 + y * 11) & 0xFF) << 16 |
                                                           ((x * 5 + y * 3 + 128) & 0xFF) << 8 | ((y * 13 + x) & 0xFF));
        }
    }
    // Written after the loop, which would otherwise overwrite them.
    surface.row(0)[0] = 0xFF0000;
    surface.row(0)[width - 1] = 0x00FF00;
    surface.row(height - 1)[0] = 0x0000FF;
    surface.row(height - 1)[width - 1] = 0xFFFFFF;
    return surface;
}

// A surface pixel as a server of the given depth stores it, channel by
// channel: 16-bit colour keeps the top 5, 6 and 5 bits.
std::uint32_t as_stored(std::uint32_t pixel, int depth) {
    if (depth != 16) {
        return pixel;
    }
    // The shortened channels go back to the 8-bit positions that read_pixels() uses, without being
    // scaled up: 0xFF8040 becomes 31, 32, 8, or 0x1F2008.
    return ((pixel >> 16 & 0xFF) >> 3) << 16 | ((pixel >> 8 & 0xFF) >> 2) << 8 | (pixel & 0xFF) >> 3;
}

// The first pixel where the window's top-left width x height differs from the surface.
::testing::AssertionResult shows_surface(TestXServer& server, ::Window window, const gdi::Surface& surface, int width,
                                         int height, int depth = 24) {
    const auto pixels = server.read_pixels(window, width, height);
    // read_pixels() returns an empty vector when the server refuses the read; checking the size
    // first keeps the loop from indexing into it.
    if (pixels.size() != static_cast<std::size_t>(width) * height) {
        return ::testing::AssertionFailure() << "could not read the window's pixels";
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The index uses the width of the compared area, which can be smaller than the
            // surface's; the surface is read through its own coordinates.
            const std::uint32_t shown = pixels[static_cast<std::size_t>(y) * width + x];
            const std::uint32_t expected = as_stored(surface.at(x, y), depth);
            if (shown != expected) {
                // AssertionResult streams each value separately, so hex is spelt out here.
                std::ostringstream text;
                text << "pixel (" << x << "," << y << ") is 0x" << std::hex << shown << ", expected 0x" << expected;
                return ::testing::AssertionFailure() << text.str();
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(SdlDisplayTest, MonitorsReportTheScreenAsWorkAreaWithoutWindowManager) {
    const auto monitors = display().monitors();
    ASSERT_EQ(monitors.size(), 1u);
    const auto& monitor = monitors.front();
    // WindowGeometry serves as a rectangle that can be compared and has the same default map state
    // on both sides. The outer parentheses keep the macro from splitting its arguments at the
    // commas in the braces.
    EXPECT_EQ((WindowGeometry{monitor.bounds.x, monitor.bounds.y, monitor.bounds.width, monitor.bounds.height}),
              (WindowGeometry{0, 0, 640, 480}));
    EXPECT_EQ((WindowGeometry{monitor.work_area.x, monitor.work_area.y, monitor.work_area.width,
                              monitor.work_area.height}),
              (WindowGeometry{0, 0, 640, 480}));
}

TEST_F(SdlDisplayTest, WindowIsCreatedHiddenAndShownAtItsExactRectangle) {
    const ScreenRect rect{10, 20, 200, 100};
    const auto native = display().create_window(rect);
    ASSERT_NE(native, 0u);
    const ::Window window = TestXServer::x_window_of(native);
    ASSERT_NE(window, 0u);
    // geometry() returns an optional, and an empty one equals no WindowGeometry, so a missing
    // window fails here as well.
    EXPECT_EQ(server().geometry(window), (WindowGeometry{10, 20, 200, 100, IsUnmapped}));

    display().set_visible(native, true);
    // Read once and without waiting, over another connection: set_visible() must have taken effect
    // on the server by the time it returns.
    EXPECT_EQ(server().geometry(window), viewable(rect));

    display().set_visible(native, false);
    EXPECT_EQ(server().geometry(window), (WindowGeometry{10, 20, 200, 100, IsUnmapped}));
}

TEST_F(SdlDisplayTest, SetGeometryPlacesAndSizesExactly) {
    const auto window = show_window({10, 20, 200, 100});
    ASSERT_NE(window.x, 0u);
    struct Step {
        const char* what;
        ScreenRect rect;
        bool hidden_while_placed;
    };
    // The steps build on each other, each starting from the rectangle the one before left.
    // Off-screen positions are expected back unchanged, not moved onto the screen.
    const Step steps[] = {
        {"move only", {300, 250, 200, 100}, false},
        {"size only", {300, 250, 64, 32}, false},
        {"move and size", {0, 0, 640, 480}, false},
        {"partly off screen", {-50, -40, 120, 90}, false},
        {"beyond the right and bottom edges", {600, 450, 100, 100}, false},
        {"placed while hidden", {33, 44, 155, 66}, true},
        {"one pixel", {7, 9, 1, 1}, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // Hides the window so that the new rectangle is set while it is unmapped; the call to show
        // it below must then bring it up at that place.
        if (step.hidden_while_placed) {
            display().set_visible(window.native, false);
        }
        display().set_geometry(window.native, step.rect);
        display().set_visible(window.native, true);
        EXPECT_EQ(server().geometry(window.x), viewable(step.rect));
    }
}

TEST_F(SdlDisplayTest, ShowingAWindowRaisesIt) {
    const auto lower = show_window({10, 20, 200, 100});
    const auto upper = show_window({60, 70, 200, 100});
    // Index in the stacking order, where a higher one is nearer the top. With no window manager to
    // wrap them in frames, the windows are direct children of the root and appear in the list
    // themselves.
    auto position = [&](::Window window) {
        const auto order = server().stacking_order();
        return std::find(order.begin(), order.end(), window) - order.begin();
    };
    ASSERT_LT(position(lower.x), position(upper.x)) << "the window shown last is on top";

    // The window is already visible here, so this checks that showing it again raises it.
    display().set_visible(lower.native, true);
    EXPECT_GT(position(lower.x), position(upper.x));
}

TEST_F(SdlDisplayTest, PresentedPixelsReachTheScreenExactly) {
    struct Case {
        const char* what;
        int surface_width;
        int surface_height;
    };
    const Case cases[] = {
        {"same size as the window", 200, 100},
        {"larger: clipped to the window", 300, 150},
        {"smaller: shown top-left", 120, 60},
        {"wider but shorter", 260, 40},
    };
    const auto window = show_window({10, 20, 200, 100});
    ASSERT_NE(window.x, 0u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto surface = pattern_surface(c.surface_width, c.surface_height);
        display().present(window.native, surface);
        // Compares just the area that window and surface share: 200x100 for the 300x150 surface,
        // 200x40 for the 260x40 one. What the window shows outside a smaller surface is not
        // checked.
        EXPECT_TRUE(shows_surface(server(), window.x, surface, std::min(200, c.surface_width),
                                  std::min(100, c.surface_height)));
    }
}

// A server whose pixels are not 32-bit XRGB: SDL converts.
class SdlDisplay16BitTest : public SdlDisplayTest {
protected:
    // Hides the base fixture's function of the same name, so this suite gets a 16-bit server. Both
    // store it in the same static member, which works because suites run one after another and the
    // inherited tear-down empties it.
    static void SetUpTestSuite() { server_ = TestXServer::start("640x480x16", server_error_); }
};

TEST_F(SdlDisplay16BitTest, PresentConvertsToTheServersPixelFormat) {
    const auto window = show_window({10, 20, 200, 100});
    ASSERT_NE(window.x, 0u);
    // Again the shared area counts: 333x77 is compared over 200x77, and 50x150 over 50x100.
    for (const auto& [width, height] : {std::pair{200, 100}, std::pair{333, 77}, std::pair{50, 150}}) {
        SCOPED_TRACE(::testing::Message() << width << "x" << height);
        const auto surface = pattern_surface(width, height);
        display().present(window.native, surface);
        EXPECT_TRUE(shows_surface(server(), window.x, surface, std::min(200, width), std::min(100, height), 16));
    }
}

TEST_F(SdlDisplayTest, PresentAfterResizeFillsTheNewSize) {
    const auto window = show_window({10, 20, 200, 100});
    ASSERT_NE(window.x, 0u);
    display().present(window.native, pattern_surface(200, 100));

    // The window grows, shrinks and then fills the screen. Each rectangle lies wholly within the
    // 640x480 screen, because reading pixels back fails for parts outside it.
    const ScreenRect sizes[] = {{5, 5, 320, 240}, {40, 30, 90, 70}, {0, 0, 640, 480}};
    for (const auto& rect : sizes) {
        SCOPED_TRACE(::testing::Message() << rect.width << "x" << rect.height);
        display().set_geometry(window.native, rect);
        const auto surface = pattern_surface(rect.width, rect.height);
        display().present(window.native, surface);
        EXPECT_TRUE(shows_surface(server(), window.x, surface, rect.width, rect.height));
    }
}

TEST_F(SdlDisplayTest, UncoveringAWindowAsksForItToBePresentedAgain) {
    std::vector<display::Event> seen;
    auto exposed = [](display::NativeWindow window) {
        return [window](const display::Event& e) { return e.kind == EventKind::Exposed && e.window == window; };
    };
    const auto lower = show_window({10, 20, 200, 100});
    // Takes the exposure that comes from first showing the window off the queue, so that it cannot
    // satisfy the last wait of the test.
    ASSERT_TRUE(wait_for(display(), exposed(lower.native), seen)) << describe(seen);

    const auto upper = show_window({60, 70, 200, 100});
    ASSERT_TRUE(wait_for(display(), exposed(upper.native), seen)) << describe(seen);

    // The windows overlap from (60, 70) to (209, 119), so hiding the upper one uncovers 150x50
    // pixels of the lower one, which must be drawn again.
    display().set_visible(upper.native, false);
    EXPECT_TRUE(wait_for(display(), exposed(lower.native), seen)) << describe(seen);
}

TEST_F(SdlDisplayTest, CloseRequestDoesNotEndTheSession) {
    const auto window = show_window({10, 20, 200, 100});
    ASSERT_NE(window.x, 0u);
    server().request_close(window.x);

    std::vector<display::Event> seen;
    const auto close = wait_for(
        display(), [](const display::Event& e) { return e.kind == EventKind::CloseRequest; }, seen);
    ASSERT_TRUE(close) << describe(seen);
    EXPECT_EQ(close->window, window.native);
    // SDL would queue its quit right behind the close of its last window.
    while (auto event = display().next_event(0)) {
        // A timeout of 0 takes what is already queued and stops at the first empty read.
        EXPECT_NE(event->kind, EventKind::Quit);
    }
    // The request alone must leave the window in place: an empty geometry would mean that it had
    // been destroyed.
    EXPECT_TRUE(server().geometry(window.x)) << "closing is the platform's decision";
}

TEST_F(SdlDisplayTest, DestroyingWindowsAndTheDisplayRemovesThemFromTheServer) {
    const auto first = show_window({10, 20, 200, 100});
    const auto second = show_window({60, 70, 200, 100});
    // Never shown, yet it exists on the server, so closing the display has to remove it too.
    const ::Window hidden = TestXServer::x_window_of(display().create_window({0, 0, 50, 50}));
    ASSERT_NE(first.x, 0u);
    ASSERT_NE(second.x, 0u);
    ASSERT_NE(hidden, 0u);

    display().destroy_window(first.native);
    // Waits instead of checking once, because the removal travels over the display's connection
    // and this check over another. The second window must survive the first one's destruction.
    EXPECT_TRUE(server().gone_within(first.x));
    EXPECT_TRUE(server().geometry(second.x));

    // Closes the display while its second and hidden windows are still open. TearDown() then
    // resets an empty pointer, which does nothing, and the server stays up for the checks below.
    display_.reset();
    EXPECT_TRUE(server().gone_within(second.x));
    EXPECT_TRUE(server().gone_within(hidden));
}

}  // namespace
}  // namespace velmora::testing
