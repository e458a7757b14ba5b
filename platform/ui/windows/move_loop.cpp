// The move loop of a caption drag: the window follows the pointer until the
// left button is released, while the queue goes on being served.
#include "ui/windows/input_state.h"
#include "ui/windows/message_queue.h"
#include "ui/windows/window_manager.h"

namespace velmora::ui {

void run_move_loop(HWND hwnd, POINT) {
    auto& m = wm();
    Window* w = m.find(hwnd);
    if (!w || w->parent || w->show_state != ShowState::Normal) return;
    // Start from where the pointer really is: synthetic input does not always
    // agree with the position that the press message carried.
    int px = 0;
    int py = 0;
    bool down = false;
    if (!m.display().pointer_state(px, py, down) || !down) return;
    RECT start = w->rect;
    POINT anchor{px, py};
    SetCapture(hwnd);
    SendMessageW(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    constexpr int kPollMs = 10;
    while (IsWindow(hwnd)) {
        // Paint and timer messages go on; pointer input belongs to the drag.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            if (msg.message >= WM_MOUSEMOVE && msg.message <= WM_RBUTTONDBLCLK) continue;
            if (msg.message >= WM_KEYDOWN && msg.message <= WM_SYSCHAR) continue;
            DispatchMessageW(&msg);
        }
        if (m.queue().quit_posted() || !IsWindow(hwnd)) break;
        if (!m.display().pointer_state(px, py, down) || !down) break;
        if ((w = m.find(hwnd)) == nullptr) break;
        int x = start.left + (px - anchor.x);
        int y = start.top + (py - anchor.y);
        if (x != w->rect.left || y != w->rect.top)
            set_window_pos(*w, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        present_changed_surfaces();
        if (auto event = m.display().next_event(kPollMs)) {
            if (event->kind == display::EventKind::Quit) PostQuitMessage(0);
            else if (event->kind == display::EventKind::Exposed) m.top_level_of(*m.find(hwnd))->surface_changed = true;
        }
    }
    m.input().set_key(VK_LBUTTON, false);
    if (IsWindow(hwnd)) {
        ReleaseCapture();
        SendMessageW(hwnd, WM_EXITSIZEMOVE, 0, 0);
    }
}

}  // namespace velmora::ui
