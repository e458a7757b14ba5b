// The desktop decides where a window is, how large and in what state: a
// window manager keeps it out of a panel, maximises or tiles it by itself.
// The program follows what the display reports: the window's rectangle, the
// readout and the pattern are the real window's, a drag starts from where
// the window really is, and the toggle still returns to the restored place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pixel_rule.h"
#include "program_harness.h"
#include "resource.h"

namespace velmora::testing {
namespace {

using display::ScreenRect;
using display::WindowState;

constexpr POINT kBareSurface{360, 226};

std::string describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top);
}

std::string readout_for(int width, int height) {
    return "Size: X = " + std::to_string(width) + ", Y = " + std::to_string(height);
}

std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

RECT window_rect() {
    RECT r{};
    GetWindowRect(main_window(), &r);
    return r;
}

display::NativeWindow main_native(const display::HeadlessDisplay& d) { return d.windows().begin()->first; }

// The last picture shown is the whole pattern of a width x height client:
// its size, its four corners with their three frames, and columns along the
// bottom row's inside, where no control lies.
::testing::AssertionResult shows_pattern_of(const display::HeadlessDisplay& d, int width, int height) {
    const pixels::Surface& shown = d.windows().at(main_native(d)).shown;
    if (shown.width != width || shown.height != height)
        return ::testing::AssertionFailure() << "the picture is " << shown.width << "x" << shown.height;
    std::vector<POINT> points;
    for (int k = 0; k < 4; ++k) {
        points.push_back({k, k});
        points.push_back({width - 1 - k, k});
        points.push_back({k, height - 1 - k});
        points.push_back({width - 1 - k, height - 1 - k});
    }
    for (int x = 3; x < width - 3; x += 97) points.push_back({x, height - 4});
    for (const POINT& p : points) {
        const std::uint32_t want = expected_pattern_pixel(width, height, p.x, p.y, kRed);
        if (shown.at(p.x, p.y) != want)
            return ::testing::AssertionFailure() << "pixel " << p.x << "," << p.y << " is " << std::hex << shown.at(p.x, p.y)
                                                 << ", not " << want;
    }
    return ::testing::AssertionSuccess();
}

void restore(ProgramRun& program) {
    program.then([](auto& d) {
        POINT p = centre_of(IDC_MAXIMIZE);
        d.click(p.x, p.y);
    });
}

// A panel along the top: the monitor's work area starts below it.
std::vector<display::Monitor> screen_with_top_panel() {
    return {display::Monitor{{0, 0, 1920, 1080}, {0, 30, 1920, 1050}}};
}

// A manager that keeps normal windows out of the top panel, as most do.
ScreenRect below_the_panel(const ScreenRect& asked, WindowState state) {
    ScreenRect r = asked;
    if (state == WindowState::Normal && r.y < 30) r.y = 30;
    return r;
}

// Restored, the window goes to the work area's top-left, not under the panel;
// a manager that puts it lower still is followed, and a drag moves it by the
// pointer's travel from where it really is.
TEST(DesktopGeometry, TheRestoredWindowIsWhereTheDesktopPutItAndDragsFromThere) {
    struct Case {
        const char* desktop;
        display::HeadlessDisplay::Placer placer;
        RECT restored;
    };
    const std::vector<Case> cases = {
        {"a manager that places as asked", nullptr, {0, 30, 400, 270}},
        {"a manager that puts it 10 pixels lower",
         [](const ScreenRect& asked, WindowState state) {
             ScreenRect r = asked;
             if (state == WindowState::Normal && r.y < 40) r.y = 40;
             return r;
         },
         {0, 40, 400, 280}},
    };
    for (const Case& c : cases) {
        ProgramRun program(screen_with_top_panel());
        program.display.set_window_manager(true);
        program.display.place_windows_by(c.placer);
        RECT restored{}, dragged{};
        std::string readout;
        bool pattern = false;
        restore(program);
        program.then([&](auto& d) {
            restored = window_rect();
            readout = narrow(item_text(IDC_SIZE_TEXT));
            pattern = shows_pattern_of(d, 400, 240);
            d.press(restored.left + kBareSurface.x, restored.top + kBareSurface.y);
        });
        program.then([&](auto& d) { d.move_pointer(restored.left + kBareSurface.x + 50, restored.top + kBareSurface.y + 30); });
        program.then([&](auto& d) { d.move_pointer(restored.left + kBareSurface.x + 100, restored.top + kBareSurface.y + 60); });
        program.then([&](auto& d) { d.release(restored.left + kBareSurface.x + 100, restored.top + kBareSurface.y + 60); });
        program.then([&](auto& d) {
            dragged = window_rect();
            press_escape(d);
        });
        program.run();
        EXPECT_EQ(describe(restored), describe(c.restored)) << c.desktop;
        EXPECT_EQ(readout, readout_for(400, 240)) << c.desktop;
        EXPECT_TRUE(pattern) << c.desktop;
        const RECT want{c.restored.left + 100, c.restored.top + 60, c.restored.right + 100, c.restored.bottom + 60};
        EXPECT_EQ(describe(dragged), describe(want)) << c.desktop;
    }
}

// The desktop changes the window by itself: the readout and the pattern are
// the real size's, the state follows, and the toggle goes on from there.
TEST(DesktopGeometry, AChangeTheDesktopMakesByItselfIsFollowed) {
    struct Case {
        const char* change;
        ScreenRect rect;
        WindowState state;
        bool zoomed;
    };
    const std::vector<Case> cases = {
        {"maximised within the panels", {0, 30, 1920, 1050}, WindowState::Maximized, true},
        {"tiled", {0, 0, 1920, 1028}, WindowState::Normal, false},
        {"moved", {300, 200, 400, 240}, WindowState::Normal, false},
    };
    for (const Case& c : cases) {
        ProgramRun program(screen_with_top_panel());
        program.display.set_window_manager(true);
        bool zoomed = false;
        RECT seen{}, toggled{};
        std::string readout;
        bool pattern = false;
        bool toggled_zoomed = true;
        restore(program);
        program.then([&](auto& d) { d.reconfigure_by_desktop(main_native(d), c.rect, c.state); });
        program.then([&](auto& d) {
            seen = window_rect();
            zoomed = IsZoomed(main_window()) != FALSE;
            readout = narrow(item_text(IDC_SIZE_TEXT));
            pattern = shows_pattern_of(d, c.rect.width, c.rect.height);
            if (zoomed) d.key(VK_RETURN);  // the focused Maximize button restores
        });
        program.then([&](auto& d) {
            toggled = window_rect();
            toggled_zoomed = IsZoomed(main_window()) != FALSE;
            press_escape(d);
        });
        program.run();
        const RECT want{c.rect.x, c.rect.y, c.rect.x + c.rect.width, c.rect.y + c.rect.height};
        EXPECT_EQ(describe(seen), describe(want)) << c.change;
        EXPECT_EQ(zoomed, c.zoomed) << c.change;
        EXPECT_EQ(readout, readout_for(c.rect.width, c.rect.height)) << c.change;
        EXPECT_TRUE(pattern) << c.change;
        // Maximised by the desktop, a toggle restores to the restored place.
        if (c.zoomed) {
            EXPECT_EQ(describe(toggled), describe(RECT{0, 30, 400, 270})) << c.change;
            EXPECT_FALSE(toggled_zoomed) << c.change;
        }
    }
}

// A slow manager's steps on its way to full screen (normal, elsewhere, then
// full screen) are followed as they come, but they are not the restored
// place: the toggle still restores the 400 x 240 window.
TEST(DesktopGeometry, StepsOnTheWayToFullScreenAreNotTheRestoredPlace) {
    ProgramRun program;
    program.display.set_window_manager(true);
    bool zoomed_at_step = true;
    RECT restored{};
    program.then([&](auto& d) {
        const auto native = main_native(d);
        d.reconfigure_by_desktop(native, {0, 30, 1920, 1080}, WindowState::Normal);
        d.reconfigure_by_desktop(native, {0, 0, 1920, 1080}, WindowState::Normal);
    });
    program.then([&](auto& d) {
        zoomed_at_step = IsZoomed(main_window()) != FALSE;
        d.reconfigure_by_desktop(main_native(d), {0, 0, 1920, 1080}, WindowState::FullScreen);
    });
    restore(program);
    program.then([&](auto& d) {
        restored = window_rect();
        press_escape(d);
    });
    program.run();
    EXPECT_FALSE(zoomed_at_step) << "the desktop's normal step was not followed";
    EXPECT_EQ(describe(restored), describe(RECT{0, 0, 400, 240}));
}

// Restoring leaves every state that fills the screen, whichever the desktop
// added: a window it maximised by itself is asked out of that too.
TEST(DesktopGeometry, RestoringAWindowTheDesktopMaximisedAsksItOutOfThatState) {
    ProgramRun program(screen_with_top_panel());
    program.display.set_window_manager(true);
    program.display.place_windows_by(below_the_panel);
    WindowState after_restore = WindowState::Maximized;
    program.then([](auto& d) { d.reconfigure_by_desktop(main_native(d), {0, 30, 1920, 1050}, WindowState::Maximized); });
    restore(program);
    program.then([&](auto& d) {
        after_restore = d.windows().at(main_native(d)).state;
        press_escape(d);
    });
    program.run();
    EXPECT_EQ(after_restore, WindowState::Normal);
}

}  // namespace
}  // namespace velmora::testing
