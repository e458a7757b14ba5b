// The move loops: in a caption drag the window follows the pointer until the
// left button is released; in a keyboard move (the system menu's Move) the
// arrow keys move it until Enter leaves it or Esc puts it back. Either way
// the queue goes on being served.
#include <algorithm>
#include <cstdlib>

#include "ui/windows/input_state.h"
#include "ui/windows/message_queue.h"
#include "ui/windows/window_manager.h"

namespace velmora::ui {

namespace {

bool is_pointer_input(UINT message) {
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONUP);
}

// Where the pointer is and whether the left button is held: read afresh
// where the display can tell, else as the last input showed.
bool pointer_now(POINT& at, bool& down) {
    auto& m = wm();
    int x = 0;
    int y = 0;
    if (m.display().pointer_state(x, y, down)) {
        at = POINT{x, y};
        return true;
    }
    at = m.input().cursor();
    down = m.input().key_down(VK_LBUTTON);
    return false;
}

// A press becomes a drag only once the pointer has left the drag rectangle
// around it, so that a click, or the first click of a double-click, moves
// nothing. Meanwhile the queue is served; a release, or any press, ends the
// wait and is left in the queue for its window. Returns whether it became a drag.
bool wait_for_drag(HWND hwnd, POINT anchor) {
    auto& m = wm();
    const int half_width = std::max(1, GetSystemMetrics(SM_CXDRAG) / 2);
    const int half_height = std::max(1, GetSystemMetrics(SM_CYDRAG) / 2);
    constexpr int kPollMs = 10;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (msg.message == WM_QUIT || (is_pointer_input(msg.message) && msg.message != WM_MOUSEMOVE &&
                                           msg.message != WM_NCMOUSEMOVE))
                return false;
            if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) return false;
            (void)PeekMessageW(&msg, nullptr, msg.message, msg.message, PM_REMOVE);
            if (!is_pointer_input(msg.message)) DispatchMessageW(&msg);
        }
        Window* w = m.find(hwnd);
        if (!w || w->show_state != ShowState::Normal || m.queue().quit_posted()) return false;
        POINT at{};
        bool down = false;
        (void)pointer_now(at, down);
        if (!down) return false;
        if (std::abs(at.x - anchor.x) > half_width || std::abs(at.y - anchor.y) > half_height) return true;
        present_changed_surfaces();
        pump_display(kPollMs);
    }
}

}  // namespace

void run_move_loop(HWND hwnd, POINT) {
    auto& m = wm();
    Window* w = m.find(hwnd);
    if (!w || w->parent || w->show_state != ShowState::Normal) return;
    // Start from where the pointer really is: synthetic input does not always
    // agree with the position that the press message carried.
    POINT anchor{};
    bool down = false;
    (void)pointer_now(anchor, down);
    if (!down || !wait_for_drag(hwnd, anchor)) return;
    if ((w = m.find(hwnd)) == nullptr) return;
    if (!m.display().capabilities().program_places_windows) {
        // Where the display places windows itself, the drag is the display's,
        // and its end is the button's release.
        if (m.display().begin_move(w->native)) m.input().set_key(VK_LBUTTON, false);
        return;
    }
    // The window follows the pointer by its travel from the press, from
    // where it really was then; each place is asked once, and where the
    // desktop puts it is what the window then is.
    const RECT start = w->rect;
    POINT asked{start.left, start.top};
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
        POINT at{};
        if (!pointer_now(at, down) || !down) break;
        const POINT want{start.left + (at.x - anchor.x), start.top + (at.y - anchor.y)};
        if (want.x != asked.x || want.y != asked.y) {
            asked = want;
            set_window_pos(*w, nullptr, want.x, want.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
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
