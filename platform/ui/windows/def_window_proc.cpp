// Default processing of window messages.
#include <algorithm>
#include <cstring>

#include "gdi/dc_target.h"
#include "gdi/icon_bitmap.h"
#include "gdi/text_encoding.h"
#include "ui/menus/menus.h"
#include "ui/resources/resources.h"
#include "ui/windows/non_client.h"
#include "ui/windows/window_manager.h"

namespace velmora::ui {

namespace {

// A class brush of a small value names a system colour plus one.
constexpr std::uintptr_t kLastSystemColourBrush = 31;
// The bit of a key message's lParam that says Alt was held.
constexpr LPARAM kAltDownBit = LPARAM{1} << 29;
constexpr SHORT kKeyDownBit = static_cast<SHORT>(0x8000);
// System command ids carry the platform's own flags in their low four bits:
// for SC_MOVE, the hit-test code of a caption drag (0 for a keyboard move).
constexpr WPARAM kSystemCommandMask = 0xFFF0;
constexpr WPARAM kSystemCommandFlags = 0x000F;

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
    if ((w->style & WS_CAPTION) == WS_CAPTION && p.y < client.top) {
        RECT close = close_box_rect(*w);
        close = RECT{close.left + outer.left, close.top + outer.top, close.right + outer.left, close.bottom + outer.top};
        if ((w->style & WS_SYSMENU) && p.x >= close.left && p.x < close.right && p.y >= close.top && p.y < close.bottom)
            return HTCLOSE;
        return HTCAPTION;
    }
    return HTBORDER;
}

bool keyboard_context_menu(LPARAM lp) { return GET_X_LPARAM(lp) == -1 && GET_Y_LPARAM(lp) == -1; }

// Where Alt+Space opens the system menu: the window's top-left corner, or
// under the caption where there is one.
POINT system_menu_corner(HWND hwnd) {
    Window* w = wm().find(hwnd);
    RECT outer = wm().screen_rect(*w);
    if ((w->style & WS_CAPTION) != WS_CAPTION) return POINT{outer.left, outer.top};
    Insets in = non_client_insets(*w);
    return POINT{outer.left + in.left, outer.top + in.top};
}

// A context menu that reaches default processing of a top-level window: a
// caption-less window offers its system menu there (a right-click, Shift+F10
// or the Menu key, at the pointer), a captioned one on its caption.
void context_menu(HWND hwnd, LPARAM lp) {
    const bool keyboard = keyboard_context_menu(lp);
    POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    if (keyboard) GetCursorPos(&at);
    Window* w = wm().find(hwnd);
    const LRESULT hit = hit_test(hwnd, MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
    const bool captioned = (w->style & WS_CAPTION) == WS_CAPTION;
    const bool offered = captioned ? (!keyboard && (hit == HTCAPTION || hit == HTSYSMENU)) : (keyboard || hit != HTNOWHERE);
    if (offered) track_system_menu(hwnd, at, keyboard ? MenuOpenedBy::Keyboard : MenuOpenedBy::Mouse);
}

void send_keyboard_context_menu(HWND hwnd) {
    SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(0xFFFF, 0xFFFF));
}

// The close box of a caption is held down while the button is: it closes the
// window if the button is let go over it.
void track_close_box(HWND hwnd) {
    auto& m = wm();
    auto set_pressed = [&](bool pressed) {
        Window* w = m.find(hwnd);
        if (!w || w->close_box_pressed == pressed) return;
        w->close_box_pressed = pressed;
        paint_non_client(hwnd);
        present_changed_surfaces();
    };
    auto over_box = [&](POINT screen) {
        return hit_test(hwnd, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y))) == HTCLOSE;
    };
    set_pressed(true);
    SetCapture(hwnd);
    bool close = false;
    for (;;) {
        MSG msg;
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (!IsWindow(hwnd)) return;
        const bool client_mouse = msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST;
        const bool nc_mouse = msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCRBUTTONUP;
        if ((client_mouse || nc_mouse) && msg.hwnd == hwnd) {
            POINT at{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
            if (client_mouse) ClientToScreen(hwnd, &at);
            if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP) {
                close = over_box(at);
                break;
            }
            if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) set_pressed(over_box(at));
            continue;
        }
        // Keys and other presses wait while the box is held.
        if (client_mouse || nc_mouse || (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST)) continue;
        DispatchMessageW(&msg);
        if (!IsWindow(hwnd) || GetCapture() != hwnd) break;
    }
    if (!IsWindow(hwnd)) return;
    if (GetCapture() == hwnd) ReleaseCapture();
    set_pressed(false);
    if (close) SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

LRESULT system_command(HWND hwnd, WPARAM wp, LPARAM lp) {
    switch (wp & kSystemCommandMask) {
    case SC_CLOSE: SendMessageW(hwnd, WM_CLOSE, 0, 0); return 0;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); return 0;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
    case SC_MOVE:
        if ((wp & kSystemCommandFlags) == HTCAPTION) run_move_loop(hwnd, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        else run_keyboard_move(hwnd);
        return 0;
    case SC_KEYMENU:
        // Alt+Space opens the system menu; other keys would open a menu bar, which no window here has.
        if (lp == L' ') track_system_menu(hwnd, system_menu_corner(hwnd), MenuOpenedBy::Keyboard);
        return 0;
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
    case WM_DPICHANGED:
        if (lp) take_suggested_rect(hwnd, *reinterpret_cast<const RECT*>(lp));
        return 0;
    case WM_SYSCOMMAND: return system_command(hwnd, wp, lp);
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 asks the top-level window to close.
        if (wp == VK_F4 && (lp & kAltDownBit)) {
            HWND top = m.top_level_of(*w)->handle;
            PostMessageW(top, WM_SYSCOMMAND, SC_CLOSE, 0);
        } else if (wp == VK_F10 && (GetKeyState(VK_SHIFT) & kKeyDownBit)) {
            send_keyboard_context_menu(hwnd);
        }
        return 0;
    case WM_SYSCHAR:
        // Alt with a character is the keyboard's way into the menus: a child
        // hands it to its parent, the top-level window makes it SC_KEYMENU
        // (Alt+Space: the system menu).
        if (!(lp & kAltDownBit)) return 0;
        if (w->parent) return SendMessageW(w->parent, WM_SYSCHAR, wp, lp);
        SendMessageW(hwnd, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wp));
        return 0;
    case WM_RBUTTONUP: {
        POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        ClientToScreen(hwnd, &at);
        SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd),
                     MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
        return 0;
    }
    case WM_NCRBUTTONUP:
        SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), lp);
        return 0;
    case WM_CONTEXTMENU:
        // A child that does not handle it hands it to its parent.
        if (w->parent) return SendMessageW(w->parent, WM_CONTEXTMENU, wp, lp);
        context_menu(hwnd, lp);
        return 0;
    case WM_KEYUP:
        if (wp == VK_APPS) send_keyboard_context_menu(hwnd);
        return 0;
    case WM_NCLBUTTONDOWN:
        if (wp == HTCAPTION) {
            HWND top = m.top_level_of(*w)->handle;
            SendMessageW(top, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lp);
        } else if (wp == HTCLOSE) {
            track_close_box(hwnd);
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
        // A program sets both sizes, usually from one group: the second then
        // changes nothing the desktop is offered, and is not sent again.
        const HICON other = wp == ICON_BIG ? w->icon_small : w->icon_big;
        const bool unchanged = same_icon_images(slot, other) && (!old || same_icon_images(old, other));
        if (!w->parent && w->native && !unchanged) {
            // The desktop shows the icon in its task list, in whichever size it likes best.
            std::vector<display::IconImage> sizes;
            for (gdi::IconBitmap& image : window_icon_images({w->icon_big, w->icon_small}, window_scale(hwnd)))
                sizes.push_back({image.width, image.height, std::move(image.argb)});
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
        } else if (wp == VK_F10 && (GetKeyState(VK_SHIFT) & kKeyDownBit)) {
            send_keyboard_context_menu(hwnd);
        }
        return 0;
    default: return 0;
    }
}

}  // namespace velmora::ui

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return velmora::ui::default_window_proc(hwnd, message, wParam, lParam);
}
