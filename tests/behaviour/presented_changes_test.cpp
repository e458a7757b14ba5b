// What the program tells the display changed when it presents a picture: every
// pixel that differs from the picture the window presented before lies in a
// rectangle it names, on every path that draws (start-up, focus moves, the
// periodic refresh, the colour dialog, the restored window and back, the
// system menu). And the refresh names the controls only, not the screen: a
// compositor is asked to take in just them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "program_harness.h"

namespace velmora::testing {
namespace {

using display::Damage;
using display::NativeWindow;

bool inside(const Damage& changed, int x, int y) {
    return std::any_of(changed.begin(), changed.end(), [&](const gdi::PixelRect& r) {
        return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    });
}

// Compares each presented picture with the one its window presented before.
class ChangeAudit {
public:
    void watch(display::HeadlessDisplay& d) {
        d.on_present = [this, &d](NativeWindow window) { check(window, d.windows().at(window)); };
    }

    int partial_presents = 0;
    int missed_pixels = 0;
    std::string first_miss;

private:
    void check(NativeWindow window, const display::HeadlessDisplay::NativeRecord& record) {
        gdi::Surface& before = previous_[window];
        const gdi::Surface& now = record.shown;
        const bool whole = record.changed.empty();
        if (!whole && before.width == now.width && before.height == now.height) {
            ++partial_presents;
            for (int y = 0; y < now.height; ++y)
                for (int x = 0; x < now.width; ++x) {
                    if (before.at(x, y) == now.at(x, y) || inside(record.changed, x, y)) continue;
                    if (missed_pixels++ == 0) {
                        std::ostringstream where;
                        where << "window " << window << " pixel (" << x << ", " << y << ") at present "
                              << record.presents;
                        first_miss = where.str();
                    }
                }
        }
        before = now;
    }

    std::map<NativeWindow, gdi::Surface> previous_;
};

// The bounds of the main dialog's controls, in its client pixels.
gdi::PixelRect controls_bounds(HWND dlg) {
    gdi::PixelRect bounds{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
    for (HWND kid = GetWindow(dlg, GW_CHILD); kid; kid = GetWindow(kid, GW_HWNDNEXT)) {
        RECT r{};
        GetWindowRect(kid, &r);
        bounds = {std::min<int>(bounds.left, r.left), std::min<int>(bounds.top, r.top),
                  std::max<int>(bounds.right, r.right), std::max<int>(bounds.bottom, r.bottom)};
    }
    return bounds;  // the dialog is maximised at 0, 0: screen and client pixels agree
}

const display::HeadlessDisplay::NativeRecord& full_screen_record(const display::HeadlessDisplay& d) {
    for (const auto& [id, record] : d.windows())
        if (record.visible && record.rect.width == 1920 && record.rect.height == 1080) return record;
    throw std::runtime_error("no full-screen window");
}

TEST(PresentedChanges, NameEveryChangedPixelAndTheRefreshOnlyTheControls) {
    ProgramRun program;
    ChangeAudit audit;
    audit.watch(program.display);
    Damage refreshed;
    gdi::PixelRect controls;
    program.then([](auto& d) { d.key(VK_TAB); })
        .then([](auto& d) { d.key(VK_TAB); })
        .then([&](auto& d) {
            controls = controls_bounds(main_window());
            d.advance(5000);
        })
        .then([&](auto& d) {
            refreshed = full_screen_record(d).changed;
            d.key(VK_RETURN);  // Border Color: the colour dialog
        })
        .then([](auto& d) { d.key(VK_ESCAPE); })
        .then([](auto& d) { d.key(VK_TAB, {.shift = true}); })
        .then([](auto& d) { d.key(VK_TAB, {.shift = true}); })
        .then([](auto& d) { d.key(VK_RETURN); })  // Restore
        .then([](auto& d) { d.key(VK_RETURN); })  // Maximize
        .then([](auto& d) { d.key(VK_SPACE, {.alt = true}); })
        .then([](auto& d) { d.key(VK_ESCAPE); })
        .then([](auto& d) { press_escape(d); });
    program.run();

    EXPECT_EQ(audit.missed_pixels, 0) << "first outside what the present named: " << audit.first_miss;
    EXPECT_GT(audit.partial_presents, 0);
    ASSERT_FALSE(refreshed.empty()) << "the refresh presented the whole screen";
    for (const gdi::PixelRect& r : refreshed) {
        EXPECT_GE(r.left, controls.left);
        EXPECT_GE(r.top, controls.top);
        EXPECT_LE(r.right, controls.right);
        EXPECT_LE(r.bottom, controls.bottom);
    }
}

}  // namespace
}  // namespace velmora::testing
