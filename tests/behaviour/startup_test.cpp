// The program from start to end on the headless display: what it shows after
// start-up in each language, its periodic refresh, and the ways it ends.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <set>
#include <vector>

#include "program_harness.h"
#include "resource.h"

namespace velmora::testing {
namespace {

struct LanguageCase {
    const char* lang;
    std::wstring restore;
    std::wstring exit;
    std::wstring border_color;
    std::wstring about;
};

class StartupInLanguage : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(StartupInLanguage, ShowsCaptionsReadoutAndPanel) {
    const auto& c = GetParam();
    UiLanguage language(c.lang);
    ProgramRun program;
    bool checked = false;
    program.then([&](auto& d) {
        HWND dlg = main_window();
        ASSERT_NE(dlg, nullptr);
        RECT r{};
        GetWindowRect(dlg, &r);
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.top, 0);
        EXPECT_EQ(r.right, 1920);
        EXPECT_EQ(r.bottom, 1080);
        EXPECT_TRUE(IsWindowVisible(dlg));
        EXPECT_TRUE(IsZoomed(dlg));
        EXPECT_EQ(GetWindowLongPtrW(dlg, GWL_STYLE) & (WS_CAPTION | WS_BORDER | WS_SYSMENU | WS_CLIPCHILDREN), 0);
        EXPECT_EQ(item_text(IDC_MAXIMIZE), c.restore);
        EXPECT_EQ(item_text(IDOK), c.exit);
        EXPECT_EQ(item_text(IDC_BORDER_COLOR), c.border_color);
        EXPECT_EQ(item_text(IDC_SIZE_TEXT), L"Size: X = 1920, Y = 1080");
        EXPECT_EQ(item_text(IDC_INFO_TEXT), L"Lumivex\nBrevimark\nVer 1.0.1");
        // All nine controls, in the template's order: the window has not moved
        // since the Maximize button was bound, so nothing has reordered them.
        std::vector<int> ids;
        for (HWND kid = GetWindow(dlg, GW_CHILD); kid; kid = GetWindow(kid, GW_HWNDNEXT)) ids.push_back(GetDlgCtrlID(kid));
        EXPECT_EQ(ids, (std::vector<int>{1004, 1006, 1000, 1, 1001, 1003, 1002, 1005, 1008}));
        // The system menu ends with a separator and the about entry.
        HMENU menu = GetSystemMenu(dlg, FALSE);
        int items = GetMenuItemCount(menu);
        ASSERT_GE(items, 2);
        EXPECT_EQ(GetMenuState(menu, static_cast<UINT>(items - 2), MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
        EXPECT_EQ(GetMenuItemID(menu, items - 1), static_cast<UINT>(IDM_ABOUTBOX));
        wchar_t entry[64] = {};
        GetMenuStringW(menu, static_cast<UINT>(items - 1), entry, 64, MF_BYPOSITION);
        EXPECT_EQ(std::wstring(entry), c.about);
        // The first control with a tab stop has the focus.
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_MAXIMIZE));
        // The native window sits exactly where the platform put it.
        ASSERT_EQ(d.windows().size(), 1u);
        const auto& native = d.windows().begin()->second;
        EXPECT_TRUE(native.visible);
        EXPECT_EQ(native.rect.width, 1920);
        EXPECT_EQ(native.rect.height, 1080);
        checked = true;
        press_escape(d);
    });
    program.run();
    EXPECT_TRUE(checked);
}

INSTANTIATE_TEST_SUITE_P(Languages, StartupInLanguage,
                         ::testing::Values(LanguageCase{"en_US.UTF-8", L"Restore", L"Exit", L"Border Color", L"About(&A)..."},
                                           LanguageCase{nullptr, L"Restore", L"Exit", L"Border Color", L"About(&A)..."},
                                           LanguageCase{"ja_JP.UTF-8", L"ウィンドウ表示", L"終了", L"外枠の色",
                                                        L"Lumivexについて(&A)..."}),
                         [](const auto& test_case) {
                             // The locale's letters and digits: en_US_UTF_8, ja_JP_UTF_8, or Unset.
                             std::string name = test_case.param.lang ? test_case.param.lang : "Unset";
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST(Startup, TemplateTextOfTheReadoutIsNeverShown) {
    UiLanguage language("ja_JP.UTF-8");
    ProgramRun program;
    std::vector<std::wstring> readouts_when_presented;
    program.display.on_present = [&](display::NativeWindow) {
        readouts_when_presented.push_back(item_text(IDC_SIZE_TEXT));
    };
    program.then([](auto& d) { press_escape(d); });
    program.run();
    ASSERT_FALSE(readouts_when_presented.empty());
    for (const auto& text : readouts_when_presented) EXPECT_EQ(text, L"Size: X = 1920, Y = 1080");
}

// The program takes no arguments: whatever is on its command line, the window
// and its captions are the same, in either language.
TEST(Startup, ArgumentsAndLanguageDoNotChangeTheWindowGeometry) {
    const std::vector<std::vector<std::string>> command_lines = {
        {},
        {"--help"},
        {"-geometry", "10x10+5+5", "/maximize", "--lang=ja", "%s%n", ""},
        {std::string(4096, 'x'), "\xff\xfe"},
    };
    for (const char* lang : {"en_GB.UTF-8", "ja_JP.UTF-8"}) {
        std::wstring plain_caption;
        for (const auto& arguments : command_lines) {
            UiLanguage language(lang);
            ProgramRun program;
            RECT window{};
            RECT client{};
            WINDOWPLACEMENT placement{};
            placement.length = sizeof placement;
            std::wstring caption;
            std::wstring command_line;
            program.then([&](auto& d) {
                GetWindowRect(main_window(), &window);
                GetClientRect(main_window(), &client);
                GetWindowPlacement(main_window(), &placement);
                caption = item_text(IDOK);
                command_line = AfxGetApp()->m_lpCmdLine;
                press_escape(d);
            });
            program.run(arguments);
            std::string label = std::string(lang) + " with " + std::to_string(arguments.size()) + " arguments";
            EXPECT_EQ(command_line.empty(), arguments.empty() || arguments == std::vector<std::string>{""}) << label;
            EXPECT_EQ(window.left, 0) << label;
            EXPECT_EQ(window.top, 0) << label;
            EXPECT_EQ(client.right, 1920) << label;
            EXPECT_EQ(client.bottom, 1080) << label;
            EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED)) << label;
            const RECT& normal = placement.rcNormalPosition;
            EXPECT_EQ((std::vector<LONG>{normal.left, normal.top, normal.right, normal.bottom}),
                      (std::vector<LONG>{0, 0, 400, 240}))
                << label;
            EXPECT_EQ(program.exit_code, 0) << label;
            if (arguments.empty()) plain_caption = caption;
            EXPECT_FALSE(caption.empty()) << label;
            EXPECT_EQ(caption, plain_caption) << label;
        }
    }
}

// Covers every control's rectangle of the surface with one colour, as if
// something had drawn over the panel.
void cover_controls(HWND dlg, std::uint32_t colour) {
    gdi::Surface& surface = *ui::top_level_surface(dlg);
    for (HWND kid = GetWindow(dlg, GW_CHILD); kid; kid = GetWindow(kid, GW_HWNDNEXT)) {
        RECT r{};
        GetWindowRect(kid, &r);
        POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        for (POINT& corner : corners) ScreenToClient(dlg, &corner);
        for (int y = std::max<int>(corners[0].y, 0); y < std::min<int>(corners[1].y, surface.height); ++y)
            for (int x = std::max<int>(corners[0].x, 0); x < std::min<int>(corners[1].x, surface.width); ++x)
                surface.row(y)[x] = colour;
    }
}

// Every 5000 ms the controls draw themselves again, each over the whole of
// its rectangle: whatever covered them is gone and the window shows exactly
// what it showed at start. Before that, or on a timer of another id,
// nothing is drawn again. (Which windows the refresh invalidates, and that
// the dialog's own area is not among them, is the next test's.)
TEST(Refresh, DrawsEveryControlAgainEveryFiveSeconds) {
    constexpr std::uint32_t kCover = 0x123456;
    ProgramRun program;
    HWND dlg = nullptr;
    std::vector<std::uint32_t> at_start;
    std::vector<std::uint32_t> covered;
    std::vector<std::uint32_t> after_4999;
    std::vector<std::uint32_t> after_5000;
    std::vector<std::uint32_t> after_other_timer;
    program
        .then([&](auto& d) {
            dlg = main_window();
            at_start = ui::top_level_surface(dlg)->pixels;
            cover_controls(dlg, kCover);
            covered = ui::top_level_surface(dlg)->pixels;
            d.advance(4999);
        })
        .then([&](auto& d) {
            after_4999 = ui::top_level_surface(dlg)->pixels;
            d.advance(1);
        })
        .then([&](auto&) {
            after_5000 = ui::top_level_surface(dlg)->pixels;
            cover_controls(dlg, kCover);
            // A timer of another id only reaches default processing.
            PostMessageW(dlg, WM_TIMER, 7, 0);
        })
        .then([&](auto& d) {
            after_other_timer = ui::top_level_surface(dlg)->pixels;
            press_escape(d);
        });
    program.run();

    ASSERT_NE(covered, at_start) << "covering the controls changed no pixel";
    EXPECT_TRUE(after_4999 == covered) << "something was drawn again before 5000 ms";
    EXPECT_TRUE(after_5000 == at_start) << "the refresh left pixels of the cover, or drew something else";
    EXPECT_TRUE(after_other_timer == covered) << "a timer of another id drew the controls again";
}

// The refresh repaints the controls but leaves the pattern of the dialog's own
// area alone: neither the dialog nor any part of it is invalidated or painted.
TEST(Refresh, LeavesTheDialogsOwnPixelsAlone) {
    ProgramRun program;
    std::vector<std::uint32_t> before;
    std::vector<std::uint32_t> after;
    struct Traced {
        ui::TraceEvent event;
        HWND parent;
    };
    std::vector<Traced> traced;
    HWND dlg = nullptr;
    program
        .then([&](auto& d) {
            dlg = main_window();
            before = ui::top_level_surface(dlg)->pixels;
            ui::set_trace([&](const ui::TraceEvent& e) { traced.push_back({e, GetParent(e.window)}); });
            d.advance(5000);
        })
        .then([&](auto& d) {
            ui::set_trace(nullptr);
            after = ui::top_level_surface(dlg)->pixels;
            press_escape(d);
        });
    program.run();
    std::set<HWND> invalidated;
    for (const auto& [e, parent] : traced) {
        if (e.kind == ui::TraceEvent::Kind::Present) continue;
        EXPECT_NE(e.window, dlg) << "the dialog itself was invalidated or validated by the refresh";
        if (e.kind != ui::TraceEvent::Kind::Invalidate) continue;
        EXPECT_EQ(parent, dlg) << "something other than a control of the dialog was invalidated";
        invalidated.insert(e.window);
    }
    EXPECT_EQ(invalidated.size(), 9u);
    // The controls drew what they drew before; the pattern around them is as it was.
    EXPECT_EQ(before, after);
}

}  // namespace
}  // namespace velmora::testing
