// The dialog manager's keyboard in a dialog with a focusable control that is
// not a push button: the default-button look and Enter follow the focus to a
// push button and return to the dialog's default button when it leaves them.
#include <gtest/gtest.h>

#include <vector>

#include "ui/dialogs/template_writer.h"
#include "ui/resources/resources.h"
#include "ui_host_window.h"

namespace {

constexpr int kOther = 100;
constexpr int kField = 101;

std::vector<int>* g_commands = nullptr;

INT_PTR recording_dialog_proc(HWND, UINT msg, WPARAM wp, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
        g_commands->push_back(LOWORD(wp));
        return TRUE;
    }
    return FALSE;
}

class DialogKeyboard : public velmora::testing::HostWindowTest {
protected:
    void SetUp() override {
        StartHost({}, 300, 200);
        g_commands = &commands_;
    }
    void TearDown() override {
        g_commands = nullptr;
        HostWindowTest::TearDown();
    }

    // OK (the template's default), Other, and a static that takes the focus by Tab.
    HWND MakeDialog(bool with_default) {
        velmora::ui::TemplateWriter t;
        t.header(WS_POPUP | WS_VISIBLE, 3, 160, 60, L"Keys", 9, L"MS UI Gothic");
        t.item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | (with_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 4, 4, 50, 14,
               IDOK, 0x0080, L"OK");
        t.item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 60, 4, 50, 14, kOther, 0x0080, L"Other");
        t.item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | SS_LEFT, 4, 30, 100, 10, kField, 0x0082, L"Field");
        bytes_ = t.bytes;
        // Templates in memory are read within the bounds they were made known with.
        velmora::ui::register_block(bytes_);
        HWND dialog = CreateDialogIndirectParamW(nullptr, bytes_.data(), host_, &recording_dialog_proc, 0);
        velmora::ui::unregister_block(bytes_.data());
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }

    // Which of the two push buttons shows the default look (0 for neither).
    static int Look(HWND dialog) {
        int found = 0;
        for (int id : {IDOK, kOther})
            if ((GetWindowLongPtrW(GetDlgItem(dialog, id), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
                EXPECT_EQ(found, 0) << "both buttons show the default look";
                found = id;
            }
        return found;
    }

    // Sends a key through the dialog manager, as a dialog's message loop does.
    static void Key(HWND dialog, UINT vk) {
        MSG msg{GetFocus() ? GetFocus() : dialog, WM_KEYDOWN, vk, 1, 0, {}};
        IsDialogMessageW(dialog, &msg);
    }

    std::vector<std::uint8_t> bytes_;
    std::vector<int> commands_;
};

TEST_F(DialogKeyboard, LookAndEnterFollowTheFocusAndReturnToTheDefault) {
    HWND dialog = MakeDialog(true);
    ASSERT_NE(dialog, nullptr);
    struct Step {
        int focus_after_tab;
        int look;
        int enter_presses;
    };
    // The dialog starts on OK; each Tab moves on, Enter is checked at each stop.
    ASSERT_EQ(GetDlgCtrlID(GetFocus()), IDOK);
    EXPECT_EQ(Look(dialog), IDOK);
    for (const Step s : {Step{kOther, kOther, kOther}, Step{kField, IDOK, IDOK}, Step{IDOK, IDOK, IDOK}}) {
        Key(dialog, VK_TAB);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), s.focus_after_tab);
        EXPECT_EQ(Look(dialog), s.look) << "focus on " << s.focus_after_tab;
        commands_.clear();
        Key(dialog, VK_RETURN);
        EXPECT_EQ(commands_, std::vector<int>{s.enter_presses}) << "focus on " << s.focus_after_tab;
    }
}

TEST_F(DialogKeyboard, WithoutADefaultIdEnterOnAnotherControlIsOk) {
    HWND dialog = MakeDialog(false);
    ASSERT_NE(dialog, nullptr);
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, kField)), TRUE);
    ASSERT_EQ(GetDlgCtrlID(GetFocus()), kField);
    EXPECT_EQ(Look(dialog), IDOK);
    Key(dialog, VK_RETURN);
    EXPECT_EQ(commands_, std::vector<int>{IDOK});
    // A default id set later takes the look and Enter while no push button has the focus.
    SendMessageW(dialog, DM_SETDEFID, kOther, 0);
    EXPECT_EQ(Look(dialog), kOther);
    commands_.clear();
    Key(dialog, VK_RETURN);
    EXPECT_EQ(commands_, std::vector<int>{kOther});
}

TEST_F(DialogKeyboard, AClickOnAPushButtonMovesTheLookToIt) {
    HWND dialog = MakeDialog(true);
    ASSERT_NE(dialog, nullptr);
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, kOther), &r);
    MSG down{GetDlgItem(dialog, kOther), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2), 0, {r.left + 2, r.top + 2}};
    IsDialogMessageW(dialog, &down);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), kOther);
    EXPECT_EQ(Look(dialog), kOther);
    MSG up{GetDlgItem(dialog, kOther), WM_LBUTTONUP, 0, MAKELPARAM(2, 2), 0, {r.left + 2, r.top + 2}};
    IsDialogMessageW(dialog, &up);
    EXPECT_EQ(commands_, std::vector<int>{kOther});
}

}  // namespace
