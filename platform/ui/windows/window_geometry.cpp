// Window rectangles, z-order, visibility and the normal, maximised and minimised states.
#include <algorithm>

#include "ui/windows/non_client.h"
#include "ui/windows/window_manager.h"

namespace velmora::ui {

namespace {

constexpr UINT kNoClientSize = 0x0800;  // the client area kept its size
constexpr UINT kNoClientMove = 0x1000;  // the client area kept its place

// Where a minimised window goes: off every screen, as the platform parks it.
constexpr int kMinimizedX = -32000;
constexpr int kMinimizedY = -32000;
constexpr int kMinimizedWidth = 160;
constexpr int kMinimizedHeight = 28;

bool native_should_show(const Window& w) {
    return (w.style & WS_VISIBLE) && w.show_state != ShowState::Minimized;
}

// The native window goes exactly where the platform put it, as far as the
// display lets it. A maximised window also asks whatever manages window
// states for its full-screen state, so that it neither decorates the window
// nor keeps panels above it; where nothing does, the placement alone does it.
void place_native(WindowManager& m, Window& w) {
    if (!w.native) return;
    RECT r = w.rect;
    bool full_screen = w.show_state == ShowState::Maximized;
    if (w.show_state != ShowState::Minimized) {
        // A restore leaves every state that fills the screen, whichever the
        // desktop added itself, before the restored size is asked; full
        // screen is asked once the window has its monitor's size.
        if (!full_screen && w.native_state != display::WindowState::Normal) {
            (void)m.display().set_fullscreen(w.native, false);
            w.native_state = display::WindowState::Normal;
        }
        m.display().set_geometry(w.native, {r.left, r.top, r.right - r.left, r.bottom - r.top});
        if (full_screen && w.native_state != display::WindowState::FullScreen &&
            m.display().capabilities().manages_window_states && m.display().set_fullscreen(w.native, true))
            w.native_state = display::WindowState::FullScreen;
    }
    // Showing waits for the first complete picture (see present_changed_surfaces); hiding is at once.
    // A minimised window stays with the display, which keeps it as an icon
    // (hiding it would withdraw it from the desktop's task list); the
    // next show gives it back. A hidden one goes, icon and all.
    const bool iconic = w.show_state == ShowState::Minimized && (w.style & WS_VISIBLE);
    if (native_should_show(w)) {
        mark_whole_for_present(w);
    } else if (iconic) {
        w.native_shown = false;
    } else if (w.native_shown || w.show_state == ShowState::Minimized) {
        m.display().set_visible(w.native, false);
        w.native_shown = false;
    }
}

// A restored window whose top-left corner lies under a panel (on its
// monitor, outside the work area) goes to the work area's edge, so that no
// panel hides its frames.
RECT clear_of_panels(const RECT& r) {
    const display::Monitor monitor = monitor_for(r);
    const display::ScreenRect& area = monitor.work_area;
    const display::ScreenRect& bounds = monitor.bounds;
    if (area.width <= 0 || area.height <= 0) return r;
    const LONG dx = r.left < area.x && r.left >= bounds.x ? area.x - r.left : 0;
    const LONG dy = r.top < area.y && r.top >= bounds.y ? area.y - r.top : 0;
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

void reorder(WindowManager& m, Window& w, HWND insert_after) {
    if (!w.parent) return;
    Window* p = m.find(w.parent);
    if (!p) return;
    auto& list = p->children;
    std::erase(list, w.handle);
    w.raised = insert_after == HWND_TOP || insert_after == HWND_TOPMOST || insert_after == HWND_NOTOPMOST;
    if (w.raised) {
        list.insert(list.begin(), w.handle);
    } else if (insert_after == HWND_BOTTOM) {
        list.push_back(w.handle);
    } else {
        auto it = std::find(list.begin(), list.end(), insert_after);
        list.insert(it == list.end() ? list.end() : it + 1, w.handle);
    }
}

}  // namespace

// The monitor that holds most of a rectangle; for a rectangle on no
// monitor, the nearest one.
display::Monitor monitor_for(const RECT& r) {
    auto monitors = wm().display().monitors();
    if (monitors.empty()) return display::Monitor{};
    auto overlap = [&r](const display::ScreenRect& b) {
        long long width = std::max<long long>(0, std::min<long long>(r.right, b.x + static_cast<long long>(b.width)) -
                                                     std::max<long long>(r.left, b.x));
        long long height = std::max<long long>(0, std::min<long long>(r.bottom, b.y + static_cast<long long>(b.height)) -
                                                      std::max<long long>(r.top, b.y));
        return width * height;
    };
    // Distance from the rectangle to the monitor's, squared; 0 when they touch.
    auto distance = [&r](const display::ScreenRect& b) {
        long long dx = std::max<long long>({0, b.x - static_cast<long long>(r.right) + 1,
                                            static_cast<long long>(r.left) - (b.x + static_cast<long long>(b.width)) + 1});
        long long dy = std::max<long long>({0, b.y - static_cast<long long>(r.bottom) + 1,
                                            static_cast<long long>(r.top) - (b.y + static_cast<long long>(b.height)) + 1});
        return dx * dx + dy * dy;
    };
    const display::Monitor* chosen = &monitors.front();
    long long best_overlap = overlap(chosen->bounds);
    long long best_distance = distance(chosen->bounds);
    for (const auto& mon : monitors) {
        long long o = overlap(mon.bounds);
        long long d = distance(mon.bounds);
        if (o > best_overlap || (best_overlap == 0 && o == 0 && d < best_distance)) {
            chosen = &mon;
            best_overlap = o;
            best_distance = d;
        }
    }
    return *chosen;
}

// Maximised is the whole rectangle of the monitor that holds most of the
// window, panels and docks included: a test pattern must reach every pixel.
RECT maximized_rect_for(const Window& w) {
    if (wm().display().monitors().empty()) return w.rect;
    const RECT& r = w.show_state == ShowState::Minimized ? w.normal_rect : w.rect;
    const auto b = monitor_for(r).bounds;
    return RECT{b.x, b.y, b.x + b.width, b.y + b.height};
}

POINT centred_position(HWND window, HWND over, HWND monitor_of) {
    auto& m = wm();
    Window* w = m.find(window);
    if (!w) return POINT{};
    const RECT mine = m.screen_rect(*w);
    const int width = mine.right - mine.left;
    const int height = mine.bottom - mine.top;
    Window* centre_on = over ? m.find(over) : nullptr;
    if (centre_on && (!IsWindowVisible(over) || centre_on->show_state == ShowState::Minimized)) centre_on = nullptr;
    Window* placed = centre_on ? centre_on : (monitor_of ? m.find(monitor_of) : nullptr);
    if (!placed && over) placed = m.find(over);
    // A minimised window belongs to the monitor of the place it is restored to.
    RECT where{0, 0, 1, 1};
    if (placed) where = placed->show_state == ShowState::Minimized ? placed->normal_rect : m.screen_rect(*placed);
    display::ScreenRect area = placed ? monitor_for(where).work_area
                                      : (m.display().monitors().empty() ? display::ScreenRect{}
                                                                        : m.display().monitors().front().work_area);
    RECT centre{area.x, area.y, area.x + area.width, area.y + area.height};
    if (centre_on) centre = m.screen_rect(*centre_on);
    int x = (centre.left + centre.right) / 2 - width / 2;
    int y = (centre.top + centre.bottom) / 2 - height / 2;
    // Moved back inside the work area where it would stick out; the top-left
    // corner wins when the window is larger than the area.
    if (x + width > area.x + area.width) x = area.x + area.width - width;
    if (x < area.x) x = area.x;
    if (y + height > area.y + area.height) y = area.y + area.height - height;
    if (y < area.y) y = area.y;
    return POINT{x, y};
}

// A top-level window the program sizes itself is made a little larger
// where the display shows only some sizes one to one (a compositor at a
// scale): its rectangle is what reaches the screen, pixel for pixel, and it
// paints what was added as it paints the rest (a menu's or a dialog's
// background). Padding the picture in the display instead would show pixels
// that no window owns and take clicks outside the window's rectangle. A
// maximised window is its monitor's size, which the display shows whole, and
// a minimised one is not shown.
RECT rounded_to_size_step(const Window& w, const RECT& r) {
    if (!w.native || w.show_state != ShowState::Normal) return r;
    const int step = wm().display().size_step(w.native);
    if (step <= 1) return r;
    auto up = [step](LONG length) {
        const long long rounded = (static_cast<long long>(length) + step - 1) / step * step;
        return static_cast<LONG>(std::min<long long>(rounded, kMaxCoordinate));
    };
    return RECT{r.left, r.top, r.left + up(r.right - r.left), r.top + up(r.bottom - r.top)};
}

RECT placed_rect(long long x, long long y, long long cx, long long cy) {
    auto clamp = [](long long v, long long lo, long long hi) { return static_cast<LONG>(std::clamp(v, lo, hi)); };
    LONG left = clamp(x, -kMaxCoordinate, kMaxCoordinate);
    LONG top = clamp(y, -kMaxCoordinate, kMaxCoordinate);
    return RECT{left, top, left + clamp(cx, 0, kMaxCoordinate), top + clamp(cy, 0, kMaxCoordinate)};
}

void refit_maximized_windows() {
    auto& m = wm();
    for (HWND hwnd : m.top_level_windows()) {
        Window* w = m.find(hwnd);
        if (!w || w->show_state != ShowState::Maximized) continue;
        RECT r = maximized_rect_for(*w);
        if (r.left == w->rect.left && r.top == w->rect.top && r.right == w->rect.right && r.bottom == w->rect.bottom)
            continue;
        set_window_pos(*w, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    // A monitor's scale may have changed under a window that stayed put.
    for (HWND hwnd : m.top_level_windows()) follow_scale(hwnd);
}

bool set_window_pos(Window& w, HWND insert_after, int x, int y, int cx, int cy, UINT flags,
                    const RECT* client_before, GeometryFrom from) {
    auto& m = wm();
    HWND hwnd = w.handle;
    WINDOWPOS pos{hwnd, insert_after, x, y, cx, cy, flags};
    if (flags & SWP_NOMOVE) {
        pos.x = w.rect.left;
        pos.y = w.rect.top;
    }
    if (flags & SWP_NOSIZE) {
        pos.cx = w.rect.right - w.rect.left;
        pos.cy = w.rect.bottom - w.rect.top;
    }
    SendMessageW(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    Window* again = m.find(hwnd);
    if (!again) return false;
    Window& win = *again;

    RECT old_client = client_before ? *client_before : m.client_rect_screen(win);
    RECT old_rect = win.rect;
    if (!(pos.flags & SWP_NOZORDER)) reorder(m, win, pos.hwndInsertAfter);
    RECT old_normal = win.normal_rect;
    win.rect = placed_rect(pos.x, pos.y, pos.cx, pos.cy);
    if (!win.parent && from == GeometryFrom::Program) win.rect = rounded_to_size_step(win, win.rect);
    if (win.show_state == ShowState::Normal) win.normal_rect = win.rect;

    bool was_visible = (win.style & WS_VISIBLE) != 0;
    if (pos.flags & SWP_SHOWWINDOW) win.style |= WS_VISIBLE;
    if (pos.flags & SWP_HIDEWINDOW) win.style &= ~WS_VISIBLE;
    bool visible = (win.style & WS_VISIBLE) != 0;

    RECT new_client = m.client_rect_screen(win);
    bool client_resized = (new_client.right - new_client.left) != (old_client.right - old_client.left) ||
                          (new_client.bottom - new_client.top) != (old_client.bottom - old_client.top);
    bool client_moved = new_client.left != old_client.left || new_client.top != old_client.top;
    bool window_resized = (win.rect.right - win.rect.left) != (old_rect.right - old_rect.left) ||
                          (win.rect.bottom - win.rect.top) != (old_rect.bottom - old_rect.top);

    if (!win.parent) {
        // A size whose picture cannot be had is refused; the window stays as it was.
        if (window_resized && !resize_surface(win)) {
            win.rect = old_rect;
            win.normal_rect = old_normal;
            (void)resize_surface(win);
            return false;
        }
        if (from == GeometryFrom::Program) place_native(m, win);
        else if (native_should_show(win)) mark_whole_for_present(win);
    }
    // A resized or newly shown window is painted afresh; a hidden child uncovers its parent.
    if (visible && (client_resized || window_resized || !was_visible) && !(pos.flags & SWP_NOREDRAW))
        invalidate(win, nullptr, true);
    if (win.parent && (was_visible != visible || ((client_moved || client_resized) && visible))) {
        if (Window* p = m.find(win.parent)) {
            RECT area = old_rect;
            invalidate(*p, &area, true);
        }
    }

    if (!client_resized) pos.flags |= kNoClientSize;
    if (!client_moved) pos.flags |= kNoClientMove;
    pos.x = win.rect.left;
    pos.y = win.rect.top;
    pos.cx = win.rect.right - win.rect.left;
    pos.cy = win.rect.bottom - win.rect.top;
    SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    if (m.find(hwnd) && !m.find(hwnd)->parent) follow_scale(hwnd);
    return true;
}

// Handles the size and move notifications that default processing of
// WM_WINDOWPOSCHANGED gives.
void notify_pos_changed(HWND hwnd, const WINDOWPOS& pos) {
    auto& m = wm();
    Window* w = m.find(hwnd);
    if (!w) return;
    if (!(pos.flags & kNoClientMove)) {
        RECT cr = m.client_rect_screen(*w);
        POINT origin{cr.left, cr.top};
        if (w->parent) ScreenToClient(w->parent, &origin);
        SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
    }
    if ((w = m.find(hwnd)) == nullptr) return;
    if (!(pos.flags & kNoClientSize)) {
        RECT cr{};
        GetClientRect(hwnd, &cr);
        WPARAM type = w->show_state == ShowState::Maximized   ? SIZE_MAXIMIZED
                      : w->show_state == ShowState::Minimized ? SIZE_MINIMIZED
                                                              : SIZE_RESTORED;
        SendMessageW(hwnd, WM_SIZE, type, MAKELPARAM(static_cast<WORD>(cr.right), static_cast<WORD>(cr.bottom)));
    }
}

// A window given back from its icon becomes the active one again, and its
// focus returns with the activation.
void activate_restored(HWND hwnd) {
    if (!IsWindow(hwnd)) return;
    if (GetActiveWindow() == hwnd) SendMessageW(hwnd, WM_ACTIVATE, WA_ACTIVE, 0);
    else SetActiveWindow(hwnd);
}

void show_state_change(Window& w, int cmd) {
    HWND hwnd = w.handle;
    const bool from_icon = w.show_state == ShowState::Minimized;
    UINT show = (w.style & WS_VISIBLE) ? 0 : SWP_SHOWWINDOW;
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | show;
    switch (cmd) {
    case SW_MAXIMIZE: {
        if (w.show_state == ShowState::Normal) w.normal_rect = w.rect;
        w.show_state = ShowState::Maximized;
        w.asked_maximized = true;
        RECT r = maximized_rect_for(w);
        set_window_pos(w, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, flags);
        if (from_icon) activate_restored(hwnd);
        break;
    }
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE: {
        // Where nothing could give a minimised window back to the user, the
        // platform offers no such state.
        if (w.show_state == ShowState::Minimized) break;
        // The display refuses where it keeps no minimised windows.
        if (w.native && !wm().display().minimise(w.native)) break;
        if (w.show_state == ShowState::Normal) w.normal_rect = w.rect;
        w.restore_maximized = w.show_state == ShowState::Maximized;
        RECT client_before = wm().client_rect_screen(w);
        w.show_state = ShowState::Minimized;
        set_window_pos(w, nullptr, kMinimizedX, kMinimizedY, kMinimizedWidth, kMinimizedHeight, flags, &client_before);
        if (HWND focus = GetFocus(); focus && (focus == hwnd || IsChild(hwnd, focus))) SetFocus(nullptr);
        break;
    }
    default: {  // SW_SHOWNORMAL, SW_RESTORE
        // Restoring a window minimised from the maximised state maximises it again.
        if (cmd == SW_RESTORE && w.show_state == ShowState::Minimized && w.restore_maximized) {
            show_state_change(w, SW_MAXIMIZE);
            break;
        }
        RECT r = clear_of_panels(w.normal_rect);
        w.show_state = ShowState::Normal;
        w.asked_maximized = false;
        set_window_pos(w, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, flags);
        if (from_icon) activate_restored(hwnd);
        break;
    }
    }
}

}  // namespace velmora::ui

using velmora::ui::ShowState;
using velmora::ui::Window;
using velmora::ui::wm;

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    Window* w = wm().find(hwnd);
    if (!w || !rect) return FALSE;
    *rect = wm().screen_rect(*w);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    Window* w = wm().find(hwnd);
    if (!w || !rect) return FALSE;
    RECT r = wm().client_rect_screen(*w);
    *rect = RECT{0, 0, r.right - r.left, r.bottom - r.top};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
    Window* w = wm().find(hwnd);
    if (!w || !point) return FALSE;
    RECT r = wm().client_rect_screen(*w);
    point->x += r.left;
    point->y += r.top;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
    Window* w = wm().find(hwnd);
    if (!w || !point) return FALSE;
    RECT r = wm().client_rect_screen(*w);
    point->x -= r.left;
    point->y -= r.top;
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    Window* w = wm().find(hwnd);
    if (!w) return FALSE;
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW);
    return velmora::ui::set_window_pos(*w, nullptr, x, y, width, height, flags) ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    Window* w = wm().find(hwnd);
    if (!w) return FALSE;
    return velmora::ui::set_window_pos(*w, insertAfter, x, y, cx, cy, flags) ? TRUE : FALSE;
}

BOOL ShowWindow(HWND hwnd, int cmd) {
    Window* w = wm().find(hwnd);
    if (!w) return FALSE;
    BOOL was_visible = (w->style & WS_VISIBLE) != 0;
    switch (cmd) {
    case SW_HIDE:
        if (was_visible) {
            SendMessageW(hwnd, WM_SHOWWINDOW, FALSE, 0);
            if ((w = wm().find(hwnd)) != nullptr)
                velmora::ui::set_window_pos(*w, nullptr, 0, 0, 0, 0,
                                            SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        break;
    case SW_SHOW:
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
        if (!was_visible) {
            SendMessageW(hwnd, WM_SHOWWINDOW, TRUE, 0);
            if ((w = wm().find(hwnd)) != nullptr)
                velmora::ui::set_window_pos(*w, nullptr, 0, 0, 0, 0,
                                            SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        break;
    default:
        if (!was_visible) SendMessageW(hwnd, WM_SHOWWINDOW, TRUE, 0);
        if ((w = wm().find(hwnd)) != nullptr) velmora::ui::show_state_change(*w, cmd);
        break;
    }
    // A top-level window that is shown becomes the active one.
    if ((w = wm().find(hwnd)) != nullptr && !w->parent && (w->style & WS_VISIBLE) && !was_visible &&
        cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWMINNOACTIVE && cmd != SW_HIDE)
        SetActiveWindow(hwnd);
    return was_visible;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
    Window* w = wm().find(hwnd);
    if (!w || !placement) return FALSE;
    placement->flags = 0;
    placement->showCmd = w->show_state == ShowState::Maximized   ? SW_SHOWMAXIMIZED
                         : w->show_state == ShowState::Minimized ? SW_SHOWMINIMIZED
                                                                 : SW_SHOWNORMAL;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    placement->rcNormalPosition = w->show_state == ShowState::Normal ? w->rect : w->normal_rect;
    return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
    Window* w = wm().find(hwnd);
    if (!w || !placement) return FALSE;
    w->normal_rect = placement->rcNormalPosition;
    ShowWindow(hwnd, static_cast<int>(placement->showCmd));
    return TRUE;
}
