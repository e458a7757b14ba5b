// The about box with the real program on the headless display:
// the system commands that open it, the entry in the system menu, the box
// itself as the second modal dialog, the ways it closes and what it leaves.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "about_dlg.h"
#include "gdi/dc_target.h"
#include "program_harness.h"
#include "res_strings.h"
#include "resource.h"
#include "ui/menus/menus.h"

namespace velmora::testing {
namespace {

using display::HeadlessDisplay;
using display::Modifiers;
using display::MouseButton;

constexpr Modifiers kAlt{false, false, true};
// The caption is the same under both user interface languages the box test runs in. That test
// spells the text out again in UTF-8 to find the display's record of the box, so the two must be
// changed together.
const std::wstring kTitle = L"バージョン情報 KORAVEL";

// The box is meant to hold no data of its own. A data member added to CAboutDlg would normally
// show here as a larger size, while overridden functions leave the size alone.
static_assert(sizeof(CAboutDlg) == sizeof(CDialog), "CAboutDlg adds nothing to CDialog");

// The top-level windows other than the main dialog and a menu: the about box while it is open.
std::vector<HWND> other_dialogs() {
    std::vector<HWND> found;
    // A menu is known by WS_EX_NOACTIVATE alone, the same mark menu_open looks for. A dialog given
    // that style would drop out of this list and count as an open menu instead.
    for (HWND hwnd : ui::top_level_windows())
        if (hwnd != main_window() && !(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_NOACTIVATE)) found.push_back(hwnd);
    return found;
}
// Null stands for no such dialog and also for more than one, so a handle from here shows that
// exactly one is open.
HWND about_box() {
    auto found = other_dialogs();
    return found.size() == 1 ? found.front() : nullptr;
}
bool menu_open() {
    for (HWND hwnd : ui::top_level_windows())
        if (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_NOACTIVATE) return true;
    return false;
}

// Alt+Space opens the system menu, the about entry's access key chooses it.
void choose_about_entry(HeadlessDisplay& d) {
    // Both keys are handed over in one step. What they bring up is looked at in a later step,
    // after the program has had its turn to handle them.
    d.key(VK_SPACE, kAlt, U' ');
    d.key('A', {}, U'a');
}

// Separators come back as "-", so one list can be compared for texts and layout together. A count
// of 0 or -1 leaves the list empty. The buffer takes 63 characters and the terminator, so a longer
// entry would be compared cut short.
std::vector<std::wstring> menu_texts(HMENU menu) {
    std::vector<std::wstring> texts;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[64] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        texts.push_back((GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) ? L"-" : text);
    }
    return texts;
}

// Everything about the main dialog that the about box must leave as it was.
struct MainState {
    RECT window{};
    bool zoomed = false;
    UINT show_cmd = 0;
    RECT normal{};
    bool enabled = false;
    HWND focus = nullptr;
    HWND active = nullptr;
    struct Control {
        int id;
        std::wstring text;
        RECT rect;
        LONG_PTR style;
        bool operator==(const Control& o) const {
            return id == o.id && text == o.text && rect.left == o.rect.left && rect.top == o.rect.top &&
                   rect.right == o.rect.right && rect.bottom == o.rect.bottom && style == o.style;
        }
    };
    // Since the list is compared element by element, a control that only changed its place in the
    // z-order counts as a difference too.
    std::vector<Control> controls;  // in z-order
    HBRUSH swatch_brush = nullptr;
    std::vector<std::uint32_t> pixels;

    static MainState of_main() {
        // Drawing that is still pending has to be carried out first, or the pixels copied at the
        // end would lack it and two equal states could look different.
        gdi::flush_pending_drawing();
        MainState s;
        HWND dlg = main_window();
        GetWindowRect(dlg, &s.window);
        s.zoomed = IsZoomed(dlg) != FALSE;
        WINDOWPLACEMENT placement{};
        // GetWindowPlacement needs the structure's length filled in before the call.
        placement.length = sizeof placement;
        GetWindowPlacement(dlg, &placement);
        s.show_cmd = placement.showCmd;
        s.normal = placement.rcNormalPosition;
        s.enabled = IsWindowEnabled(dlg) != FALSE;
        s.focus = GetFocus();
        s.active = GetActiveWindow();
        // GW_CHILD gives the topmost child and GW_HWNDNEXT the one below it, which is what puts
        // the list in z-order.
        for (HWND kid = GetWindow(dlg, GW_CHILD); kid; kid = GetWindow(kid, GW_HWNDNEXT)) {
            RECT r{};
            GetWindowRect(kid, &r);
            s.controls.push_back({GetDlgCtrlID(kid), window_text(kid), r, GetWindowLongPtrW(kid, GWL_STYLE)});
        }
        HDC dc = GetDC(dlg);
        // The dialog is asked for the swatch's brush with the message a static control sends
        // before it paints. The handle itself is kept, so a new brush of the same colour would
        // also count as a change.
        s.swatch_brush = reinterpret_cast<HBRUSH>(SendMessageW(dlg, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                               reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDC_SWATCH))));
        ReleaseDC(dlg, dc);
        // The top-level window's surface holds what its children draw as well, so this one copy
        // covers the controls too.
        s.pixels = ui::top_level_surface(dlg)->pixels;
        return s;
    }
};

// The checks are EXPECTs, so one run reports every difference. Controls and pixels go through
// EXPECT_TRUE, which gives a short message where EXPECT_EQ would print the contents of both
// vectors.
void expect_same(const MainState& before, const MainState& after, const std::string& label) {
    EXPECT_EQ(after.window.left, before.window.left) << label;
    EXPECT_EQ(after.window.top, before.window.top) << label;
    EXPECT_EQ(after.window.right, before.window.right) << label;
    EXPECT_EQ(after.window.bottom, before.window.bottom) << label;
    EXPECT_EQ(after.zoomed, before.zoomed) << label;
    EXPECT_EQ(after.show_cmd, before.show_cmd) << label;
    EXPECT_EQ(after.normal.right, before.normal.right) << label;
    EXPECT_EQ(after.enabled, before.enabled) << label;
    EXPECT_EQ(after.focus, before.focus) << label;
    EXPECT_EQ(after.active, before.active) << label;
    EXPECT_TRUE(after.controls == before.controls) << label << ": the controls changed";
    EXPECT_EQ(after.swatch_brush, before.swatch_brush) << label << ": the border colour's brush changed";
    EXPECT_TRUE(after.pixels == before.pixels) << label << ": the main dialog's pixels changed";
}

// ---------------------------------------------------------------- the commands

TEST(AboutBoxCommands, EveryCommandWithTheAboutEntrysHighBitsOpensAFreshAboutBox) {
    ProgramRun program;
    std::vector<HWND> boxes;
    std::vector<std::wstring> titles;
    // The low four bits of a WM_SYSCOMMAND value belong to the system and must be masked off
    // before comparing. 0x001A & 0xFFF0 gives 0x0010, which is IDM_ABOUTBOX, and the same holds
    // for all sixteen values tried here.
    for (UINT id = 0x0010; id <= 0x001F; ++id) {
        // The command is posted because a sent one would not return until the modal box had
        // closed. The id is captured by value, since the loop variable is gone by the time the
        // step runs.
        program.then([id](auto&) { PostMessageW(main_window(), WM_SYSCOMMAND, id, 0); });
        program.then([&](auto& d) {
            // A box that failed to open is recorded as null with an empty title, so the lists keep
            // one entry per command and the checks after the run can name the command that failed.
            HWND box = about_box();
            boxes.push_back(box);
            titles.push_back(box ? window_text(box) : L"");
            d.key(VK_ESCAPE);
        });
    }
    program.then([](auto& d) { press_escape(d); });
    program.run();
    ASSERT_EQ(boxes.size(), 16u);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_NE(boxes[i], nullptr) << "command 0x" << std::hex << 0x10 + i;
        EXPECT_EQ(titles[i], kTitle);
    }
    // The set drops repeated handles, so equal sizes mean that no two boxes had the same one. This
    // also relies on a closed window's handle value not coming back within the sixteen rounds.
    EXPECT_EQ(std::set<HWND>(boxes.begin(), boxes.end()).size(), boxes.size()) << "an about box was used twice";
}

// The platform's own commands go on to default processing unchanged: they
// change the window's state as the platform does and never open the box.
TEST(AboutBoxCommands, PlatformCommandsNeverOpenItAndReachDefaultProcessing) {
    ProgramRun program;
    int made_at_start = 0;
    int made_at_end = -1;
    bool any_box = false;
    bool minimized_after_minimize = false;
    bool zoomed_after_maximize = false;
    bool normal_after_restore = false;
    std::vector<UINT> ids;
    // The range gives 256 command values, from 0xF000 to 0xFFF0 with the low four bits clear.
    // SC_CLOSE is left out because it would end the program before the remaining commands were
    // tried.
    for (UINT id = 0xF000; id <= 0xFFF0; id += 0x10)
        if (id != SC_CLOSE) ids.push_back(id);
    // These have low bits set: 0xF10F masks to 0xF100 and 0xFFFF to 0xFFF0, so none of them may be
    // taken for the about entry.
    for (UINT id : {0xF001u, 0xF00Fu, 0xF10Fu, 0xFFFFu}) ids.push_back(id);
    program.then([&](auto& d) {
        made_at_start = d.windows_created();
        d.advance(1);
    });
    for (UINT id : ids) {
        program.then([id](auto&) { PostMessageW(main_window(), WM_SYSCOMMAND, id, 0); });
        program.then([&, id](auto&) {
            any_box = any_box || !other_dialogs().empty();
            // Each state is read in the step right after its own command. The ids ascend, so
            // SC_MINIMIZE (0xF020) comes first, SC_MAXIMIZE (0xF030) follows it, and SC_RESTORE
            // (0xF120) comes later than both.
            if (id == SC_MINIMIZE) minimized_after_minimize = IsIconic(main_window());
            if (id == SC_MAXIMIZE) zoomed_after_maximize = IsZoomed(main_window());
            if (id == SC_RESTORE) normal_after_restore = !IsZoomed(main_window()) && !IsIconic(main_window());
        });
    }
    // The last, SC_CLOSE, ends the program through default processing.
    program.then([&](auto& d) {
        made_at_end = d.windows_created();
        PostMessageW(main_window(), WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    program.run();
    EXPECT_FALSE(any_box);
    // The count of windows made also catches a box that opened and closed again between two looks,
    // which other_dialogs could not see.
    EXPECT_EQ(made_at_end, made_at_start) << "a window was made for a platform command";
    EXPECT_TRUE(minimized_after_minimize);
    EXPECT_TRUE(zoomed_after_maximize);
    EXPECT_TRUE(normal_after_restore);
}

// ---------------------------------------------------------------- the entry

struct EntryCase {
    const char* lang;
    std::vector<std::wstring> texts;
};

class AboutEntry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(AboutEntry, FollowsThePlatformsEntriesInTheUserInterfaceLanguage) {
    // The language is set before the program is made and, as locals are destroyed in reverse
    // order, is released only after the program has gone.
    UiLanguage language(GetParam().lang);
    ProgramRun program;
    std::vector<std::wstring> texts;
    UINT about_id = 0;
    program.then([&](auto& d) {
        HMENU menu = GetSystemMenu(main_window(), FALSE);
        texts = menu_texts(menu);
        // The about entry is expected at the very end of the menu, so its id is read at the last
        // position. The menu is read inside the step, while the main dialog that owns it still
        // exists.
        about_id = GetMenuItemID(menu, GetMenuItemCount(menu) - 1);
        press_escape(d);
    });
    program.run();
    EXPECT_EQ(texts, GetParam().texts);
    EXPECT_EQ(about_id, static_cast<UINT>(IDM_ABOUTBOX));
}

// The suffix is the first three characters of the locale: "en_", "ja_" and "jav". Two would give
// "ja" twice, and the full name holds a dot and a hyphen, which googletest does not allow in test
// names.
INSTANTIATE_TEST_SUITE_P(
    Languages, AboutEntry,
    ::testing::Values(EntryCase{"en_US.UTF-8",
                                {L"&Restore", L"&Move", L"&Size", L"Mi&nimize", L"Ma&ximize", L"-", L"&Close\tAlt+F4",
                                 L"-", L"About(&A)..."}},
                      EntryCase{"ja_JP.UTF-8",
                                {L"元のサイズに戻す(&R)", L"移動(&M)", L"サイズ変更(&S)", L"最小化(&N)", L"最大化(&X)",
                                 L"-", L"閉じる(&C)\tAlt+F4", L"-", L"Lumivexについて(&A)..."}},
                      // Javanese is not Japanese.
                      EntryCase{"jav_ID.UTF-8",
                                {L"&Restore", L"&Move", L"&Size", L"Mi&nimize", L"Ma&ximize", L"-", L"&Close\tAlt+F4",
                                 L"-", L"About(&A)..."}}),
    [](const auto& param_info) { return std::string(param_info.param.lang).substr(0, 3); });

// The platform holds no menus while it lives.
struct NoMenus {
    // The quota belongs to the platform and not to one program, so the destructor puts the default
    // back even when a test leaves early. Otherwise later tests would run without menus.
    NoMenus() { ui::set_menu_quota(0); }
    ~NoMenus() { ui::set_menu_quota(ui::kDefaultMenuQuota); }
};

// The parameterised tests are registered as Languages/AboutEntry, so this plain TEST can use the
// bare suite name without clashing with their fixture class.
TEST(AboutEntry, NoSystemMenuMeansNoEntryAndNoMenuButTheProgramWorks) {
    // Declared ahead of the program, so the quota is in force when the program starts and stays so
    // until it has been destroyed.
    NoMenus no_menus;
    ProgramRun program;
    // The starting values are the opposite of what is expected: a null menu or a false `opened`
    // can only come from the steps having run.
    HMENU menu = reinterpret_cast<HMENU>(1);
    bool opened = true;
    std::wstring caption;
    program.then([&](auto& d) {
        menu = GetSystemMenu(main_window(), FALSE);
        choose_about_entry(d);
        d.press(100, 100, MouseButton::Right);
        d.release(100, 100, MouseButton::Right);
    });
    program.then([&](auto& d) {
        opened = menu_open() || !other_dialogs().empty();
        // The program starts maximised with the button reading Restore. A press that works brings
        // the window to its normal size and turns the caption into Maximize, which the last step
        // reads.
        const POINT p = centre_of(IDC_MAXIMIZE);
        d.click(p.x, p.y);
    });
    program.then([&](auto& d) {
        caption = item_text(IDC_MAXIMIZE);
        press_escape(d);
    });
    program.run();
    EXPECT_EQ(menu, nullptr);
    EXPECT_FALSE(opened);
    EXPECT_EQ(caption, L"Maximize") << "the program stopped working without a system menu";
}

TEST(AboutEntry, NoStringMeansNoEntryNotEvenTheSeparator) {
    UiLanguage language("en_US.UTF-8");
    ProgramRun program;
    // A string block holds sixteen strings, and string n lies in block n / 16 + 1. IDS_ABOUTBOX is
    // 101, and 101 / 16 + 1 is 7. The other strings, 200 to 203, lie in block 13 and stay
    // available.
    replace_string_block(7, {});
    std::vector<std::wstring> texts;
    bool box = true;
    bool menu_stayed = false;
    program.then([&](auto& d) {
        texts = menu_texts(GetSystemMenu(main_window(), FALSE));
        choose_about_entry(d);
    });
    program.then([&](auto& d) {
        // With no entry to match, the A must leave the menu open, so Escape here closes the menu.
        // Only the step after it looks for a box and ends the program.
        menu_stayed = menu_open();
        d.key(VK_ESCAPE);
    });
    program.then([&](auto& d) {
        box = !other_dialogs().empty();
        press_escape(d);
    });
    program.run();
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"&Restore", L"&Move", L"&Size", L"Mi&nimize", L"Ma&ximize", L"-",
                                                L"&Close\tAlt+F4"}));
    EXPECT_TRUE(menu_stayed) << "A is no access key of the menu without the entry";
    EXPECT_FALSE(box);
}

// ---------------------------------------------------------------- the box

TEST(AboutBox, IsASecondModalDialogWithCaptionCloseBoxAndTheTemplatesControls) {
    for (const char* lang : {"en_US.UTF-8", "ja_JP.UTF-8"}) {
        UiLanguage language(lang);
        ProgramRun program;
        HWND box = nullptr;
        // These start at the values that would fail, so a step that never ran cannot pass for a
        // good result. `kind` likewise stays Normal if no native window with the box's title is
        // found.
        bool main_enabled_while_open = true;
        bool main_enabled_after = false;
        HWND active_while_open = nullptr;
        HWND active_after = nullptr;
        HWND owner = nullptr;
        HWND main = nullptr;
        LONG_PTR style = 0;
        std::vector<std::pair<int, std::wstring>> controls;
        bool close_box = false;
        display::WindowKind kind = display::WindowKind::Normal;
        program.then([](auto& d) { choose_about_entry(d); });
        program.then([&](auto& d) {
            box = about_box();
            // An ASSERT inside a step leaves only that lambda. The run goes on, and the checks
            // after it then see the starting values.
            ASSERT_NE(box, nullptr);
            main_enabled_while_open = IsWindowEnabled(main_window());
            active_while_open = GetActiveWindow();
            owner = GetWindow(box, GW_OWNER);
            main = main_window();
            style = GetWindowLongPtrW(box, GWL_STYLE);
            for (HWND kid = GetWindow(box, GW_CHILD); kid; kid = GetWindow(kid, GW_HWNDNEXT))
                controls.emplace_back(GetDlgCtrlID(kid), window_text(kid));
            RECT r{};
            GetWindowRect(box, &r);
            // The caption row eight pixels below the top edge is searched from left to right until
            // a point answers HTCLOSE, so the test does not depend on where the frame puts the
            // close box.
            for (int x = r.left; x < r.right && !close_box; ++x)
                close_box = SendMessageW(box, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(r.top + 8))) == HTCLOSE;
            for (const auto& [id, record] : d.windows())
                if (record.title == "バージョン情報 KORAVEL") kind = record.kind;
            d.key(VK_ESCAPE);
        });
        program.then([&](auto& d) {
            main_enabled_after = IsWindowEnabled(main_window());
            active_after = GetActiveWindow();
            press_escape(d);
        });
        program.run();
        EXPECT_FALSE(main_enabled_while_open) << lang;
        EXPECT_EQ(active_while_open, box) << lang;
        EXPECT_EQ(owner, main) << lang << ": the main dialog does not own the about box";
        EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_POPUP),
                  static_cast<LONG_PTR>(WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_POPUP)) << lang;
        EXPECT_TRUE(close_box) << lang;
        EXPECT_EQ(kind, display::WindowKind::Dialog) << lang;
        // This has to be an ASSERT, because the lines below index the vector up to 3. The controls
        // stand in z-order, so their positions are part of what is checked.
        ASSERT_EQ(controls.size(), 4u) << lang;
        EXPECT_EQ(controls[1].second, L"KORAVEL Version 1.0") << lang;
        EXPECT_FALSE(controls[2].second.empty()) << lang << ": no legal notice";
        EXPECT_EQ(controls[2].second.find(L'\n'), std::wstring::npos) << lang << ": the notice is one line";
        EXPECT_EQ(controls[3].first, IDOK);
        EXPECT_EQ(controls[3].second, L"OK");
        EXPECT_TRUE(main_enabled_after) << lang;
        EXPECT_EQ(active_after, main) << lang << ": the main dialog was not activated again";
    }
}

// Where the display shows sizes one to one only in steps (a compositor at 2
// or 1.5), the box grows to the next whole step, and its frame lies on its
// real edges: the last rows and columns of its picture are the frame's, as
// they are where any size is shown.
TEST(AboutBox, GrowsToTheDisplaysSizeStepWithItsFrameOnItsEdges) {
    struct Case {
        double scale;
        int step;
    };
    // Each step is the smallest number of pixels that makes a whole number of units at its scale:
    // 2 pixels are 1 unit at 2.0, and 3 pixels are 2 units at 1.5.
    for (const Case c : {Case{2.0, 2}, Case{1.5, 3}}) {
        SCOPED_TRACE(::testing::Message() << "scale " << c.scale << ", step " << c.step);
        struct Seen {
            int width = 0;
            int height = 0;
            std::vector<std::uint32_t> corner;  // the bottom-right 4 x 4 pixels, row by row
            bool native_matches = false;
        };
        // Runs the whole program once and returns what was seen of the box. The scale is the same
        // in both runs of a case, so the step is the only thing that can make them differ.
        auto open_box = [&](int step) {
            ProgramRun program;
            program.display.set_scale(c.scale);
            program.display.set_size_step(step);
            Seen seen;
            program.then([](auto& d) { choose_about_entry(d); });
            program.then([&](auto& d) {
                HWND box = about_box();
                ASSERT_NE(box, nullptr);
                RECT r{};
                GetWindowRect(box, &r);
                seen.width = r.right - r.left;
                seen.height = r.bottom - r.top;
                for (const auto& [id, record] : d.windows()) {
                    if (record.kind != display::WindowKind::Dialog) continue;
                    seen.native_matches = record.rect.width == seen.width && record.rect.height == seen.height &&
                                          record.shown.width == seen.width && record.shown.height == seen.height;
                    // With a picture of another size the reads below could fall outside it, so the
                    // corner is left empty and the mismatch is reported after the run.
                    if (!seen.native_matches) break;
                    for (int y = seen.height - 4; y < seen.height; ++y)
                        for (int x = seen.width - 4; x < seen.width; ++x) seen.corner.push_back(record.shown.at(x, y));
                }
                d.key(VK_ESCAPE);
            });
            program.then([](auto& d) { press_escape(d); });
            program.run();
            return seen;
        };
        const Seen any_size = open_box(1);
        const Seen stepped = open_box(c.step);
        EXPECT_TRUE(stepped.native_matches) << "the native window or its picture is not the box's size";
        // The size must be the next multiple of the step and no further. A width of 400 stays 400
        // at step 2 and becomes 402 at step 3, which is below the excluded bound of 403.
        EXPECT_EQ(stepped.width % c.step, 0) << stepped.width;
        EXPECT_EQ(stepped.height % c.step, 0) << stepped.height;
        EXPECT_GE(stepped.width, any_size.width);
        EXPECT_LT(stepped.width, any_size.width + c.step);
        EXPECT_GE(stepped.height, any_size.height);
        EXPECT_LT(stepped.height, any_size.height + c.step);
        // Two empty corners would compare equal, so the 4 x 4 pixels must first be known to have
        // been read.
        ASSERT_EQ(any_size.corner.size(), 16u);
        EXPECT_EQ(stepped.corner, any_size.corner);
    }
}

enum class Closing { OkButton, Enter, Escape, CloseBox };

struct ClosingCase {
    // Serves both as the test's name suffix and as the label on each difference expect_same
    // reports.
    const char* name;
    Closing closing;
    // Presses the Maximize button first, which takes the main dialog out of the maximised state it
    // starts in.
    bool restored_first;
};

class AboutBoxClosing : public ::testing::TestWithParam<ClosingCase> {};

// However it closes, the main dialog is exactly as it was: controls, border
// colour, window state, focus and every pixel.
TEST_P(AboutBoxClosing, LeavesTheMainDialogAsItWas) {
    const ClosingCase& c = GetParam();
    ProgramRun program;
    std::optional<MainState> before;
    std::optional<MainState> after;
    bool opened = false;
    bool closed = false;
    if (c.restored_first)
        program.then([](auto& d) {
            const POINT p = centre_of(IDC_MAXIMIZE);
            d.click(p.x, p.y);
        });
    program.then([&](auto& d) {
        // The state is taken before the keys go in, so neither the menu nor the box can have
        // touched it. The press that restores the window was made in an earlier step and is
        // already done.
        before = MainState::of_main();
        choose_about_entry(d);
    });
    program.then([&](auto& d) {
        HWND box = about_box();
        opened = box != nullptr;
        if (!box) return;
        RECT r{};
        switch (c.closing) {
        case Closing::OkButton: {
            GetWindowRect(GetDlgItem(box, IDOK), &r);
            d.click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            break;
        }
        case Closing::Enter: d.key(VK_RETURN); break;
        case Closing::Escape: d.key(VK_ESCAPE); break;
        case Closing::CloseBox: {
            GetWindowRect(box, &r);
            const int y = r.top + 8;
            // Searching from the right edge, the first hit is the close box's rightmost column.
            // The click goes four pixels further left, so that it lands within the box and not on
            // its border.
            for (int x = r.right - 1; x > r.left; --x)
                if (SendMessageW(box, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y))) == HTCLOSE) {
                    d.click(x - 4, y);
                    break;
                }
            break;
        }
        }
    });
    program.then([&](auto& d) {
        closed = other_dialogs().empty();
        after = MainState::of_main();
        press_escape(d);
    });
    program.run();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(closed);
    // The optionals are empty if their steps did not run, so they are tested before being
    // dereferenced.
    ASSERT_TRUE(before && after);
    expect_same(*before, *after, c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Closings, AboutBoxClosing,
    ::testing::Values(ClosingCase{"OkButton", Closing::OkButton, false}, ClosingCase{"Enter", Closing::Enter, false},
                      ClosingCase{"Escape", Closing::Escape, false}, ClosingCase{"CloseBox", Closing::CloseBox, false},
                      ClosingCase{"OkButtonRestored", Closing::OkButton, true},
                      ClosingCase{"CloseBoxRestored", Closing::CloseBox, true}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// While the about box is open the main dialog takes no input, but it is still
// painted and its controls are still refreshed every five seconds.
TEST(AboutBox, MainDialogTakesNoInputButKeepsPaintingAndRefreshing) {
    ProgramRun program;
    std::set<HWND> refreshed;
    int main_presents = 0;
    bool still_maximized = false;
    std::wstring caption;
    HWND box = nullptr;
    bool box_still_open = false;
    bool main_waits_for_paint = true;
    program.then([](auto& d) { choose_about_entry(d); });
    program.then([&](auto& d) {
        box = about_box();
        ASSERT_NE(box, nullptr);
        // Tracing starts only once the box is open, so the painting done while it opened is not
        // counted. The function refers to this test's locals, which is why the next step takes it
        // off again before they go out of scope.
        ui::set_trace([&](const ui::TraceEvent& e) {
            // Only direct children of the main dialog are collected, and in a set, so a control
            // refreshed several times still counts once.
            if (e.kind == ui::TraceEvent::Kind::Invalidate && GetParent(e.window) == main_window())
                refreshed.insert(e.window);
            if (e.kind == ui::TraceEvent::Kind::Present && e.window == main_window()) ++main_presents;
        });
        // Presses and keys meant for the main dialog: the Maximize button, a
        // double-click on the pattern, Space.
        const POINT p = centre_of(IDC_MAXIMIZE);
        d.click(p.x, p.y);
        d.click(20, 20);
        d.click(20, 20);
        // Makes the main dialog due for painting. The next step then expects that nothing is left
        // to paint and that at least one picture was presented.
        InvalidateRect(main_window(), nullptr, TRUE);
        d.advance(5000);
    });
    program.then([&](auto& d) {
        ui::set_trace(nullptr);
        still_maximized = IsZoomed(main_window()) != FALSE;
        caption = item_text(IDC_MAXIMIZE);
        box_still_open = about_box() == box;
        RECT update{};
        // The FALSE asks for the update rectangle without having the background erased, so the
        // question does not change what it measures.
        main_waits_for_paint = GetUpdateRect(main_window(), &update, FALSE) != FALSE;
        d.key(VK_ESCAPE);
    });
    program.then([](auto& d) { press_escape(d); });
    program.run();
    EXPECT_TRUE(still_maximized) << "the main dialog took a press";
    EXPECT_EQ(caption, L"Restore");
    EXPECT_TRUE(box_still_open);
    EXPECT_FALSE(main_waits_for_paint) << "the main dialog was not painted";
    EXPECT_GE(main_presents, 1);
    EXPECT_EQ(refreshed.size(), 9u) << "the timer did not refresh the nine controls";
}

TEST(AboutBox, ChoosingTheEntryAgainOpensANewAboutBox) {
    ProgramRun program;
    HWND first = nullptr;
    HWND second = nullptr;
    int made_first = 0;
    int made_second = 0;
    program.then([](auto& d) { choose_about_entry(d); });
    program.then([&](auto& d) {
        first = about_box();
        made_first = d.windows_created();
        d.key(VK_ESCAPE);
    });
    program.then([&](auto& d) {
        // The old handle must be dead before the entry is chosen again: the box is destroyed when
        // it closes and not just hidden for another use.
        EXPECT_FALSE(IsWindow(first)) << "the first about box outlived its closing";
        choose_about_entry(d);
    });
    program.then([&](auto& d) {
        second = about_box();
        made_second = d.windows_created();
        d.key(VK_ESCAPE);
    });
    program.then([](auto& d) { press_escape(d); });
    program.run();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_GT(made_second, made_first) << "no new window was made for the second about box";
}

// Without its template the about box cannot be made: DoModal returns -1,
// nothing shows, nothing is reported, the main dialog goes on as before.
TEST(AboutBox, MissingTemplateShowsNothing) {
    // Builds a full copy of the embedded resources without the one template and makes it the
    // module's. Type 5 is RT_DIALOG. Type and number must both match, since a resource of another
    // type may also be numbered 100.
    auto without_template = [] {
        auto file = *res::ResourceFile::parse(res::embedded_resource_image());
        auto& all = file.all();
        std::erase_if(all, [](const res::Resource& r) {
            return r.type == res::ResName::number(5) && r.name == res::ResName::number(IDD_ABOUTBOX);
        });
        ui::set_module_resources(std::move(file));
    };
    {
        // First the dialog class by itself, on a platform with no main dialog, where the return
        // value of DoModal can be read directly.
        HeadlessDisplay display;
        ui::start(display);
        without_template();
        CAboutDlg about;
        EXPECT_EQ(about.DoModal(), -1);
        EXPECT_EQ(display.windows_created(), 0);
        ui::stop();
        // The replaced resources outlast the stopped platform, so they are put back before the
        // real program starts below.
        ui::reset_module_resources();
    }
    ProgramRun program;
    std::optional<MainState> before;
    std::optional<MainState> after;
    int made_before = 0;
    int made_after = -1;
    program.then([&](auto& d) {
        without_template();
        // State and window count are both taken before the keys, so the single window the menu
        // makes is the only growth allowed for.
        before = MainState::of_main();
        made_before = d.windows_created();
        choose_about_entry(d);
    });
    program.then([&](auto& d) {
        after = MainState::of_main();
        made_after = d.windows_created();
        EXPECT_TRUE(other_dialogs().empty());
        press_escape(d);
    });
    program.run();
    EXPECT_EQ(made_after, made_before + 1) << "only the menu's window was made";
    ASSERT_TRUE(before && after);
    expect_same(*before, *after, "missing template");
}

// ---------------------------------------------------------------- placement

// The rule, stated apart from the program: centred over `over` (or on the
// work area when `over` is hidden or minimised), then moved back inside the
// work area, its left and top edges winning.
POINT centred(const RECT& box, const RECT& over, const display::ScreenRect& area) {
    // For a 300 x 200 box over (2500, 900, 2900, 1140) on the second monitor's work area, x is
    // 2700 - 150 = 2550 and y is 1020 - 100 = 920. The lowest y that fits is 1024 - 200 = 824, so
    // the result is (2550, 824).
    const int w = box.right - box.left;
    const int h = box.bottom - box.top;
    int x = (over.left + over.right) / 2 - w / 2;
    int y = (over.top + over.bottom) / 2 - h / 2;
    // The inner min comes first. For a box wider than the area its limit lies left of area.x, and
    // the outer max then brings the box back to the left edge.
    x = std::max(area.x, std::min(x, area.x + area.width - w));
    y = std::max(area.y, std::min(y, area.y + area.height - h));
    return POINT{x, y};
}

RECT rect_of(const display::ScreenRect& r) { return RECT{r.x, r.y, r.x + r.width, r.y + r.height}; }

enum class MainAs { Maximized, RestoredAtOrigin, DraggedToSecondMonitor, MinimizedOnSecondMonitor, Hidden };

struct PlacementCase {
    const char* name;
    MainAs main;
};

class AboutBoxPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(AboutBoxPlacement, CentredOverTheMainDialogInsideItsMonitorsWorkArea) {
    // A panel along the top of the first monitor, one along the left of the second.
    const std::vector<display::Monitor> monitors = {
        display::Monitor{{0, 0, 1920, 1080}, {0, 40, 1920, 1040}},
        display::Monitor{{1920, 0, 1280, 1024}, {1980, 0, 1220, 1024}}};
    ProgramRun program(monitors);
    const MainAs as = GetParam().main;
    RECT box{};
    RECT main_rect{};
    bool main_usable = true;
    // The program starts maximised, so that case needs no preparation. The others first press the
    // button to get a window of normal size.
    if (as != MainAs::Maximized)
        program.then([](auto& d) {
            const POINT p = centre_of(IDC_MAXIMIZE);
            d.click(p.x, p.y);
        });
    // The rectangle runs from y 900 to 1140, past the second monitor's bottom at 1024, so a box
    // centred over it has to be moved up into the work area.
    if (as == MainAs::DraggedToSecondMonitor || as == MainAs::MinimizedOnSecondMonitor)
        program.then([](auto&) { MoveWindow(main_window(), 2500, 900, 400, 240, TRUE); });
    if (as == MainAs::MinimizedOnSecondMonitor)
        program.then([](auto&) { PostMessageW(main_window(), WM_SYSCOMMAND, SC_MINIMIZE, 0); });
    if (as == MainAs::Hidden) program.then([](auto&) { ShowWindow(main_window(), SW_HIDE); });
    program.then([&](auto&) {
        main_usable = IsWindowVisible(main_window()) && !IsIconic(main_window());
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        GetWindowPlacement(main_window(), &placement);
        GetWindowRect(main_window(), &main_rect);
        // While the dialog is minimised its window rectangle does not tell where it belongs, so
        // the restored place is used. It serves only to pick the monitor, since the box is then
        // centred on the work area.
        if (IsIconic(main_window())) main_rect = placement.rcNormalPosition;
        // Posting the command does not depend on the main dialog receiving keys, which a hidden or
        // minimised one could not be counted on to do. The closing step below uses a posted
        // command as well.
        PostMessageW(main_window(), WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
    });
    program.then([&](auto& d) {
        HWND about = about_box();
        ASSERT_NE(about, nullptr);
        GetWindowRect(about, &box);
        d.key(VK_ESCAPE);
    });
    program.then([](auto&) { PostMessageW(main_window(), WM_SYSCOMMAND, SC_CLOSE, 0); });
    program.run();
    // The main dialog's monitor: the one that holds most of it.
    const bool second = main_rect.left >= 1920;
    const display::ScreenRect area = monitors[second ? 1 : 0].work_area;
    const POINT want = centred(box, main_usable ? main_rect : rect_of(area), area);
    EXPECT_EQ(box.left, want.x);
    EXPECT_EQ(box.top, want.y);
    // The expected place is worked out from the box's own rectangle, so its size is checked
    // separately to rule out an empty one.
    EXPECT_GT(box.right - box.left, 0);
}

INSTANTIATE_TEST_SUITE_P(Placements, AboutBoxPlacement,
                         ::testing::Values(PlacementCase{"Maximized", MainAs::Maximized},
                                           PlacementCase{"RestoredAtOriginUnderThePanel", MainAs::RestoredAtOrigin},
                                           PlacementCase{"DraggedToSecondMonitorEdge", MainAs::DraggedToSecondMonitor},
                                           PlacementCase{"MinimizedOnSecondMonitor", MainAs::MinimizedOnSecondMonitor},
                                           PlacementCase{"Hidden", MainAs::Hidden}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace velmora::testing
