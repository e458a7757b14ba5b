// The display's word on a top-level window: the place, size and state it
// really has. A window manager may keep it out of a panel, tile it, maximise
// it by itself or refuse a size; the window's rectangle, show state,
// WM_WINDOWPOSCHANGED, WM_SIZE and WM_MOVE follow what it reports, never
// what was asked.
#include "ui/windows/window_manager.h"

namespace velmora::ui {

void follow_reported_geometry(HWND hwnd, const display::Event& report) {
    Window* w = wm().find(hwnd);
    // A minimised window is parked by the platform; it hears of its icon
    // through Iconified and Restored.
    if (!w || w->show_state == ShowState::Minimized || w->destroying) return;
    w->native_state = report.state;
    const ShowState state = report.state == display::WindowState::Normal ? ShowState::Normal : ShowState::Maximized;
    const LONG x = report.has_position ? report.x : w->rect.left;
    const LONG y = report.has_position ? report.y : w->rect.top;
    const RECT r = placed_rect(x, y, report.width, report.height);
    const RECT& now = w->rect;
    if (state == w->show_state && r.left == now.left && r.top == now.top && r.right == now.right &&
        r.bottom == now.bottom)
        return;
    // Where the desktop puts the restored window is its restored place. Any
    // other change keeps the place the toggle returns to: maximised by the
    // desktop, or on the desktop's way to or out of full screen after the
    // program asked for it.
    const RECT restored = w->normal_rect;
    const RECT client_before = wm().client_rect_screen(*w);
    w->show_state = state;
    set_window_pos(*w, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED, &client_before, GeometryFrom::Display);
    if ((w = wm().find(hwnd)) != nullptr && w->asked_maximized) w->normal_rect = restored;
}

}  // namespace velmora::ui
