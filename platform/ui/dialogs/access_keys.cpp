// Access keys in dialogs: Alt with a letter, or the letter alone while the
// focus is on a control that does not take characters, goes to the control
// whose text marks that letter with '&'. A button is pressed; a label hands
// the focus to the control that follows it, as labels name the field after them.
#include <cwctype>
#include <string>

#include "ui/dialogs/dialogs.h"

namespace velmora::ui {

namespace {

std::wstring text_of(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The character after the first lone '&', lower-cased; 0 when there is none.
wchar_t mnemonic_of(const std::wstring& text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != L'&') continue;
        if (text[i + 1] == L'&') {
            ++i;
            continue;
        }
        return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(text[i + 1])));
    }
    return 0;
}

bool usable(HWND hwnd) { return IsWindowVisible(hwnd) && IsWindowEnabled(hwnd); }

void activate(HWND dialog, HWND control) {
    LRESULT code = SendMessageW(control, WM_GETDLGCODE, 0, 0);
    if (code & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
        SendMessageW(control, BM_CLICK, 0, 0);
        return;
    }
    if (code & DLGC_STATIC) {
        // The field a label names is the next usable control after it.
        for (HWND next = GetWindow(control, GW_HWNDNEXT); next; next = GetWindow(next, GW_HWNDNEXT)) {
            if (!usable(next) || (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_STATIC)) continue;
            SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
            return;
        }
        return;
    }
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}

}  // namespace

bool handle_access_key(HWND dialog, const MSG& msg) {
    // The key message says itself whether Alt was down (bit 29): the keyboard
    // may have moved on by the time the message is handled.
    const bool alt_down = (msg.lParam & (LPARAM{1} << 29)) != 0;
    const bool alt = msg.message == WM_SYSKEYDOWN && alt_down;
    const bool plain = msg.message == WM_KEYDOWN && !alt_down && !(GetKeyState(VK_CONTROL) & 0x8000);
    if (!alt && !plain) return false;
    const auto vk = static_cast<UINT>(msg.wParam);
    const bool letter = (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9');
    if (!letter) return false;
    if (plain) {
        HWND focus = GetFocus();
        if (focus && (SendMessageW(focus, WM_GETDLGCODE, msg.wParam, 0) & (DLGC_WANTCHARS | DLGC_WANTALLKEYS))) return false;
    }
    const auto wanted = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(vk)));
    for (HWND kid = GetWindow(dialog, GW_CHILD); kid; kid = GetWindow(kid, GW_HWNDNEXT)) {
        if (!usable(kid) || (GetWindowLongPtrW(kid, GWL_STYLE) & SS_NOPREFIX && (SendMessageW(kid, WM_GETDLGCODE, 0, 0) & DLGC_STATIC)))
            continue;
        if (mnemonic_of(text_of(kid)) != wanted) continue;
        activate(dialog, kid);
        return true;
    }
    return false;
}

}  // namespace velmora::ui
