// A long run of the real program on the headless display: virtual hours of
// its five-second refresh with random input among them (keys, clicks,
// double-clicks, drags, the state toggle, the colour dialog opened and
// closed every way, the system menu, monitor layouts and window sizes down to
// 0 x 0). Afterwards the program must hold as many windows, drawing objects
// and menus as before, its heap must be as large as it was in the same state,
// and a repaint must give the exact pattern in the border colour it holds.
//
// The length comes from the environment, so one binary serves the short run
// in the test suite and the day-long one:
//   VELMORA_SOAK_REFRESHES  five-second refreshes to cover (default 720, one hour)
//   VELMORA_SOAK_EVENTS     random input events among them (default 4000)
//   VELMORA_SOAK_SEED       the generator's seed (default 1); printed either way
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "behaviour/pixel_rule.h"
#include "behaviour/program_harness.h"
#include "gdi/dc_target.h"
#include "koravel_dlg.h"
#include "resource.h"
#include "ui/menus/menus.h"
#include "ui/windows/window_manager.h"

namespace velmora::testing {
namespace {

constexpr std::uint64_t kRefreshMs = 5000;
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

struct BorderColourAccess : CKORAVELDlg {
    using CKORAVELDlg::m_colorBorder;
};
constexpr COLORREF CKORAVELDlg::*kBorderColour = &BorderColourAccess::m_colorBorder;

CKORAVELDlg* main_dialog() { return dynamic_cast<CKORAVELDlg*>(CWnd::FromHandlePermanent(main_window())); }

unsigned long long setting(const char* name, unsigned long long fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

// The heap in use, as the C library's allocator counts it: its arena and the
// large blocks it maps on their own (where a window's surface starts). Under
// AddressSanitizer the allocator is the sanitizer's and this stays near zero;
// its leak check stands in there.
std::size_t heap_in_use() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

struct Handles {
    std::size_t windows = 0;
    std::size_t objects = 0;
    std::size_t menus = 0;
    bool operator==(const Handles&) const = default;
};

Handles handles_now() { return {ui::wm().window_count(), gdi::object_count(), ui::menu_count()}; }

void PrintTo(const Handles& h, std::ostream* os) {
    *os << h.windows << " windows, " << h.objects << " drawing objects, " << h.menus << " menus";
}

bool inside(HWND control, int x, int y, int margin) {
    RECT r{};
    GetWindowRect(control, &r);
    return x >= r.left - margin && x < r.right + margin && y >= r.top - margin && y < r.bottom + margin;
}

// One random input event, chosen so that the main dialog never ends: the
// program must outlive the whole script.
class RandomUser {
public:
    explicit RandomUser(unsigned seed) : rng_(seed) {}

    void act(display::HeadlessDisplay& d) {
        ++events_;
        note(describe_state());
        if (ui::menu_tracking()) {
            // The system menu, opened by a right-click or Alt+Space: left by Esc.
            d.key(VK_ESCAPE);
            return;
        }
        if (ui::top_level_windows().size() > 1) {
            act_in_dialog(d);
            return;
        }
        const HWND main = main_window();
        const HWND exit_button = GetDlgItem(main, IDOK);
        const int x = pick(-40, 2000);
        const int y = pick(-40, 1100);
        const int kind = pick(0, 11);
        note("main dialog, kind " + std::to_string(kind) + " at " + std::to_string(x) + "," + std::to_string(y));
        switch (kind) {
        case 0:
        case 1:
            if (!inside(exit_button, x, y, 3)) d.click(x, y);
            break;
        case 2:
            if (!inside(exit_button, x, y, 3)) {
                d.click(x, y);
                d.click(x, y);
            }
            break;
        case 3:
            if (inside(exit_button, x, y, 3)) break;
            if (pick(0, 3) == 0) {
                // A right-click opens the system menu; the next step leaves it.
                d.press(x, y, display::MouseButton::Right);
                d.release(x, y, display::MouseButton::Right);
                break;
            }
            d.press(x, y);
            d.move_pointer(pick(-40, 2000), pick(-40, 1100));
            d.release(pick(-40, 2000), pick(-40, 1100));
            break;
        case 4: {
            const POINT p = centre_of(IDC_MAXIMIZE);
            d.click(p.x, p.y);
            break;
        }
        case 5: {
            const POINT p = centre_of(IDC_BORDER_COLOR);
            d.click(p.x, p.y);
            break;
        }
        case 6:
        case 7:
            main_dialog_key(d);
            break;
        case 8:
            d.change_monitors(random_layout());
            break;
        case 9:
            // Sizes down to nothing, as a window manager or a script may set them.
            MoveWindow(main, pick(-100, 1900), pick(-100, 1000), pick(0, 3) ? pick(0, 24) : pick(0, 2400),
                       pick(0, 3) ? pick(0, 24) : pick(0, 1400), TRUE);
            break;
        case 10:
            d.move_pointer(x, y);
            break;
        default:
            InvalidateRect(main, nullptr, pick(0, 1));
            break;
        }
    }

    std::size_t events() const { return events_; }
    // The last events, for a run that ends before its script does.
    std::string recent() const {
        std::string text;
        for (const auto& line : history_) text += "  " + line + "\n";
        return text;
    }

private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    static std::string describe_state() {
        wchar_t focus_text[64] = {};
        GetWindowTextW(GetFocus(), focus_text, 64);
        std::string text = "menu " + std::to_string(ui::menu_tracking()) + ", windows " +
                           std::to_string(ui::top_level_windows().size()) + ", focus ";
        for (wchar_t c : std::wstring(focus_text)) text.push_back(c < 128 ? static_cast<char>(c) : '?');
        return text;
    }

    void main_dialog_key(display::HeadlessDisplay& d) {
        static constexpr unsigned kKeys[] = {VK_TAB, VK_TAB, VK_LEFT, VK_RIGHT, VK_UP,  VK_DOWN, VK_F1,
                                             'A',    'M',    '7',     VK_BACK,  VK_SPACE, VK_RETURN};
        const unsigned vk = kKeys[pick(0, static_cast<int>(std::size(kKeys)) - 1)];
        const display::Modifiers m{pick(0, 2) == 0, pick(0, 6) == 0, vk == VK_SPACE && pick(0, 5) == 0};
        // Enter and Space press the focused button, or the default one (Exit)
        // when no button has the focus.
        const HWND focus = GetFocus();
        // Space presses the button even with Alt when Ctrl is held too (no system key then).
        const bool presses = vk == VK_RETURN || vk == VK_SPACE;
        const bool harmless_button = focus == GetDlgItem(main_window(), IDC_MAXIMIZE) ||
                                     focus == GetDlgItem(main_window(), IDC_BORDER_COLOR);
        if (presses && !harmless_button) return;
        note("key " + std::to_string(vk) + (m.shift ? " shift" : "") + (m.ctrl ? " ctrl" : "") + (m.alt ? " alt" : ""));
        d.key(vk, m);
    }

    // In the colour dialog (or any other dialog over the main one): keys,
    // typed values, clicks, and the ways out.
    void act_in_dialog(display::HeadlessDisplay& d) {
        const HWND dialog = ui::top_level_windows().back();
        RECT r{};
        GetWindowRect(dialog, &r);
        const int kind = pick(0, 9);
        note("dialog, kind " + std::to_string(kind));
        switch (kind) {
        case 0: d.key(VK_ESCAPE); break;
        case 1: d.key(VK_RETURN); break;
        case 2: {
            static constexpr unsigned kFields[] = {'R', 'G', 'U', 'E', 'S', 'L'};
            d.key(kFields[pick(0, 5)], display::Modifiers{false, false, true});
            break;
        }
        case 3:
        case 4:
            for (char c : std::to_string(pick(0, 300))) d.key(static_cast<unsigned>(c));
            break;
        case 5: d.key(VK_TAB, display::Modifiers{pick(0, 1) == 1, false, false}); break;
        case 6: d.key(static_cast<unsigned>(VK_LEFT + pick(0, 3))); break;
        case 7: d.key(VK_BACK); break;
        default:
            if (r.right > r.left && r.bottom > r.top) d.click(pick(r.left, r.right - 1), pick(r.top, r.bottom - 1));
            break;
        }
    }

    std::vector<display::Monitor> random_layout() {
        std::vector<display::Monitor> layout;
        const int count = pick(1, 3);
        int x = 0;
        for (int i = 0; i < count; ++i) {
            const int w = pick(0, 3) ? pick(320, 3840) : pick(0, 8);
            const int h = pick(0, 3) ? pick(200, 2160) : pick(0, 8);
            const display::ScreenRect bounds{x, pick(0, 1) ? 0 : pick(-500, 500), w, h};
            display::ScreenRect work = bounds;
            if (pick(0, 1) && h > 40) {
                work.y += 32;
                work.height -= 32;
            }
            layout.push_back({bounds, work});
            x += w;
        }
        return layout;
    }

    void note(std::string line) {
        history_.push_back(std::to_string(events_) + ": " + std::move(line));
        if (history_.size() > 6) history_.erase(history_.begin());
    }

    std::mt19937 rng_;
    std::size_t events_ = 0;
    std::vector<std::string> history_;
};

// The canonical state that heap and handles are compared in: one monitor of
// the start's size and the main dialog maximised, alone, with no menu open.
void settle(display::HeadlessDisplay& d) {
    d.change_monitors({display::Monitor{{0, 0, kScreenWidth, kScreenHeight}, {0, 0, kScreenWidth, kScreenHeight}}});
}

TEST(Soak, ProgramHoldsUpOverHoursOfRandomInput) {
    const unsigned long long refreshes = setting("VELMORA_SOAK_REFRESHES", 720);
    const unsigned long long events = setting("VELMORA_SOAK_EVENTS", 4000);
    const auto seed = static_cast<unsigned>(setting("VELMORA_SOAK_SEED", 1));
    std::printf("soak: %llu refreshes (%.2f virtual hours), %llu events, seed %u\n", refreshes,
                refreshes * kRefreshMs / 3600000.0, events, seed);
    ASSERT_GT(events, 0u);
    const std::uint64_t total_ms = refreshes * kRefreshMs;

    ProgramRun program(kScreenWidth, kScreenHeight);
    RandomUser user(seed);
    Handles at_start, at_end;
    std::size_t heap_at_start = 0, heap_at_end = 0;
    std::size_t peak_early = 0, peak_late = 0;
    std::uint64_t clock_at_start = 0, clock_at_end = 0;
    std::uint64_t advanced = 0;
    int bad_pixels = -1;

    program.then([&](auto& d) {
        clock_at_start = d.now_ms();
        at_start = handles_now();
        heap_at_start = heap_in_use();
    });
    for (unsigned long long i = 0; i < events; ++i) {
        program.then([&, i](auto& d) {
            user.act(d);
            // Time runs evenly, never a whole refresh in one step, so every
            // refresh of the period comes due on its own.
            const std::uint64_t due = total_ms * (i + 1) / events;
            d.advance(due - advanced);
            advanced = due;
            const std::size_t heap = heap_in_use();
            if (i < events / 10) peak_early = std::max(peak_early, heap);
            if (i >= events - events / 10) peak_late = std::max(peak_late, heap);
        });
    }
    // Leave whatever is open: menus and dialogs by Esc until only the main
    // dialog is left (each step lets the program handle the key).
    for (int i = 0; i < 8; ++i) {
        program.then([](auto& d) {
            if (ui::menu_tracking() || ui::top_level_windows().size() > 1) d.key(VK_ESCAPE);
        });
    }
    program.then([](auto& d) { settle(d); });
    // Restored, then maximised by its button. The window is put where the
    // button shows first: a size set from outside may have hidden it, and a
    // restore returns to the last size the window had.
    program.then([](auto& d) {
        MoveWindow(main_window(), 0, 0, 400, 240, TRUE);
        if (IsZoomed(main_window())) {
            const POINT p = centre_of(IDC_MAXIMIZE);
            d.click(p.x, p.y);
        }
    });
    program.then([](auto& d) {
        MoveWindow(main_window(), 0, 0, 400, 240, TRUE);
        const POINT p = centre_of(IDC_MAXIMIZE);
        d.click(p.x, p.y);
    });
    program.then([&](auto& d) {
        // A refresh's worth of time, so that the controls' repaint is done too.
        d.advance(kRefreshMs);
    });
    program.then([&](auto& d) {
        clock_at_end = d.now_ms();
        at_end = handles_now();
        heap_at_end = heap_in_use();
        // A repaint gives the pattern, read before the controls repaint over it.
        RECT client{};
        GetClientRect(main_window(), &client);
        SendMessageW(main_window(), WM_PAINT, 0, 0);
        gdi::flush_pending_drawing();
        const gdi::Surface& surface = *ui::top_level_surface(main_window());
        const std::uint32_t border = gdi::pixel_from_colorref(main_dialog()->*kBorderColour);
        bad_pixels = 0;
        EXPECT_EQ(client.right, kScreenWidth);
        EXPECT_EQ(client.bottom, kScreenHeight);
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x)
                if (surface.at(x, y) != expected_pattern_pixel(client.right, client.bottom, x, y, border)) ++bad_pixels;
        d.key(VK_ESCAPE);
    });
    program.run();

    const double hours = static_cast<double>(clock_at_end - clock_at_start) / 3600000.0;
    std::printf("soak: %zu events over %.2f virtual hours\n", user.events(), hours);
    std::printf("soak: heap in use %zu bytes at start, %zu at the end; peak %zu in the first tenth, %zu in the last\n",
                heap_at_start, heap_at_end, peak_early, peak_late);
    std::printf("soak: at start %zu windows, %zu drawing objects, %zu menus; at the end %zu, %zu, %zu\n",
                at_start.windows, at_start.objects, at_start.menus, at_end.windows, at_end.objects, at_end.menus);

    EXPECT_EQ(program.exit_code, 0);
    EXPECT_EQ(user.events(), events) << "seed " << seed << ", the last events:\n" << user.recent();
    EXPECT_GE(clock_at_end - clock_at_start, total_ms);
    EXPECT_EQ(at_end, at_start) << "handles leaked";
    EXPECT_EQ(bad_pixels, 0) << "pixels off the pattern after the run";
#if !defined(__SANITIZE_ADDRESS__)
    // The same state holds the same memory: caches of icons and strings are
    // filled at start, so only a leak makes the heap grow.
    EXPECT_LE(heap_at_end, heap_at_start + 256 * 1024) << "the heap grew";
#endif
    EXPECT_TRUE(program.display.windows().empty());
}

}  // namespace
}  // namespace velmora::testing
