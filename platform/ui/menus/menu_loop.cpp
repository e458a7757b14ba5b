// Running a menu: the menu window placed on the monitor, then a modal loop
// that takes the keyboard and the pointer for the menu while every other
// message (painting, timers) goes on being dispatched, as the platform's menu
// loop does. The menu is off the screen, and what it covered shown again,
// before the chosen command is delivered.
#include <algorithm>
#include <cwctype>

#include "ui/menus/menu_parts.h"
#include "ui/menus/menus.h"
#include "ui/windows/window_manager.h"

namespace velmora::ui {

namespace {

// The loop that runs now, for menu_tracking and EndMenu.
struct Tracker {
    HWND window = nullptr;
    bool end_requested = false;
};
Tracker* g_tracker = nullptr;

constexpr LPARAM kPreviouslyDownBit = LPARAM{1} << 30;

bool is_keyboard(UINT msg) { return msg >= WM_KEYFIRST && msg <= WM_KEYLAST; }
bool is_mouse(UINT msg) {
    return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || (msg >= WM_NCMOUSEMOVE && msg <= WM_NCRBUTTONUP);
}

// Where the menu goes: at the point as the alignment flags say, away from the
// rectangle to keep clear, and on the monitor that holds the point. Where
// it would leave the monitor on the right or at the bottom it opens to the
// other side of the point if it fits there, else it is pushed back in.
RECT place(SIZE size, POINT at, UINT flags, const TPMPARAMS* params) {
    int x = at.x;
    int y = at.y;
    if (flags & TPM_RIGHTALIGN) x -= size.cx;
    else if (flags & TPM_CENTERALIGN) x -= size.cx / 2;
    if (flags & TPM_BOTTOMALIGN) y -= size.cy;
    else if (flags & TPM_VCENTERALIGN) y -= size.cy / 2;
    const display::ScreenRect b = monitor_for(RECT{at.x, at.y, at.x + 1, at.y + 1}).bounds;
    const int left = b.x;
    const int top = b.y;
    const int right = b.x + b.width;
    const int bottom = b.y + b.height;
    if (params && params->cbSize >= sizeof(TPMPARAMS)) {
        const RECT& keep = params->rcExclude;
        const bool overlaps = x < keep.right && x + size.cx > keep.left && y < keep.bottom && y + size.cy > keep.top;
        if (overlaps && (flags & TPM_VERTICAL)) y = keep.bottom + size.cy <= bottom ? keep.bottom : keep.top - size.cy;
        else if (overlaps) x = keep.right + size.cx <= right ? keep.right : keep.left - size.cx;
    }
    if (x + size.cx > right) x = at.x - size.cx >= left ? at.x - size.cx : right - size.cx;
    if (x < left) x = left;
    if (y + size.cy > bottom) y = at.y - size.cy >= top ? at.y - size.cy : bottom - size.cy;
    if (y < top) y = top;
    return RECT{x, y, x + size.cx, y + size.cy};
}

// The character after the first lone '&' of a label, lower-cased; 0 for none.
wchar_t access_key_of(const std::wstring& label) {
    for (std::size_t i = 0; i + 1 < label.size(); ++i) {
        if (label[i] != L'&') continue;
        if (label[i + 1] == L'&') {
            ++i;
            continue;
        }
        return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(label[i + 1])));
    }
    return 0;
}

// What the windows under a closed menu show is put on the screen again at
// once (a window still waiting for WM_PAINT follows when it is painted).
void show_again_beneath(const RECT& covered) {
    auto& m = wm();
    for (HWND hwnd : m.top_level_windows()) {
        Window* w = m.find(hwnd);
        if (!w || !(w->style & WS_VISIBLE) || w->show_state == ShowState::Minimized) continue;
        const RECT r = m.screen_rect(*w);
        if (r.left < covered.right && covered.left < r.right && r.top < covered.bottom && covered.top < r.bottom)
            w->surface_changed = true;
    }
    present_changed_surfaces(PresentWhen::PaintedWhole);
}

class MenuLoop {
public:
    MenuLoop(const menu::Request& request, HWND window, menu::View& view)
        : request_(request), window_(window), view_(view) {}

    void run(menu::Choice& choice, Tracker& tracker) {
        if (request_.opened_by == MenuOpenedBy::Keyboard) step(+1);
        SetCapture(window_);
        while (!done_) {
            grab_pointer_once_shown();
            MSG msg;
            if (!GetMessageW(&msg, nullptr, 0, 0)) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            if (!still_running(tracker)) break;
            if (is_keyboard(msg.message)) {
                key(msg);
            } else if (is_mouse(msg.message) && msg.hwnd == window_) {
                mouse(msg);
            } else if (!is_mouse(msg.message)) {
                DispatchMessageW(&msg);
            }
            if (!still_running(tracker) || GetCapture() != window_) break;
        }
        choice.id = choice_.id;
        choice.by_mouse = choice_.by_mouse;
        choice.pointer = choice_.pointer;
        if (IsWindow(window_) && GetCapture() == window_) ReleaseCapture();
        if (grabbed_) wm().display().release_pointer();
    }

private:
    bool still_running(const Tracker& tracker) const {
        return !tracker.end_requested && IsWindow(window_) && IsWindow(request_.owner) && menu::find(request_.menu);
    }

    // The pointer belongs to the menu, wherever it goes, once the menu is on the screen.
    void grab_pointer_once_shown() {
        if (grab_tried_) return;
        Window* w = wm().find(window_);
        if (!w || !w->native_shown) return;
        grab_tried_ = true;
        grabbed_ = static_cast<bool>(wm().display().grab_pointer(w->native));
    }

    const std::vector<menu::Item>& items() const { return menu::find(request_.menu)->items; }

    // Up and Down go round the items, over the separators.
    void step(int direction) {
        const auto& all = items();
        const int count = static_cast<int>(std::min(all.size(), view_.items.size()));
        int index = view_.selected;
        for (int tried = 0; tried < count; ++tried) {
            index = index < 0 ? (direction > 0 ? 0 : count - 1) : (index + direction + count) % count;
            if (!all[static_cast<std::size_t>(index)].separator()) {
                menu::select(window_, view_, index);
                return;
            }
        }
    }

    void select_end(bool last) {
        menu::select(window_, view_, -1);
        step(last ? -1 : +1);
    }

    void choose(int index, bool by_mouse, POINT pointer) {
        choice_.id = items()[static_cast<std::size_t>(index)].id;
        choice_.by_mouse = by_mouse;
        choice_.pointer = pointer;
        done_ = true;
    }

    // An item's access key chooses it when it is the only one with that key;
    // several share it: each press moves the highlight to the next of them.
    // A greyed item is only highlighted.
    void access_key(wchar_t typed) {
        const wchar_t wanted = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(typed)));
        const auto& all = items();
        std::vector<int> matches;
        for (std::size_t i = 0; i < all.size() && i < view_.items.size(); ++i)
            if (!all[i].separator() && access_key_of(all[i].label()) == wanted) matches.push_back(static_cast<int>(i));
        if (matches.empty()) return;
        if (matches.size() == 1) {
            const int only = matches.front();
            menu::select(window_, view_, only);
            if (all[static_cast<std::size_t>(only)].choosable()) choose(only, false, POINT{});
            return;
        }
        auto next = std::upper_bound(matches.begin(), matches.end(), view_.selected);
        menu::select(window_, view_, next == matches.end() ? matches.front() : *next);
    }

    void key(const MSG& msg) {
        if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
            access_key(static_cast<wchar_t>(msg.wParam));
            return;
        }
        if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return;
        switch (msg.wParam) {
        case VK_UP: step(-1); return;
        case VK_DOWN: step(+1); return;
        case VK_HOME: select_end(false); return;
        case VK_END: select_end(true); return;
        case VK_RETURN: {
            // Enter on nothing, or on a greyed item, closes the menu with no command.
            const int index = view_.selected;
            if (index >= 0 && items()[static_cast<std::size_t>(index)].choosable()) choose(index, false, POINT{});
            else done_ = true;
            return;
        }
        case VK_ESCAPE: done_ = true; return;
        case VK_MENU:
        case VK_F10:
            // A fresh press of Alt or F10 leaves the menu, as it leaves menu mode.
            if (!(msg.lParam & kPreviouslyDownBit)) done_ = true;
            return;
        default:
            // Characters come back as WM_CHAR or WM_SYSCHAR, for the access keys.
            TranslateMessage(&msg);
            return;
        }
    }

    // The menu has the mouse captured: every position is in its client coordinates.
    void mouse(const MSG& msg) {
        const POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
        const bool inside = p.x >= 0 && p.y >= 0 && p.x < view_.size.cx && p.y < view_.size.cy;
        const int index = inside ? menu::item_at(view_, p) : -1;
        const bool on_item = index >= 0 && !items()[static_cast<std::size_t>(index)].separator();
        POINT screen = p;
        ClientToScreen(window_, &screen);
        switch (msg.message) {
        case WM_MOUSEMOVE: menu::select(window_, view_, on_item ? index : -1); return;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            // A press elsewhere dismisses the menu and goes no further.
            if (!inside) done_ = true;
            else menu::select(window_, view_, on_item ? index : -1);
            return;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            if (msg.message == WM_RBUTTONUP && !(request_.flags & TPM_RIGHTBUTTON)) return;
            if (on_item && items()[static_cast<std::size_t>(index)].choosable()) choose(index, true, screen);
            return;
        default: return;
        }
    }

    const menu::Request& request_;
    HWND window_;
    menu::View& view_;
    menu::Choice choice_;
    bool done_ = false;
    bool grab_tried_ = false;
    bool grabbed_ = false;
};

}  // namespace

bool menu_tracking() { return g_tracker != nullptr; }

namespace menu {

Choice run(const Request& request) {
    Choice choice;
    Menu* m = find(request.menu);
    if (!m || m->shown_in || g_tracker || !IsWindow(request.owner)) return choice;
    Tracker tracker;
    g_tracker = &tracker;
    struct Untrack {
        ~Untrack() { g_tracker = nullptr; }
    } untrack;

    const bool system = m->system;
    const bool notify = !(request.flags & TPM_NONOTIFY);
    SendMessageW(request.owner, WM_ENTERMENULOOP, system ? FALSE : TRUE, 0);
    if (notify && IsWindow(request.owner)) {
        SendMessageW(request.owner, WM_INITMENU, reinterpret_cast<WPARAM>(request.menu), 0);
        SendMessageW(request.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(request.menu), MAKELPARAM(0, system ? 1 : 0));
    }
    auto leave = [&] {
        if (IsWindow(request.owner)) SendMessageW(request.owner, WM_EXITMENULOOP, system ? FALSE : TRUE, 0);
    };
    m = find(request.menu);
    if (!m || m->items.empty() || !IsWindow(request.owner)) {
        leave();
        return choice;
    }

    View view;
    view.menu = request.menu;
    HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kWindowClass, L"", WS_POPUP,
                                  request.at.x, request.at.y, 1, 1, request.owner, nullptr, nullptr, &view);
    if (!window) {
        leave();
        return choice;
    }
    tracker.window = window;
    m->shown_in = window;
    // The menu takes the scale of the monitor it opens on.
    view.scale = window_scale(window);
    if (HDC dc = GetDC(window)) {
        lay_out(view, dc);
        ReleaseDC(window, dc);
    }
    const RECT where = place(view.size, request.at, request.flags, request.params);
    SetWindowPos(window, HWND_TOPMOST, where.left, where.top, where.right - where.left, where.bottom - where.top,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    fit_items_to_window(view, window);
    choice.shown = true;

    MenuLoop(request, window, view).run(choice, tracker);

    if (Menu* still = find(request.menu)) still->shown_in = nullptr;
    if (IsWindow(window)) {
        RECT covered{};
        GetWindowRect(window, &covered);
        DestroyWindow(window);
        show_again_beneath(covered);
    }
    if (notify && IsWindow(request.owner))
        SendMessageW(request.owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(request.menu), 0);
    leave();
    return choice;
}

}  // namespace menu

}  // namespace velmora::ui

using namespace velmora::ui;

BOOL TrackPopupMenuEx(HMENU handle, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params) {
    const menu::Menu* m = menu::find(handle);
    if (!m) return FALSE;
    const bool system = m->system;
    menu::Request request;
    request.menu = handle;
    request.flags = flags;
    request.at = POINT{x, y};
    request.owner = owner;
    request.params = params;
    const menu::Choice choice = menu::run(request);
    if (!choice.shown) return FALSE;
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(choice.id);
    // The command is posted: it arrives after the menu has gone.
    if (choice.id && IsWindow(owner)) {
        if (system) PostMessageW(owner, WM_SYSCOMMAND, choice.id, 0);
        else PostMessageW(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(choice.id), 0), 0);
    }
    return TRUE;
}

BOOL TrackPopupMenu(HMENU handle, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    return TrackPopupMenuEx(handle, flags, x, y, owner, nullptr);
}

BOOL GetMenuItemRect(HWND, HMENU handle, UINT item, LPRECT rect) {
    const menu::Menu* m = menu::find(handle);
    if (!m || !rect || !m->shown_in) return FALSE;
    const menu::View* view = menu::view_of(m->shown_in);
    if (!view || item >= view->items.size()) return FALSE;
    RECT r = view->items[item];
    POINT origin{0, 0};
    ClientToScreen(m->shown_in, &origin);
    *rect = RECT{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
    return TRUE;
}

BOOL EndMenu() {
    if (!g_tracker) return FALSE;
    g_tracker->end_requested = true;
    // The loop notices at its next message.
    PostMessageW(g_tracker->window, WM_NULL, 0, 0);
    return TRUE;
}
