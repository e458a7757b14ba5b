// The two window states: the program starts maximised; the Maximize/Restore
// button, a double-click and the keyboard switch between maximised and the
// 400 x 240 window; the readout follows every size; a press on the surface
// drags the normal window; maximised means the whole monitor that holds the
// window.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gdi/dc_target.h"
#include "pixel_rule.h"
#include "program_harness.h"
#include "resource.h"
#include "res_strings.h"

namespace velmora::testing {
namespace {

struct Seen {
    RECT rect{};
    bool zoomed = false;
    std::wstring caption;
    std::wstring readout;
};

Seen seen_now() {
    Seen s;
    GetWindowRect(main_window(), &s.rect);
    s.zoomed = IsZoomed(main_window()) != FALSE;
    s.caption = item_text(IDC_MAXIMIZE);
    s.readout = item_text(IDC_SIZE_TEXT);
    return s;
}

std::string describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top);
}

void expect_state(const Seen& s, const RECT& rect, bool zoomed, const wchar_t* caption, const std::string& label) {
    EXPECT_EQ(describe(s.rect), describe(rect)) << label;
    EXPECT_EQ(s.zoomed, zoomed) << label;
    EXPECT_EQ(s.caption, caption) << label;
    std::wstring readout = L"Size: X = " + std::to_wstring(rect.right - rect.left) +
                           L", Y = " + std::to_wstring(rect.bottom - rect.top);
    EXPECT_EQ(s.readout, readout) << label;
}

const RECT kNormal{0, 0, 400, 240};
const RECT kScreen{0, 0, 1920, 1080};

// A point of the dialog's own surface that no control covers, in both states.
constexpr POINT kBareSurface{360, 226};

struct Way {
    const char* name;
    std::function<void(display::HeadlessDisplay&)> toggle;
};

TEST(WindowState, EachWayTogglesBothWaysAndTwiceComesBack) {
    const std::vector<Way> ways = {
        {"button", [](auto& d) {
             POINT p = centre_of(IDC_MAXIMIZE);
             d.click(p.x, p.y);
         }},
        {"double-click", [](auto& d) {
             d.click(kBareSurface.x, kBareSurface.y);
             d.click(kBareSurface.x, kBareSurface.y);
         }},
        {"Enter", [](auto& d) { d.key(VK_RETURN); }},
        {"Space", [](auto& d) { d.key(VK_SPACE); }},
    };
    for (const auto& way : ways) {
        ProgramRun program;
        Seen at_start, once, twice, thrice;
        program.then([&](auto& d) {
                at_start = seen_now();
                SetFocus(GetDlgItem(main_window(), IDC_MAXIMIZE));
                way.toggle(d);
            })
            .then([&](auto& d) {
                once = seen_now();
                way.toggle(d);
            })
            .then([&](auto& d) {
                twice = seen_now();
                way.toggle(d);
            })
            .then([&](auto& d) {
                thrice = seen_now();
                press_escape(d);
            });
        program.run();
        expect_state(at_start, kScreen, true, L"Restore", std::string(way.name) + ", at start");
        expect_state(once, kNormal, false, L"Maximize", std::string(way.name) + ", once");
        expect_state(twice, kScreen, true, L"Restore", std::string(way.name) + ", twice");
        expect_state(thrice, kNormal, false, L"Maximize", std::string(way.name) + ", three times");
    }
}

// The readout shows what each size message carries, whatever its type.
TEST(WindowState, ReadoutFollowsEverySizeIncludingAMinimisedOne) {
    ProgramRun program;
    std::vector<std::wstring> readouts;
    program.then([&](auto& d) {
        readouts.push_back(item_text(IDC_SIZE_TEXT));
        MoveWindow(main_window(), 0, 0, 333, 222, TRUE);
        readouts.push_back(item_text(IDC_SIZE_TEXT));
        ShowWindow(main_window(), SW_MINIMIZE);
        readouts.push_back(item_text(IDC_SIZE_TEXT));
        SendMessageW(main_window(), WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(77, 55));
        readouts.push_back(item_text(IDC_SIZE_TEXT));
        press_escape(d);
    });
    program.run();
    EXPECT_EQ(readouts, (std::vector<std::wstring>{L"Size: X = 1920, Y = 1080", L"Size: X = 333, Y = 222",
                                                    L"Size: X = 0, Y = 0", L"Size: X = 77, Y = 55"}));
}

// The desktop minimises the window and gives it back (a task bar, a window
// manager's button): the platform's state follows, a window minimised while
// maximised comes back maximised, and the keyboard works again after.
TEST(WindowState, MinimiseAndRestoreByTheDesktopAreFollowed) {
    ProgramRun program;
    display::NativeWindow native = 0;
    bool iconic_maximised = false, iconic_normal = false;
    std::wstring readout_minimised;
    Seen back_maximised, normal, back_normal;
    bool still_iconic = true;
    program
        .then([&](auto& d) {
            native = d.windows().begin()->first;  // the main window's, made first
            d.iconify_by_user(native);
        })
        .then([&](auto& d) {
            iconic_maximised = IsIconic(main_window()) != FALSE;
            readout_minimised = item_text(IDC_SIZE_TEXT);
            d.restore_by_user(native);
        })
        .then([&](auto& d) {
            back_maximised = seen_now();
            still_iconic = IsIconic(main_window()) != FALSE;
            d.key(VK_RETURN);  // the focused Maximize button restores: the keyboard reaches the dialog
        })
        .then([&](auto& d) {
            normal = seen_now();
            d.iconify_by_user(native);
        })
        .then([&](auto& d) {
            iconic_normal = IsIconic(main_window()) != FALSE;
            d.restore_by_user(native);
        })
        .then([&](auto& d) {
            back_normal = seen_now();
            press_escape(d);
        });
    program.run();
    EXPECT_TRUE(iconic_maximised);
    EXPECT_EQ(readout_minimised, L"Size: X = 0, Y = 0");
    EXPECT_FALSE(still_iconic);
    expect_state(back_maximised, kScreen, true, L"Restore", "given back maximised");
    expect_state(normal, kNormal, false, L"Maximize", "restored by the button after");
    EXPECT_TRUE(iconic_normal);
    expect_state(back_normal, kNormal, false, L"Maximize", "given back normal");
}

// Minimised, the window stays on the display as an icon; hidden, it goes
// from the display altogether, icon and all.
// Input that arrives together with the window's return from its icon meets
// the window as it is once back: a click on Restore right behind the desktop's
// restore reaches the button, as it does when it comes a moment later.
TEST(WindowState, AClickRightBehindARestoreByTheDesktopReachesTheWindow) {
    ProgramRun program;
    Seen after;
    POINT button{};  // where the button is while the window is maximised
    program
        .then([&](auto& d) {
            button = centre_of(IDC_MAXIMIZE);
            d.iconify_by_user(d.windows().begin()->first);
        })
        .then([&](auto& d) {
            d.restore_by_user(d.windows().begin()->first);
            d.click(button.x, button.y);
        })
        .then([&](auto& d) {
            after = seen_now();
            press_escape(d);
        });
    program.run();
    expect_state(after, kNormal, false, L"Maximize", "the click behind the restore");
}

TEST(WindowState, AMinimisedWindowIsAnIconUntilHidden) {
    ProgramRun program;
    std::optional<display::HeadlessDisplay::NativeRecord> minimised, hidden;
    program.then([&](auto& d) {
        const display::NativeWindow native = d.windows().begin()->first;
        ShowWindow(main_window(), SW_MINIMIZE);
        minimised = d.windows().at(native);
        ShowWindow(main_window(), SW_HIDE);
        hidden = d.windows().at(native);
        ShowWindow(main_window(), SW_RESTORE);
    });
    program.then([](auto& d) { press_escape(d); });
    program.run();
    ASSERT_TRUE(minimised && hidden);
    EXPECT_TRUE(minimised->visible && minimised->iconic);
    EXPECT_FALSE(hidden->visible || hidden->iconic);
}

// Where nothing would give a minimised window back to the user, the platform
// offers no such state: minimising, from either state, leaves the window as it is.
TEST(WindowState, WhereTheDisplayKeepsNoMinimisedWindowsMinimisingChangesNothing) {
    ProgramRun program;
    program.display.keep_minimised_windows(false);
    struct Glance {
        bool iconic = true;
        RECT rect{};
        std::wstring readout;
        bool native_shown = false;
    };
    std::vector<Glance> before, after;
    const auto look = [](auto& d) {
        Glance seen;
        seen.iconic = IsIconic(main_window()) != FALSE;
        GetWindowRect(main_window(), &seen.rect);
        seen.readout = item_text(IDC_SIZE_TEXT);
        const auto& record = d.windows().begin()->second;
        seen.native_shown = record.visible && !record.iconic;
        return seen;
    };
    program.then([&](auto& d) {
        for (int state : {SW_SHOWMAXIMIZED, SW_SHOWNORMAL}) {
            ShowWindow(main_window(), state);
            before.push_back(look(d));
            ShowWindow(main_window(), SW_MINIMIZE);
            after.push_back(look(d));
        }
        press_escape(d);
    });
    program.run();
    ASSERT_EQ(after.size(), 2u);
    for (std::size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(i == 0 ? "maximised" : "normal");
        EXPECT_FALSE(after[i].iconic);
        const RECT& a = after[i].rect;
        const RECT& b = before[i].rect;
        EXPECT_TRUE(a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom);
        EXPECT_EQ(after[i].readout, before[i].readout);
        EXPECT_TRUE(after[i].native_shown);
    }
}

// A string missing from the table leaves the toggle's caption empty.
TEST(WindowState, MissingCaptionStringsGiveAnEmptyCaption) {
    for (unsigned missing : {200u, 201u}) {
        UiLanguage language("en_US.UTF-8");
        std::map<unsigned, std::u16string> texts{
            {200, u"Maximize"}, {201, u"Restore"}, {202, u"Exit"}, {203, u"Border Color"}};
        texts[missing] = u"";
        replace_string_block(texts);
        ProgramRun program;
        std::wstring maximised, normal;
        program.then([&](auto&) {
                maximised = item_text(IDC_MAXIMIZE);
                SendMessageW(main_window(), WM_COMMAND, MAKEWPARAM(IDC_MAXIMIZE, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(main_window(), IDC_MAXIMIZE)));
            })
            .then([&](auto& d) {
                normal = item_text(IDC_MAXIMIZE);
                press_escape(d);
            });
        program.run();
        EXPECT_EQ(maximised, missing == 201 ? L"" : L"Restore") << missing;
        EXPECT_EQ(normal, missing == 200 ? L"" : L"Maximize") << missing;
    }
}

// Drags the normal window by (dx, dy) from a press at `from`, one step per movement.
void drag(ProgramRun& program, POINT from, int dx, int dy) {
    program.then([from](auto& d) { d.press(from.x, from.y); })
        .then([from, dx, dy](auto& d) { d.move_pointer(from.x + dx / 2, from.y + dy / 2); })
        .then([from, dx, dy](auto& d) { d.move_pointer(from.x + dx, from.y + dy); })
        .then([from, dx, dy](auto& d) { d.release(from.x + dx, from.y + dy); });
}

void restore(ProgramRun& program) {
    program.then([](auto& d) {
        POINT p = centre_of(IDC_MAXIMIZE);
        d.click(p.x, p.y);
    });
}

struct PressCase {
    const char* where;
    POINT at;
    bool drags;
};

// Statics and the group box let the press through to the dialog, which drags;
// a push button keeps its press (released elsewhere, it does nothing).
TEST(WindowState, PressOnTheSurfaceStaticOrGroupBoxDragsButNotOnAButton) {
    const std::vector<PressCase> cases = {
        {"bare surface", kBareSurface, true},
        {"panel static", {36, 205}, true},
        {"group box", {70, 148}, true},
        {"size readout static", {200, 95}, true},
        {"Maximize button", {0, 0}, false},
    };
    for (const auto& c : cases) {
        ProgramRun program;
        POINT from = c.at;
        restore(program);
        program.then([&](auto&) {
            if (!c.drags) from = centre_of(IDC_MAXIMIZE);
        });
        // The press point is read when its step runs.
        program.then([&](auto& d) { d.press(from.x, from.y); })
            .then([&](auto& d) { d.move_pointer(from.x + 30, from.y + 20); })
            .then([&](auto& d) { d.move_pointer(from.x + 60, from.y + 40); })
            .then([&](auto& d) { d.release(from.x + 60, from.y + 40); });
        Seen after;
        program.then([&](auto& d) {
            after = seen_now();
            press_escape(d);
        });
        program.run();
        RECT expected = c.drags ? RECT{60, 40, 460, 280} : kNormal;
        EXPECT_EQ(describe(after.rect), describe(expected)) << c.where;
        EXPECT_FALSE(after.zoomed) << c.where << ": the press toggled the state";
    }
}

// After a move the Maximize button is the topmost control, and a press where
// it overlaps the panel reaches it.
TEST(WindowState, AfterAMoveTheMaximizeButtonIsTheTopmostControl) {
    ProgramRun program;
    std::vector<int> order_before, order_after;
    auto order = [] {
        std::vector<int> ids;
        for (HWND kid = GetWindow(main_window(), GW_CHILD); kid; kid = GetWindow(kid, GW_HWNDNEXT))
            ids.push_back(GetDlgCtrlID(kid));
        return ids;
    };
    program.then([&](auto&) { order_before = order(); });
    restore(program);
    drag(program, kBareSurface, 40, 25);
    Seen after_click;
    program.then([&](auto&) { order_after = order(); });
    program.then([&](auto& d) {
        POINT p = centre_of(IDC_MAXIMIZE);
        d.click(p.x, p.y);
    });
    program.then([&](auto& d) {
        after_click = seen_now();
        press_escape(d);
    });
    program.run();
    EXPECT_EQ(order_before, (std::vector<int>{1004, 1006, 1000, 1, 1001, 1003, 1002, 1005, 1008}));
    EXPECT_EQ(order_after, (std::vector<int>{1000, 1004, 1006, 1, 1001, 1003, 1002, 1005, 1008}));
    EXPECT_TRUE(after_click.zoomed) << "a click on the Maximize button over the panel did not reach it";
}

// The Maximize button, raised above the panel by a move, still shows: its
// pixels after a drag, and after the refresh that follows, are those it had
// before. The focus is on Exit, so that the button draws the same throughout.
TEST(WindowState, TheMaximizeButtonStillShowsAfterADrag) {
    ProgramRun program;
    auto button_pixels = [] {
        gdi::flush_pending_drawing();
        RECT button{};
        RECT window{};
        GetWindowRect(GetDlgItem(main_window(), IDC_MAXIMIZE), &button);
        GetWindowRect(main_window(), &window);
        const gdi::Surface* surface = ui::top_level_surface(main_window());
        std::vector<std::uint32_t> pixels;
        for (int y = button.top; y < button.bottom; ++y)
            for (int x = button.left; x < button.right; ++x)
                pixels.push_back(surface->at(x - window.left, y - window.top));
        return pixels;
    };
    std::vector<std::uint32_t> before, after_drag, after_refresh;
    restore(program);
    program.then([](auto& d) { d.key(VK_TAB); });
    program.then([&](auto&) { before = button_pixels(); });
    drag(program, kBareSurface, 4, 0);
    program.then([&](auto& d) {
        after_drag = button_pixels();
        d.advance(5000);
    });
    program.then([&](auto& d) {
        after_refresh = button_pixels();
        press_escape(d);
    });
    program.run();
    ASSERT_FALSE(before.empty());
    EXPECT_TRUE(after_drag == before) << "the button's pixels changed with the drag";
    EXPECT_TRUE(after_refresh == before) << "the button's pixels changed with the refresh";
}

// What the desktop says while the window is dragged is not lost: it is
// handled in order, once the drag has let it (a close request ends the
// program when the drag ends; a key let go during it is let go).
TEST(WindowState, EventsDuringADragAreKept) {
    struct Case {
        const char* name;
        std::function<void(display::HeadlessDisplay&)> during;
        bool program_ends;  // after the release, before any further step
        bool iconic_after;
    };
    const std::vector<Case> cases = {
        {"close request", [](auto& d) { d.request_close(d.windows().begin()->first); }, true, false},
        {"minimised by the desktop", [](auto& d) { d.iconify_by_user(d.windows().begin()->first); }, false, true},
        {"Shift let go", [](auto& d) { d.key_up(VK_SHIFT, display::Modifiers{true, false, false}); }, false, false},
    };
    for (const Case& c : cases) {
        ProgramRun program;
        bool outlived = false;
        bool iconic = false;
        bool shift_held = true;
        restore(program);
        program.then([](auto& d) { d.key_down(VK_SHIFT, display::Modifiers{true, false, false}); });
        program.then([](auto& d) { d.press(kBareSurface.x, kBareSurface.y); });
        program.then([](auto& d) { d.move_pointer(kBareSurface.x + 10, kBareSurface.y + 10); });
        program.then([&](auto& d) { c.during(d); });
        program.then([](auto& d) { d.move_pointer(kBareSurface.x + 20, kBareSurface.y + 20); });
        program.then([](auto& d) { d.release(kBareSurface.x + 20, kBareSurface.y + 20); });
        program.then([&](auto& d) {
            outlived = true;
            iconic = IsIconic(main_window()) != FALSE;
            shift_held = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
            press_escape(d);
        });
        program.run();
        EXPECT_EQ(!outlived, c.program_ends) << c.name;
        if (c.program_ends) {
            EXPECT_EQ(program.exit_code, 0) << c.name;
            continue;
        }
        EXPECT_EQ(iconic, c.iconic_after) << c.name;
        if (std::string(c.name) == "Shift let go") {
            EXPECT_FALSE(shift_held) << "Shift stayed held";
        }
    }
}

// Esc during a drag with the mouse puts the window back where the drag began.
TEST(WindowState, EscCancelsADrag) {
    ProgramRun program;
    Seen moved, after;
    bool captured = true;
    restore(program);
    program.then([](auto& d) { d.press(kBareSurface.x, kBareSurface.y); });
    program.then([](auto& d) { d.move_pointer(kBareSurface.x + 30, kBareSurface.y + 20); });
    program.then([&](auto& d) {
        moved = seen_now();
        d.key(VK_ESCAPE);
    });
    program.then([](auto& d) { d.move_pointer(kBareSurface.x + 60, kBareSurface.y + 40); });
    program.then([](auto& d) { d.release(kBareSurface.x + 60, kBareSurface.y + 40); });
    program.then([&](auto& d) {
        after = seen_now();
        captured = GetCapture() != nullptr;
        press_escape(d);
    });
    program.run();
    EXPECT_EQ(describe(moved.rect), describe(RECT{30, 20, 430, 260})) << "the drag did not start";
    EXPECT_EQ(describe(after.rect), describe(kNormal));
    EXPECT_FALSE(after.zoomed);
    EXPECT_FALSE(captured);
}

// The scale grows what the program sizes itself (the restored window) and
// leaves device pixels alone: maximised is the monitor's own pixels, and the
// readout counts device pixels either way.
TEST(WindowState, TheRestoredWindowGrowsWithTheScaleAndTheReadoutStaysInDevicePixels) {
    struct Case {
        double scale;
        RECT restored;
        UINT dpi;
    };
    for (const Case c : {Case{1.0, {0, 0, 400, 240}, 96}, Case{1.5, {0, 0, 600, 360}, 144},
                         Case{2.0, {0, 0, 800, 480}, 192}, Case{1.25, {0, 0, 500, 300}, 120}}) {
        ProgramRun program;
        program.display.set_scale(c.scale);
        Seen maximised, restored;
        UINT dpi = 0;
        program.then([&](auto& d) {
            maximised = seen_now();
            dpi = GetDpiForWindow(main_window());
            d.key(VK_RETURN);
        });
        program.then([&](auto& d) {
            restored = seen_now();
            press_escape(d);
        });
        program.run();
        const std::string label = "scale " + std::to_string(c.scale);
        expect_state(maximised, kScreen, true, L"Restore", label + ", maximised");
        expect_state(restored, c.restored, false, L"Maximize", label + ", restored");
        EXPECT_EQ(dpi, c.dpi) << label;
    }
}

// A screen too small for the scaled panel (960 dpi, or 320 x 200): nothing
// breaks, and the pattern stays exact where it shows.
TEST(WindowState, AScreenTooSmallForThePanelKeepsThePatternExact) {
    struct Case {
        int width, height;
        double scale;
    };
    for (const Case c : {Case{1920, 1080, 10.0}, Case{320, 200, 1.0}, Case{320, 200, 2.0}}) {
        ProgramRun program(c.width, c.height);
        program.display.set_scale(c.scale);
        std::vector<std::string> wrong;
        auto check = [&](const char* when) {
            gdi::flush_pending_drawing();
            RECT r{};
            GetClientRect(main_window(), &r);
            const gdi::Surface* surface = ui::top_level_surface(main_window());
            // Every pixel that no control covers.
            std::vector<RECT> controls;
            for (HWND kid = GetWindow(main_window(), GW_CHILD); kid; kid = GetWindow(kid, GW_HWNDNEXT)) {
                RECT k{};
                GetWindowRect(kid, &k);
                ScreenToClient(main_window(), reinterpret_cast<POINT*>(&k.left));
                ScreenToClient(main_window(), reinterpret_cast<POINT*>(&k.right));
                if (IsWindowVisible(kid)) controls.push_back(k);
            }
            auto covered = [&](int x, int y) {
                return std::any_of(controls.begin(), controls.end(), [&](const RECT& k) {
                    return x >= k.left && x < k.right && y >= k.top && y < k.bottom;
                });
            };
            for (int y = 0; y < r.bottom; ++y)
                for (int x = 0; x < r.right; ++x)
                    if (!covered(x, y) &&
                        (surface->at(x, y) & 0xFFFFFF) != expected_pattern_pixel(r.right, r.bottom, x, y, kRed)) {
                        wrong.push_back(std::string(when) + " at " + std::to_string(x) + "," + std::to_string(y));
                        return;
                    }
        };
        program.then([&](auto& d) {
            check("maximised");
            d.key(VK_RETURN);
        });
        program.then([&](auto& d) {
            check("restored");
            press_escape(d);
        });
        program.run();
        EXPECT_EQ(wrong, std::vector<std::string>{}) << c.width << "x" << c.height << " at " << c.scale;
    }
}

// Where the display moves windows itself (a Wayland compositor), a press on
// the surface hands the drag to it, from the main window; the program no
// longer counts the button as held, as the compositor keeps its release.
// A press hands the window to the display only once the pointer has left the
// drag rectangle (4 x 4 around the press): a click, or the first click of a
// double-click, must not start the display's move, which would take the
// release that follows.
TEST(WindowState, WhereTheDisplayMovesWindowsOnlyARealDragIsHandedToIt) {
    struct Travel {
        const char* what;
        int dx;
        int dy;
        bool moves;
    };
    const std::vector<Travel> travels = {
        {"a click", 0, 0, false},
        {"a jitter inside the drag rectangle", 2, -2, false},
        {"a drag to the right", 3, 0, true},
        {"a drag upwards", 0, -3, true},
    };
    for (const Travel& travel : travels) {
        ProgramRun program;
        program.display.move_windows_itself(true);
        bool left_held = true;
        std::vector<display::NativeWindow> begun;
        display::NativeWindow main_native = 0;
        restore(program);
        program.then([&](auto& d) {
            main_native = d.windows().begin()->first;
            d.press(kBareSurface.x, kBareSurface.y);
        });
        program.then([&](auto& d) { d.move_pointer(kBareSurface.x + travel.dx, kBareSurface.y + travel.dy); });
        program.then([&](auto& d) {
            begun = d.moves_begun();
            if (begun.empty()) d.release(kBareSurface.x + travel.dx, kBareSurface.y + travel.dy);
        });
        program.then([&](auto& d) {
            left_held = (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
            press_escape(d);
        });
        program.run();
        const std::vector<display::NativeWindow> expected =
            travel.moves ? std::vector<display::NativeWindow>{main_native} : std::vector<display::NativeWindow>{};
        EXPECT_EQ(begun, expected) << travel.what;
        EXPECT_FALSE(left_held) << travel.what;
    }
}

// Where the display moves windows, a double-click toggles both ways: its
// first click starts no move that would swallow the second.
TEST(WindowState, WhereTheDisplayMovesWindowsADoubleClickTogglesBothWays) {
    ProgramRun program;
    program.display.move_windows_itself(true);
    Seen restored, maximised;
    auto double_click = [](auto& d) {
        d.click(kBareSurface.x, kBareSurface.y);
        d.click(kBareSurface.x, kBareSurface.y);
    };
    program.then(double_click);
    program.then([&](auto& d) {
        restored = seen_now();
        double_click(d);
    });
    program.then([&](auto& d) {
        maximised = seen_now();
        EXPECT_TRUE(d.moves_begun().empty());
        press_escape(d);
    });
    program.run();
    EXPECT_FALSE(restored.zoomed);
    EXPECT_EQ(describe(restored.rect), describe(kNormal));
    EXPECT_TRUE(maximised.zoomed);
}

// A restore returns to where the window was dragged, not to the origin.
TEST(WindowState, RestoreReturnsToTheDraggedPlacement) {
    ProgramRun program;
    restore(program);
    drag(program, kBareSurface, 120, 90);
    Seen dragged, maximised, restored;
    program.then([&](auto& d) {
        dragged = seen_now();
        POINT p = centre_of(IDC_MAXIMIZE);
        d.click(p.x, p.y);
    });
    program.then([&](auto& d) {
        maximised = seen_now();
        POINT p = centre_of(IDC_MAXIMIZE);
        d.click(p.x, p.y);
    });
    program.then([&](auto& d) {
        restored = seen_now();
        press_escape(d);
    });
    program.run();
    const RECT moved{120, 90, 520, 330};
    expect_state(dragged, moved, false, L"Maximize", "dragged");
    expect_state(maximised, kScreen, true, L"Restore", "maximised");
    expect_state(restored, moved, false, L"Maximize", "restored");
}

const display::Monitor kLeft{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}};
const display::Monitor kRight{{1920, 0, 1280, 1024}, {1920, 0, 1280, 1024}};

// Maximised is the whole monitor that holds most of the window, its panels
// included; a window on no monitor goes to the nearest one.
TEST(WindowState, MaximisesOnTheMonitorThatHoldsMostOfTheWindow) {
    struct Case {
        const char* name;
        RECT normal;
        RECT expected;
    };
    const std::vector<Case> cases = {
        {"left, panel included", {100, 100, 500, 340}, {0, 0, 1920, 1080}},
        {"right", {2000, 100, 2400, 340}, {1920, 0, 3200, 1024}},
        {"mostly right", {1800, 100, 2200, 340}, {1920, 0, 3200, 1024}},
        {"mostly left", {1700, 100, 2100, 340}, {0, 0, 1920, 1080}},
        {"below the right one", {2500, 1500, 2900, 1740}, {1920, 0, 3200, 1024}},
        {"left of everything", {-900, 10, -500, 250}, {0, 0, 1920, 1080}},
    };
    for (const auto& c : cases) {
        ProgramRun program({kLeft, kRight});
        Seen maximised;
        program.then([&](auto& d) {
            SendMessageW(main_window(), WM_SYSCOMMAND, SC_RESTORE, 0);
            const RECT& r = c.normal;
            MoveWindow(main_window(), r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
            SendMessageW(main_window(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
            maximised = seen_now();
            press_escape(d);
        });
        program.run();
        EXPECT_EQ(describe(maximised.rect), describe(c.expected)) << c.name;
    }
}

// A window dragged onto a monitor of another scale is laid out anew there:
// the restored size grows with the scale, the panel's controls with the new
// dialog units, and dragged back it returns to its first size. Maximised it
// is that monitor's device pixels, as the readout says.
TEST(WindowState, DraggedOntoAMonitorOfAnotherScaleItIsLaidOutAnew) {
    const display::Monitor left{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}, 1.0};
    const display::Monitor right{{1920, 0, 1920, 1080}, {1920, 0, 1920, 1080}, 2.0};
    ProgramRun program({left, right});
    RECT button_before{}, button_after{}, button_back{}, picture_after{};
    Seen on_right, maximised_right, back_left;
    UINT dpi_right = 0;
    auto button_rect = [] {
        RECT r{};
        GetClientRect(GetDlgItem(main_window(), IDC_MAXIMIZE), &r);
        return r;
    };
    restore(program);
    program.then([&](auto&) { button_before = button_rect(); });
    // Most of the 400 x 240 window onto the right monitor.
    drag(program, kBareSurface, 1800, 0);
    program.then([&](auto& d) {
        on_right = seen_now();
        button_after = button_rect();
        GetClientRect(GetDlgItem(main_window(), IDC_PANEL_ICON), &picture_after);
        dpi_right = GetDpiForWindow(main_window());
        d.key(VK_RETURN);  // the focused button maximises
    });
    program.then([&](auto& d) {
        maximised_right = seen_now();
        d.key(VK_RETURN);
    });
    drag(program, POINT{1800 + 700, 400}, -1800, 0);
    program.then([&](auto& d) {
        back_left = seen_now();
        button_back = button_rect();
        press_escape(d);
    });
    program.run();
    EXPECT_EQ(dpi_right, 192u);
    expect_state(on_right, RECT{1800, 0, 2600, 480}, false, L"Maximize", "dragged onto the right monitor");
    EXPECT_NEAR(button_after.right, 2 * button_before.right, 4) << "the button was not laid out at the new scale";
    EXPECT_NEAR(button_after.bottom, 2 * button_before.bottom, 4);
    EXPECT_EQ(describe(picture_after), describe(RECT{0, 0, 64, 64})) << "the panel's picture kept its size";
    expect_state(maximised_right, RECT{1920, 0, 3840, 1080}, true, L"Restore", "maximised on the right monitor");
    expect_state(back_left, RECT{0, 0, 400, 240}, false, L"Maximize", "dragged back");
    EXPECT_EQ(button_back.right, button_before.right);
    EXPECT_EQ(button_back.bottom, button_before.bottom);
}

// A display that places windows itself (a compositor) puts the maximised
// window on a monitor of another scale: it fills that monitor, is laid out
// at its scale, and restored it is 400 x 240 grown by that scale.
TEST(WindowState, PutOnAMonitorOfAnotherScaleByTheDisplayItFillsItAndIsLaidOutThere) {
    const display::Monitor left{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}, 1.0};
    const display::Monitor right{{1920, 0, 1920, 1080}, {1920, 0, 1920, 1080}, 2.0};
    ProgramRun program({left, right});
    program.display.set_window_manager(true);
    program.display.move_windows_itself(true);
    Seen moved, restored;
    UINT dpi = 0;
    program.then([](auto& d) { d.place_elsewhere(d.windows().begin()->first, 1920, 0); });
    program.then([&](auto& d) {
        moved = seen_now();
        dpi = GetDpiForWindow(main_window());
        d.key(VK_RETURN);  // the focused button restores
    });
    program.then([&](auto& d) {
        restored = seen_now();
        press_escape(d);
    });
    program.run();
    expect_state(moved, RECT{1920, 0, 3840, 1080}, true, L"Restore", "put on the right monitor");
    EXPECT_EQ(dpi, 192u);
    expect_state(restored, RECT{1920, 0, 2720, 480}, false, L"Maximize", "restored there");
}

// A new monitor layout re-fits the maximised window; a window manager is
// asked for its full-screen state while it is maximised, and only then.
TEST(WindowState, MonitorChangeRefitsAndTheWindowManagerGrantsFullScreen) {
    ProgramRun program({kLeft, kRight});
    program.display.set_window_manager(true);
    Seen refitted, restored;
    bool fullscreen_at_start = false;
    bool fullscreen_after_restore = true;
    program.then([&](auto& d) {
            fullscreen_at_start = d.windows().begin()->second.fullscreen;
            d.change_monitors({{{0, 0, 1280, 720}, {0, 0, 1280, 690}}, kRight});
        })
        .then([&](auto& d) {
            refitted = seen_now();
            POINT p = centre_of(IDC_MAXIMIZE);
            d.click(p.x, p.y);
        })
        .then([&](auto& d) {
            restored = seen_now();
            fullscreen_after_restore = d.windows().begin()->second.fullscreen;
            press_escape(d);
        });
    program.run();
    EXPECT_TRUE(fullscreen_at_start);
    expect_state(refitted, RECT{0, 0, 1280, 720}, true, L"Restore", "after the monitor change");
    expect_state(restored, kNormal, false, L"Maximize", "restored");
    EXPECT_FALSE(fullscreen_after_restore);
}

}  // namespace
}  // namespace velmora::testing
