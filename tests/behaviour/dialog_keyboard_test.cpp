// The main dialog's keyboard: the focused push button is the default while it
// has the focus, shows the default look, and is what Enter presses.
#include <gtest/gtest.h>

#include <vector>

#include "program_harness.h"
#include "resource.h"

namespace velmora::testing {
namespace {

// Commands the dialog receives from its buttons, swallowed so that pressing
// a button has no effect beyond being seen.
std::vector<int>* g_commands = nullptr;
WNDPROC g_dialog_proc = nullptr;

LRESULT recording_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED && lp) {
        g_commands->push_back(LOWORD(wp));
        return 0;
    }
    return CallWindowProcW(g_dialog_proc, hwnd, msg, wp, lp);
}

int shown_default(HWND dialog) {
    int found = 0;
    for (int id : {IDC_MAXIMIZE, IDOK, IDC_BORDER_COLOR}) {
        auto style = GetWindowLongPtrW(GetDlgItem(dialog, id), GWL_STYLE);
        if ((style & BS_TYPEMASK) != BS_DEFPUSHBUTTON) continue;
        EXPECT_EQ(found, 0) << "two buttons show the default look";
        found = id;
    }
    return found;
}

struct KeyCase {
    const char* name;
    std::vector<std::pair<UINT, bool>> keys;  // key, with Shift
    int focused;                               // the control that has the focus after them
};

TEST(DialogKeyboard, EnterPressesTheFocusedPushButtonWhichShowsTheDefaultLook) {
    const std::vector<KeyCase> cases = {
        {"at start", {}, IDC_MAXIMIZE},
        {"Tab", {{VK_TAB, false}}, IDOK},
        {"Tab Tab", {{VK_TAB, false}, {VK_TAB, false}}, IDC_BORDER_COLOR},
        {"Tab Tab Tab", {{VK_TAB, false}, {VK_TAB, false}, {VK_TAB, false}}, IDC_MAXIMIZE},
        {"Shift+Tab", {{VK_TAB, true}}, IDC_BORDER_COLOR},
        {"Shift+Tab Shift+Tab", {{VK_TAB, true}, {VK_TAB, true}}, IDOK},
    };
    for (const auto& c : cases) {
        std::vector<int> commands;
        g_commands = &commands;
        ProgramRun program;
        int focused = 0;
        int look = 0;
        program
            .then([&](auto& d) {
                g_dialog_proc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
                    main_window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&recording_proc)));
                for (auto [key, shift] : c.keys) d.key(key, display::Modifiers{shift, false, false});
            })
            .then([&](auto& d) {
                focused = GetDlgCtrlID(GetFocus());
                look = shown_default(main_window());
                d.key(VK_RETURN);
            })
            .then([&](auto& d) {
                SetWindowLongPtrW(main_window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_dialog_proc));
                press_escape(d);
            });
        program.run();
        g_commands = nullptr;
        EXPECT_EQ(focused, c.focused) << c.name;
        EXPECT_EQ(look, c.focused) << c.name << ": the default look is not on the focused button";
        EXPECT_EQ(commands, std::vector<int>{c.focused}) << c.name << ": Enter pressed something else";
    }
}

// Without the recording, Enter at start toggles nothing away: the program
// keeps running, and Tab then Enter ends it through Exit.
TEST(DialogKeyboard, EnterAtStartDoesNotEndTheProgram) {
    ProgramRun program;
    bool alive_after_enter = false;
    program.then([](auto& d) { d.key(VK_RETURN); })
        .then([&](auto& d) {
            alive_after_enter = IsWindow(main_window()) != FALSE;
            d.key(VK_TAB);
            d.key(VK_RETURN);
        });
    program.run();
    EXPECT_TRUE(alive_after_enter);
    EXPECT_TRUE(program.display.script_done());
}

// Keys that arrive together are handled as if typed one by one: the Tab moves
// the focus to Exit before the Space behind it is addressed.
TEST(DialogKeyboard, KeysInOneBurstGoToTheFocusOfTheirTurn) {
    ProgramRun program;
    bool outlived = false;
    program.then([](auto& d) {
        d.key(VK_TAB);
        d.key(VK_SPACE);
    });
    program.then([&](auto& d) {
        outlived = true;
        press_escape(d);
    });
    program.run();
    EXPECT_FALSE(outlived) << "Space after Tab did not press Exit";
}

// A modal dialog gives the focus back where it found it: Enter on Border
// Color opens the colour dialog, and after Esc the next Enter opens it again.
TEST(DialogKeyboard, FocusComesBackAfterAModalDialog) {
    ProgramRun program;
    std::vector<int> focus_after;
    int dialogs_open_after_second_enter = 0;
    program.then([](auto& d) {
        d.key(VK_TAB);
        d.key(VK_TAB);
    });
    program.then([](auto& d) { d.key(VK_RETURN); });
    program.then([](auto& d) { press_escape(d); });
    program.then([&](auto& d) {
        focus_after.push_back(GetDlgCtrlID(GetFocus()));
        d.key(VK_RETURN);
    });
    program.then([&](auto& d) {
        dialogs_open_after_second_enter = static_cast<int>(ui::top_level_windows().size()) - 1;
        press_escape(d);
    });
    program.then([](auto& d) { press_escape(d); });
    program.run();
    EXPECT_EQ(focus_after, std::vector<int>{IDC_BORDER_COLOR});
    EXPECT_EQ(dialogs_open_after_second_enter, 1);
}

}  // namespace
}  // namespace velmora::testing
