// Default processing of window messages.
#include <algorithm>
#include <cstring>

#include "gdi/dc_target.h"
#include "gdi/icon_bitmap.h"
#include "gdi/text_encoding.h"
#include "ui/windows/non_client.h"
#include "ui/windows/window_manager.h"

namespace velmora::ui {

namespace {

// A class brush of a small value names a system colour plus one.
constexpr std::uintptr_t kLastSystemColourBrush = 31;
// The bit of a key message's lParam that says Alt was held.
constexpr LPARAM kAltDownBit = LPARAM{1} << 29;
constexpr SHORT kKeyDownBit = static_cast<SHORT>(0x8000);
// System command ids carry the platform's own flags in their low four bits.
constexpr WPARAM kSystemCommandMask = 0xFFF0;

HBRUSH resolve_brush(HBRUSH brush) {
    auto value = reinterpret_cast<std::uintptr_t>(brush);
    if (value > 0 && value <= kLastSystemColourBrush) return GetSysColorBrush(static_cast<int>(value - 1));
    return brush;
}

LRESULT erase_background(HWND hwnd, HDC dc) {
    Window* w = wm().find(hwnd);
    HBRUSH brush = w ? resolve_brush(w->window_class->background) : nullptr;
    if (!brush || !dc) return 0;
    RECT r{};
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, brush);
    return 1;
}

LRESULT default_ctl_color(UINT msg, HDC dc) {
    bool window_like = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(window_like ? COLOR_WINDOW : COLOR_3DFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(window_like ? COLOR_WINDOW : COLOR_3DFACE));
}

LRESULT hit_test(HWND hwnd, LPARAM lp) {
    Window* w = wm().find(hwnd);
    if (!w) return HTNOWHERE;
    POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    RECT client = wm().client_rect_screen(*w);
    if (p.x >= client.left && p.x < client.right && p.y >= client.top && p.y < client.bottom) return HTCLIENT;
    RECT outer = wm().screen_rect(*w);
    if (p.x < outer.left || p.x >= outer.right || p.y < outer.top || p.y >= outer.bottom) return HTNOWHERE;
    if ((w->style & WS_CAPTION) == WS_CAPTION && p.y < client.top) return HTCAPTION;
    return HTBORDER;
}

LRESULT system_command(HWND hwnd, WPARAM wp, LPARAM lp) {
    switch (wp & kSystemCommandMask) {
    case SC_CLOSE: SendMessageW(hwnd, WM_CLOSE, 0, 0); return 0;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); return 0;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
    case SC_MOVE: run_move_loop(hwnd, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}); return 0;
    default: return 0;
    }
}

}  // namespace

LRESULT default_window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto& m = wm();
    Window* w = m.find(hwnd);
    if (!w) return 0;
    if (is_ctl_color_message(msg)) return default_ctl_color(msg, reinterpret_cast<HDC>(wp));
    switch (msg) {
    case WM_NCCREATE: return TRUE;
    case WM_NCHITTEST: return hit_test(hwnd, lp);
    case WM_SETTEXT: {
        auto text = reinterpret_cast<LPCWSTR>(lp);
        w->text = text ? text : L"";
        if (!w->parent && w->native) {
            m.display().set_title(w->native, gdi::utf8_from_wide(w->text));
        }
        if ((w->style & WS_CAPTION) == WS_CAPTION) paint_non_client(hwnd);
        return TRUE;
    }
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<LPWSTR>(lp);
        if (!buffer || wp == 0) return 0;
        std::size_t n = std::min<std::size_t>(w->text.size(), wp - 1);
        std::copy_n(w->text.data(), n, buffer);
        buffer[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_NCPAINT: paint_non_client(hwnd); return 0;
    case WM_ERASEBKGND:
    case WM_ICONERASEBKGND: return erase_background(hwnd, reinterpret_cast<HDC>(wp));
    case WM_WINDOWPOSCHANGED:
        if (lp) notify_pos_changed(hwnd, *reinterpret_cast<const WINDOWPOS*>(lp));
        return 0;
    case WM_GETMINMAXINFO: return 0;
    case WM_SYSCOMMAND: return system_command(hwnd, wp, lp);
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 asks the top-level window to close. (No system menu is shown on
        // screen yet, so Alt+Space does nothing here.)
        if (wp == VK_F4 && (lp & kAltDownBit)) {
            HWND top = m.top_level_of(*w)->handle;
            PostMessageW(top, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_NCLBUTTONDOWN:
        if (wp == HTCAPTION) {
            HWND top = m.top_level_of(*w)->handle;
            SendMessageW(top, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lp);
        }
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wp) != WA_INACTIVE && w->show_state != ShowState::Minimized && !IsChild(hwnd, GetFocus()))
            SetFocus(hwnd);
        return 0;
    case WM_SETICON: {
        HICON& slot = wp == ICON_BIG ? w->icon_big : w->icon_small;
        HICON old = slot;
        slot = reinterpret_cast<HICON>(lp);
        if (!w->parent && w->native) {
            // The window manager shows the icon in its task list, in whichever size it likes best.
            std::vector<display::IconImage> sizes;
            for (HICON icon : {w->icon_big, w->icon_small})
                if (const gdi::IconBitmap* bitmap = icon ? gdi::icon_bitmap(icon) : nullptr)
                    sizes.push_back({bitmap->width, bitmap->height, bitmap->argb});
            m.display().set_icon(w->native, sizes);
        }
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON: return reinterpret_cast<LRESULT>(wp == ICON_BIG ? w->icon_big : w->icon_small);
    case WM_QUERYDRAGICON: return reinterpret_cast<LRESULT>(w->window_class->icon);
    case WM_HELP:
        // Help requests climb to the top-level window.
        if (w->parent) return SendMessageW(w->parent, WM_HELP, wp, lp);
        return 0;
    case WM_KEYDOWN:
        if (wp == VK_F1 && !(GetKeyState(VK_SHIFT) & kKeyDownBit) && !(GetKeyState(VK_CONTROL) & kKeyDownBit)) {
            HELPINFO info{sizeof(HELPINFO), 1, static_cast<int>(w->id), hwnd, 0, {}};
            GetCursorPos(&info.MousePos);
            SendMessageW(hwnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        }
        return 0;
    default: return 0;
    }
}

}  // namespace velmora::ui

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return velmora::ui::default_window_proc(hwnd, message, wParam, lParam);
}
