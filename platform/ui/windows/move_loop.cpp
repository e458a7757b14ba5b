// The move loops: in a caption drag the window follows the pointer until the
// left button is released; in a keyboard move (the system menu's Move) the
// arrow keys move it until Enter leaves it or Esc puts it back. Either way
// the queue goes on being served.
#include "ui/windows/input_state.h"
#include "ui/windows/message_queue.h"
#include "ui/windows/window_manager.h"

namespace velmora::ui {

namespace {

bool is_pointer_input(UINT message) {
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONUP);
}

}  // namespace

void run_move_loop(HWND hwnd, POINT) {
    auto& m = wm();
    Window* w = m.find(hwnd);
    if (!w || w->parent || w->show_state != ShowState::Normal) return;
    if (!m.display().capabilities().program_places_windows) {
        // Where the display places windows itself, the drag is the display's,
        // and its end is the button's release.
        if (m.display().begin_move(w->native)) m.input().set_key(VK_LBUTTON, false);
        return;
    }
    // Start from where the pointer really is: synthetic input does not always
    // agree with the position that the press message carried.
    int px = 0;
    int py = 0;
    bool down = false;
    if (!m.display().pointer_state(px, py, down) || !down) return;
    const RECT start = w->rect;
    POINT anchor{px, py};
    SetCapture(hwnd);
    SendMessageW(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    constexpr int kPollMs = 10;
    bool put_back = false;
    while (IsWindow(hwnd) && !put_back) {
        // Whatever the display reported is served in order: paint, timers, a
        // close request, minimising. Pointer input belongs to the drag and
        // keys go (their state is kept), but for Esc, which cancels it.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            if (is_pointer_input(msg.message)) continue;
            if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
                if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
                    put_back = true;
                    break;
                }
                continue;
            }
            DispatchMessageW(&msg);
        }
        if (put_back || m.queue().quit_posted() || !IsWindow(hwnd)) break;
        if ((w = m.find(hwnd)) == nullptr || w->show_state != ShowState::Normal) break;
        if (!m.display().pointer_state(px, py, down) || !down) break;
        int x = start.left + (px - anchor.x);
        int y = start.top + (py - anchor.y);
        if (x != w->rect.left || y != w->rect.top)
            set_window_pos(*w, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        present_changed_surfaces();
        pump_display(kPollMs);
    }
    if (!IsWindow(hwnd)) return;
    if (put_back && (w = m.find(hwnd)) != nullptr && w->show_state == ShowState::Normal)
        set_window_pos(*w, nullptr, start.left, start.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!down) m.input().set_key(VK_LBUTTON, false);
    if (GetCapture() == hwnd) ReleaseCapture();
    SendMessageW(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

void run_keyboard_move(HWND hwnd) {
    // Arrows move eight pixels at a time, with Ctrl one pixel.
    constexpr int kStep = 8;
    constexpr int kFineStep = 1;
    auto& m = wm();
    Window* w = m.find(hwnd);
    if (!w || w->parent || w->show_state != ShowState::Normal) return;
    const RECT start = w->rect;
    SetCapture(hwnd);
    SendMessageW(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    bool put_back = false;
    for (bool done = false; !done;) {
        MSG msg;
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (!IsWindow(hwnd)) return;
        const bool key = msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST;
        const bool mouse = (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
                           (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCRBUTTONUP);
        if (key && (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN)) {
            const int step = (GetKeyState(VK_CONTROL) & 0x8000) ? kFineStep : kStep;
            int dx = 0;
            int dy = 0;
            switch (msg.wParam) {
            case VK_LEFT: dx = -step; break;
            case VK_RIGHT: dx = step; break;
            case VK_UP: dy = -step; break;
            case VK_DOWN: dy = step; break;
            case VK_RETURN: done = true; break;
            case VK_ESCAPE: done = put_back = true; break;
            default: break;
            }
            if ((dx || dy) && (w = m.find(hwnd)) != nullptr)
                set_window_pos(*w, nullptr, w->rect.left + dx, w->rect.top + dy, 0, 0,
                               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            continue;
        }
        // A press of a mouse button leaves the window where it is.
        if (msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN || msg.message == WM_NCLBUTTONDOWN ||
            msg.message == WM_NCRBUTTONDOWN)
            done = true;
        if (key || mouse) continue;
        DispatchMessageW(&msg);
        if (!IsWindow(hwnd) || GetCapture() != hwnd) break;
    }
    if (!IsWindow(hwnd)) return;
    if (put_back && (w = m.find(hwnd)) != nullptr)
        set_window_pos(*w, nullptr, start.left, start.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (GetCapture() == hwnd) ReleaseCapture();
    SendMessageW(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace velmora::ui
