// The platform's message box: a small modal dialog with the text and an OK button.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/template_writer.h"
#include "ui/resources/resources.h"
#include "ui/windows/window_manager.h"

namespace velmora::ui {

namespace {

// Enter or the button arrives as IDOK and Escape or the close box as IDCANCEL, and both end the
// box with IDOK. EndDialog leaves the window standing; the loop in MessageBoxW sees the end
// through dialog_ended and destroys it.
INT_PTR message_box_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
        EndDialog(hwnd, IDOK);
        return TRUE;
    }
    return FALSE;
}

}  // namespace
}  // namespace velmora::ui

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT) {
    using namespace velmora::ui;
    std::wstring body = text ? text : L"";
    int lines = 1 + static_cast<int>(std::count(body.begin(), body.end(), L'\n'));
    int width = 200;
    // Two newlines make 3 lines and a height of 64: the text spans 8 to 38 and the button 44 to
    // 58.
    int height = 34 + 10 * lines;
    TemplateWriter t;
    // The count of 2 must match the item calls that follow. Without WS_VISIBLE the box stays
    // hidden until it has been centred.
    t.header(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 2, width, height, caption ? caption : L"", 9,
             L"MS UI Gothic");
    // SS_NOPREFIX shows an ampersand in the text as it is.
    t.item(WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 10, 8, width - 20, 10 * lines, -1, 0x0082, body);
    t.item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, (width - 50) / 2, height - 20, 50, 14, IDOK, 0x0080,
           L"OK");

    register_block(t.bytes);
    // An owner that was already disabled must stay so afterwards.
    bool enable_owner = owner && IsWindowEnabled(owner);
    if (enable_owner) EnableWindow(owner, FALSE);
    HWND box = CreateDialogIndirectParamW(nullptr, t.bytes.data(), owner, &message_box_proc, 0);
    unregister_block(t.bytes.data());
    if (box) {
        RECT r{};
        GetWindowRect(box, &r);
        int sw = GetSystemMetrics(SM_CXSCREEN);
        int sh = GetSystemMetrics(SM_CYSCREEN);
        SetWindowPos(box, nullptr, (sw - (r.right - r.left)) / 2, (sh - (r.bottom - r.top)) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
        INT_PTR result = 0;
        MSG msg;
        while (IsWindow(box) && !dialog_ended(box, result)) {
            if (!GetMessageW(&msg, nullptr, 0, 0)) {
                // Posts the quit again so that the caller's own message loop ends too.
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            if (!IsDialogMessageW(box, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        DestroyWindow(box);
    }
    if (enable_owner) EnableWindow(owner, TRUE);
    if (owner && IsWindow(owner)) SetActiveWindow(owner);
    return IDOK;
}
