// The system menu: its standard entries in the user-interface language, their
// states by the window's, the ways it opens (Alt+Space at the window's corner;
// a right-click, Shift+F10 or the Menu key at the pointer on a caption-less
// window), the commands it sends, the keyboard move and Minimize; and the
// caption's close box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/menus/menus.h"
#include "ui_language_guard.h"
#include "ui_menu_support.h"

namespace velmora::testing {
namespace {

using display::HeadlessDisplay;
using display::Modifiers;
using display::MouseButton;

// The three flags are positional: shift, control, alt. Swapping two of them still compiles and
// silently sends another key combination.
constexpr Modifiers kAlt{false, false, true};
constexpr Modifiers kShift{true, false, false};
constexpr Modifiers kCtrl{false, true, false};

// Reads the menu by position, because a separator has no identifier of its own to look it up by. A
// separator is written as "-", so one list comparison checks texts, order and grouping together.
// The buffer holds 63 characters and the terminator. For an invalid menu the count is -1, the loop
// never runs and the result is empty.
std::vector<std::wstring> entries_of(HMENU menu) {
    std::vector<std::wstring> texts;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[64] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        texts.push_back((GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) ? L"-" : text);
    }
    return texts;
}

// The index in this list is the entry's position in the menu, and 0 is what GetMenuItemID gives
// for the separator. Tests further down rely on the same positions when they ask for an entry's
// rectangle: 4 is SC_MAXIMIZE and 6 is SC_CLOSE.
const std::vector<UINT> kStandardIds = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0, SC_CLOSE};

struct LanguageCase {
    const char* lang;
    std::vector<std::wstring> texts;
};

class SystemMenuLanguage : public MenuHostTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(SystemMenuLanguage, StandardEntriesInTheUserInterfaceLanguage) {
    // Set before the window and its menu are made, so that the entries are built with this
    // language in force.
    UiLanguage language(GetParam().lang);
    StartMenuHost(0, 200, 100);
    HMENU menu = GetSystemMenu(host_, FALSE);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetSystemMenu(host_, FALSE), menu) << "a window has one system menu";
    EXPECT_EQ(entries_of(menu), GetParam().texts);
    // The text comparison above already requires seven entries, so walking the seven identifiers
    // leaves no extra entry unnoticed.
    for (std::size_t i = 0; i < kStandardIds.size(); ++i)
        EXPECT_EQ(GetMenuItemID(menu, static_cast<int>(i)), kStandardIds[i]) << i;
}

// The suffix of each test is the first two letters of the locale, "en" or "ja", since googletest
// refuses the dot and the hyphen in the full name. A second locale of the same language would need
// a longer suffix to stay unique.
INSTANTIATE_TEST_SUITE_P(
    Languages, SystemMenuLanguage,
    ::testing::Values(LanguageCase{"en_US.UTF-8",
                                   {L"&Restore", L"&Move", L"&Size", L"Mi&nimize", L"Ma&ximize", L"-",
                                    L"&Close\tAlt+F4"}},
                      LanguageCase{"ja_JP.UTF-8",
                                   {L"元のサイズに戻す(&R)", L"移動(&M)", L"サイズ変更(&S)", L"最小化(&N)",
                                    L"最大化(&X)", L"-", L"閉じる(&C)\tAlt+F4"}}),
    [](const auto& param_info) { return std::string(param_info.param.lang).substr(0, 2); });

// Which entries are greyed when the menu opens, by the window's styles and state.
struct StateCase {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    DWORD style;
    int show;  // a ShowWindow command before the menu opens, or -1
    // Compared as an ordered list, so it must follow the order in which the test queries the
    // entries: restore, move, size, minimize, maximize, close.
    std::vector<UINT> greyed;
};

class SystemMenuStates : public MenuHostTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(SystemMenuStates, GreyedAsTheRealPlatformGreysThem) {
    const StateCase& c = GetParam();
    StartMenuHost(c.style, 200, 100);
    if (c.show >= 0) ShowWindow(host_, c.show);
    std::vector<UINT> greyed;
    // Posted rather than sent: the step returns at once, and the menu opens from the message loop.
    // The next step then runs while the menu is on the screen, which is when the greyed states are
    // read.
    display_.then([this](HeadlessDisplay&) { PostMessageW(host_, WM_SYSCOMMAND, SC_KEYMENU, L' '); });
    display_.then([&](HeadlessDisplay& d) {
        EXPECT_NE(MenuWindow(), nullptr);
        HMENU menu = GetSystemMenu(host_, FALSE);
        for (UINT id : {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE})
            if (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) greyed.push_back(id);
        // Ends the menu's own loop, so that the script can finish.
        d.key(VK_ESCAPE);
    });
    RunScript();
    EXPECT_EQ(greyed, c.greyed);
}

constexpr DWORD kAllBoxes = WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// With no styles a normal window keeps only Move and Close: there is no sizing frame, no box for
// Minimize or Maximize, and nothing to restore. Maximizing it swaps Restore and Move, as a
// maximized window can be restored but not moved. When minimized with all boxes, only Size and
// Minimize are greyed. Close stays enabled in all five cases.
INSTANTIATE_TEST_SUITE_P(
    States, SystemMenuStates,
    ::testing::Values(
        StateCase{"PlainPopupNormal", 0, -1, {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE}},
        StateCase{"PlainPopupMaximized", 0, SW_MAXIMIZE, {SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE}},
        StateCase{"AllBoxesNormal", kAllBoxes, -1, {SC_RESTORE}},
        StateCase{"AllBoxesMaximized", kAllBoxes, SW_MAXIMIZE, {SC_MOVE, SC_SIZE, SC_MAXIMIZE}},
        StateCase{"AllBoxesMinimized", kAllBoxes, SW_MINIMIZE, {SC_SIZE, SC_MINIMIZE}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

class SystemMenu : public MenuHostTest {
protected:
    // The system commands that menus sent, without the SC_KEYMENU that opened them.
    std::vector<Command> chosen() const {
        std::vector<Command> result;
        // The low four bits of a WM_SYSCOMMAND identifier are reserved for the system's use, so
        // they are masked off before the comparison.
        for (const Command& c : commands_)
            if (c.message == WM_SYSCOMMAND && (c.id & 0xFFF0) != SC_KEYMENU) result.push_back(c);
        return result;
    }
    static void alt_space(HeadlessDisplay& d) { d.key(VK_SPACE, kAlt, U' '); }
    // Samples one pixel just inside the top left corner of the first entry, away from its text,
    // and compares it with the highlight colour. It means something only while the menu is open,
    // so it is called from within a script step.
    bool first_entry_highlighted() {
        RECT r{};
        GetMenuItemRect(host_, GetSystemMenu(host_, FALSE), 0, &r);
        return MenuPixel(POINT{r.left + 1, r.top + 1}) == SysPixel(COLOR_HIGHLIGHT);
    }
};

TEST_F(SystemMenu, AltSpaceOpensAtTheWindowsTopLeftCornerAndTheAccessKeyChooses) {
    StartMenuHost(0, 200, 100);
    MoveWindow(host_, 120, 70, 200, 100, TRUE);
    // SC_CLOSE is to be recorded here without being carried out. The test that chooses Maximize
    // leaves this flag alone and expects the window to be zoomed.
    pass_system_commands_ = false;
    RECT placed{};
    // Starts at the opposite of the expected value, so a step that stops early or never runs makes
    // the test fail.
    bool lit = false;
    display_.then([](HeadlessDisplay& d) { alt_space(d); });
    display_.then([&](HeadlessDisplay& d) {
        // Inside a lambda a failed ASSERT leaves only this step. The test body goes on after
        // RunScript, so the checks there must cope with values that were never filled in.
        ASSERT_NE(MenuWindow(), nullptr);
        GetWindowRect(MenuWindow(), &placed);
        lit = first_entry_highlighted();
        d.key('C', {}, U'c');
    });
    RunScript();
    EXPECT_EQ(placed.left, 120);
    EXPECT_EQ(placed.top, 70);
    EXPECT_TRUE(lit) << "from the keyboard the first entry is highlighted";
    const auto sent = chosen();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, SC_CLOSE);
    EXPECT_EQ(sent[0].lparam, 0) << "a choice by the keyboard carries no pointer position";
    EXPECT_EQ(sent[0].menus_on_screen, 0) << "the command came while the menu was still there";
    EXPECT_EQ(entered_exited_, (std::vector<UINT>{WM_ENTERMENULOOP, WM_EXITMENULOOP}));
}

// Alt+Space with the focus on a child reaches the child's top-level window.
TEST_F(SystemMenu, AltSpaceOnAChildOpensItsWindowsMenu) {
    StartMenuHost(0, 200, 100);
    HWND child = CreateWindowExW(0, L"Button", L"OK", WS_CHILD | WS_VISIBLE, 10, 10, 60, 20, host_, nullptr, nullptr,
                                 nullptr);
    // Keys go to the window with the focus, so the child gets Alt+Space first.
    SetFocus(child);
    bool opened = false;
    display_.then([](HeadlessDisplay& d) { alt_space(d); });
    display_.then([&](HeadlessDisplay& d) {
        opened = MenuWindow() != nullptr;
        d.key(VK_ESCAPE);
    });
    RunScript();
    EXPECT_TRUE(opened);
    EXPECT_EQ(GetFocus(), child) << "the menu took the focus away";
}

enum class Opening { RightClick, ShiftF10, MenuKey };

class SystemMenuAtPointer : public SystemMenu, public ::testing::WithParamInterface<Opening> {};

TEST_P(SystemMenuAtPointer, OpensAtThePointerOnACaptionlessWindow) {
    StartMenuHost(0, 300, 200);
    pass_system_commands_ = false;
    RECT placed{};
    bool lit = true;
    display_.then([](HeadlessDisplay& d) {
        // The pointer is placed for the keyboard openings too, because they are expected to open
        // the menu at the pointer and not at the window's corner.
        d.move_pointer(150, 60);
        switch (GetParam()) {
        case Opening::RightClick:
            d.press(150, 60, MouseButton::Right);
            d.release(150, 60, MouseButton::Right);
            break;
        case Opening::ShiftF10: d.key(VK_F10, kShift); break;
        case Opening::MenuKey: d.key(VK_APPS); break;
        }
    });
    POINT close_at{};
    display_.then([&](HeadlessDisplay& d) {
        ASSERT_NE(MenuWindow(), nullptr);
        GetWindowRect(MenuWindow(), &placed);
        lit = first_entry_highlighted();
        RECT r{};
        // Position 6 is Close, after the separator at 5. The click goes to the middle of the
        // entry, and the same point is compared with the command's lparam afterwards.
        GetMenuItemRect(host_, GetSystemMenu(host_, FALSE), 6, &r);
        close_at = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        d.move_pointer(close_at.x, close_at.y);
        d.click(close_at.x, close_at.y);
    });
    RunScript();
    EXPECT_EQ(placed.left, 150);
    EXPECT_EQ(placed.top, 60);
    EXPECT_EQ(lit, GetParam() != Opening::RightClick) << "only a keyboard opening highlights the first entry";
    // Each of the three openings has to arrive as exactly one context-menu request.
    EXPECT_EQ(context_menus_, 1);
    const auto sent = chosen();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, SC_CLOSE);
    EXPECT_EQ(GET_X_LPARAM(sent[0].lparam), close_at.x) << "a choice by the mouse carries the pointer's place";
    EXPECT_EQ(GET_Y_LPARAM(sent[0].lparam), close_at.y);
}

INSTANTIATE_TEST_SUITE_P(Openings, SystemMenuAtPointer,
                         ::testing::Values(Opening::RightClick, Opening::ShiftF10, Opening::MenuKey),
                         [](const auto& test_case) {
                             switch (test_case.param) {
                             case Opening::RightClick: return std::string("RightClick");
                             case Opening::ShiftF10: return std::string("ShiftF10");
                             case Opening::MenuKey: return std::string("MenuKey");
                             }
                             return std::string("Unknown");
                         });

TEST_F(SystemMenu, NotOpenedWhereTheWindowHandlesTheContextMenuItself) {
    StartMenuHost(0, 300, 200);
    handle_context_menu_ = true;
    // Starts as true, so the test cannot pass without the second step having looked.
    bool opened = true;
    display_.then([](HeadlessDisplay& d) {
        d.press(150, 60, MouseButton::Right);
        d.release(150, 60, MouseButton::Right);
        d.key(VK_APPS);
    });
    display_.then([&](HeadlessDisplay&) { opened = MenuWindow() != nullptr; });
    RunScript();
    EXPECT_FALSE(opened);
    // One request from the right-click and one from the Menu key.
    EXPECT_EQ(context_menus_, 2);
}

// A captioned window offers its system menu on its caption, not in its client area.
TEST_F(SystemMenu, CaptionedWindowOpensOnItsCaptionOnly) {
    StartMenuHost(WS_CAPTION | WS_SYSMENU, 300, 200, L"Captioned");
    std::vector<bool> opened;
    RECT client{};
    GetClientRect(host_, &client);
    POINT inside{100, 100};
    // The scripted pointer works in screen coordinates, so the client point is converted. The
    // second point, (60, 8), is already a screen position on the caption.
    ClientToScreen(host_, &inside);
    for (POINT at : {inside, POINT{60, 8}}) {
        // Captures the point by value: the steps run in RunScript, after the loop variable is
        // gone.
        display_.then([at](HeadlessDisplay& d) {
            d.press(at.x, at.y, MouseButton::Right);
            d.release(at.x, at.y, MouseButton::Right);
        });
        display_.then([&](HeadlessDisplay& d) {
            opened.push_back(MenuWindow() != nullptr);
            d.key(VK_ESCAPE);
        });
    }
    RunScript();
    EXPECT_EQ(opened, (std::vector<bool>{false, true}));
}

TEST_F(SystemMenu, NoSystemMenuWhenNoMenuCanBeHad) {
    StartMenuHost(0, 200, 100);
    ui::set_menu_quota(0);
    EXPECT_EQ(GetSystemMenu(host_, FALSE), nullptr);
    bool opened = true;
    display_.then([](HeadlessDisplay& d) { alt_space(d); });
    display_.then([&](HeadlessDisplay&) { opened = MenuWindow() != nullptr; });
    RunScript();
    // The quota outlives this test, so it is restored before the result is checked. An ASSERT
    // placed between the two calls could return early and leave later tests without menus.
    ui::set_menu_quota(ui::kDefaultMenuQuota);
    EXPECT_FALSE(opened);
}

// Move: the arrows move the window (eight pixels, one with Ctrl), Enter
// leaves it there, Esc puts it back.
TEST_F(SystemMenu, MoveByTheKeyboard) {
    StartMenuHost(0, 200, 100);
    MoveWindow(host_, 100, 100, 200, 100, TRUE);
    std::vector<POINT> corners;
    // Records the window's corner at four moments: after the arrows, after Enter, during the
    // second move and after Esc. The checks below refer to them by that index.
    auto corner = [&] {
        RECT r{};
        GetWindowRect(host_, &r);
        corners.push_back(POINT{r.left, r.top});
    };
    display_.then([](HeadlessDisplay& d) { alt_space(d); });
    display_.then([](HeadlessDisplay& d) { d.key('M', {}, U'm'); });
    display_.then([](HeadlessDisplay& d) {
        d.key(VK_RIGHT);
        d.key(VK_RIGHT);
        d.key(VK_DOWN);
    });
    // Ctrl on its own step: the key state is read when the key is handled.
    display_.then([](HeadlessDisplay& d) { d.key(VK_LEFT, kCtrl); });
    display_.then([&](HeadlessDisplay& d) {
        corner();
        d.key(VK_RETURN);
    });
    display_.then([&](HeadlessDisplay& d) {
        corner();
        alt_space(d);
    });
    display_.then([](HeadlessDisplay& d) { d.key('M', {}, U'm'); });
    display_.then([](HeadlessDisplay& d) {
        d.key(VK_UP);
        d.key(VK_UP);
    });
    display_.then([&](HeadlessDisplay& d) {
        corner();
        d.key(VK_ESCAPE);
    });
    display_.then([&](HeadlessDisplay&) { corner(); });
    RunScript();
    ASSERT_EQ(corners.size(), 4u);
    // From (100, 100), two steps right give 116 and one step down gives 108. Ctrl+Left then takes
    // back a single pixel, which leaves 115.
    EXPECT_EQ(corners[0].x, 115);
    EXPECT_EQ(corners[0].y, 108);
    EXPECT_EQ(corners[1].x, 115) << "Enter did not leave the window where it was moved";
    EXPECT_EQ(corners[1].y, 108);
    // Two steps up from 108 give 92, which proves that the second move was under way before Esc
    // restored 108.
    EXPECT_EQ(corners[2].y, 92);
    EXPECT_EQ(corners[3].x, 115) << "Esc did not put the window back";
    EXPECT_EQ(corners[3].y, 108);
    EXPECT_EQ(display_.windows().begin()->second.rect.x, 115) << "the native window did not follow";
}

TEST_F(SystemMenu, MinimizeIconifiesThroughTheDisplayWhereTheWindowHasTheBox) {
    // DWORD{0} gives both elements the same type, without which the list's type could not be
    // deduced.
    for (DWORD style : {DWORD{0}, WS_MINIMIZEBOX}) {
        StartMenuHost(style, 200, 100);
        bool still_open = false;
        display_.then([](HeadlessDisplay& d) { alt_space(d); });
        display_.then([](HeadlessDisplay& d) { d.key('N', {}, U'n'); });
        display_.then([&](HeadlessDisplay& d) {
            still_open = MenuWindow() != nullptr;
            // Without the minimize box the access key leaves the menu open, so it has to be closed
            // here for the script to end.
            if (still_open) d.key(VK_ESCAPE);
        });
        RunScript();
        EXPECT_EQ(IsIconic(host_) != FALSE, style != 0) << style;
        EXPECT_EQ(still_open, style == 0) << "a greyed Minimize is only highlighted";
        // Ends the first host before the next round starts another. Googletest calls TearDown once
        // more after the body, so it must bear being repeated.
        TearDown();
    }
}

TEST_F(SystemMenu, ChoosingAnEntryByTheMouseSendsItsCommand) {
    StartMenuHost(WS_MAXIMIZEBOX, 300, 200);
    display_.then([](HeadlessDisplay& d) {
        d.press(20, 20, MouseButton::Right);
        d.release(20, 20, MouseButton::Right);
    });
    display_.then([&](HeadlessDisplay& d) {
        RECT r{};
        // Position 4 is Maximize, enabled here because the window has WS_MAXIMIZEBOX.
        GetMenuItemRect(host_, GetSystemMenu(host_, FALSE), 4, &r);
        d.click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    });
    display_.then([](HeadlessDisplay&) {});
    RunScript();
    const auto sent = chosen();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, SC_MAXIMIZE);
    EXPECT_TRUE(IsZoomed(host_));
}

// The close box at the caption's right end: held, it shows pressed; let go
// over it, it closes the window; let go elsewhere, nothing happens.
TEST_F(SystemMenu, CloseBoxClosesOnlyWhenReleasedOverIt) {
    StartMenuHost(WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 300, 200, L"Captioned");
    pass_system_commands_ = false;
    // Find the close box by hit-testing along the caption.
    RECT window{};
    GetWindowRect(host_, &window);
    POINT box{-1, -1};
    // Scans the top 30 rows from right to left, so the first hit is the box's top right pixel. The
    // break leaves only the inner loop; the outer one stops because box.x is no longer negative.
    for (int y = window.top; y < window.top + 30 && box.x < 0; ++y)
        for (int x = window.right - 1; x > window.left; --x)
            if (SendMessageW(host_, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y))) == HTCLOSE) {
                // Moves three pixels in from the corner, so that the press lands inside the box
                // and not on its edge.
                box = POINT{x - 3, y + 3};
                break;
            }
    ASSERT_GE(box.x, 0) << "no close box";
    EXPECT_GT(box.x, window.right - 30) << "the close box is not at the caption's right end";
    std::uint32_t held = 0;
    std::uint32_t released = 0;
    display_.then([&](HeadlessDisplay& d) { d.press(box.x, box.y); });
    display_.then([&](HeadlessDisplay& d) {
        gdi::flush_pending_drawing();
        // Turns screen coordinates into surface coordinates. Taking off 3 returns to the first row
        // the scan hit, the box's top edge. The pixel is read after pending drawing is flushed and
        // before the pointer leaves the box.
        held = ui::top_level_surface(host_)->at(box.x - window.left, box.y - window.top - 3);
        d.move_pointer(100, 100);
    });
    display_.then([&](HeadlessDisplay& d) { d.release(100, 100); });
    display_.then([&](HeadlessDisplay& d) {
        gdi::flush_pending_drawing();
        // The same pixel as before, now with the button up, so any difference comes from the box's
        // pressed look.
        released = ui::top_level_surface(host_)->at(box.x - window.left, box.y - window.top - 3);
        EXPECT_TRUE(chosen().empty()) << "released elsewhere, the box closed the window";
        d.click(box.x, box.y);
    });
    RunScript();
    EXPECT_NE(held, released) << "the held box did not show pressed";
    const auto sent = chosen();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, SC_CLOSE);
}

}  // namespace
}  // namespace velmora::testing
