// The predefined "Static" class: text in three alignments and icons, painted
// with the colours and background brush that the parent answers.
#include "gdi/dc_target.h"
#include "gdi/icon_bitmap.h"
#include "ui/controls/control_common.h"
#include "ui/controls/controls.h"
#include "ui/windows/window_manager.h"

namespace velmora::ui {

namespace {

using controls::DcState;
using controls::slot;
using controls::set_slot;
using controls::style_of;

enum Slot { kFont, kIcon, kSlotCount };

bool is_icon(HWND hwnd) { return (style_of(hwnd) & SS_TYPEMASK) == SS_ICON; }
HICON icon_of(HWND hwnd) { return reinterpret_cast<HICON>(slot(hwnd, kIcon)); }

// Fits the control's client area to the icon; the frame, if any, stays around it.
void size_to_icon(HWND hwnd, HICON icon) {
    const gdi::IconBitmap* bitmap = gdi::icon_bitmap(icon);
    if (!bitmap) return;
    RECT outer{};
    RECT client{};
    GetWindowRect(hwnd, &outer);
    GetClientRect(hwnd, &client);
    int frame_x = (outer.right - outer.left) - client.right;
    int frame_y = (outer.bottom - outer.top) - client.bottom;
    SetWindowPos(hwnd, nullptr, 0, 0, bitmap->width + frame_x, bitmap->height + frame_y,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The title names the icon: 0xFFFF and a resource number, as a template's
// ordinal title arrives, or a name. The picture is 32 pixels a side at the
// scale of the monitor the window is on.
HICON load_title_icon(HWND hwnd, const CREATESTRUCTW& cs) {
    if (!cs.lpszName || !cs.lpszName[0]) return nullptr;
    const LPCWSTR name = cs.lpszName[0] == 0xFFFF ? MAKEINTRESOURCEW(cs.lpszName[1]) : cs.lpszName;
    const int side = scaled(32, window_scale(hwnd));
    return static_cast<HICON>(LoadImageW(cs.hInstance, name, IMAGE_ICON, side, side, LR_SHARED));
}

UINT text_format(DWORD style) {
    UINT format = DT_WORDBREAK | DT_EXPANDTABS;
    switch (style & SS_TYPEMASK) {
    case SS_CENTER: format |= DT_CENTER; break;
    case SS_RIGHT: format |= DT_RIGHT; break;
    default: format |= DT_LEFT; break;
    }
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    if (style & SS_CENTERIMAGE) format |= DT_SINGLELINE | DT_VCENTER;
    return format;
}

void paint(HWND hwnd, HDC dc) {
    RECT client{};
    GetClientRect(hwnd, &client);
    // The answer may be no brush at all; then the background stays as it is.
    if (HBRUSH background = controls::query_colors(hwnd, WM_CTLCOLORSTATIC, dc)) FillRect(dc, &client, background);
    if (is_icon(hwnd)) {
        if (HICON icon = icon_of(hwnd)) DrawIcon(dc, 0, 0, icon);
        return;
    }
    std::wstring text = controls::shown_text(hwnd);
    if (text.empty()) return;
    DcState saved(dc, reinterpret_cast<HFONT>(slot(hwnd, kFont)));
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &client, text_format(style_of(hwnd)));
}

LRESULT static_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_NCCREATE:
        if (is_icon(hwnd) && lp) {
            HICON icon = load_title_icon(hwnd, *reinterpret_cast<const CREATESTRUCTW*>(lp));
            set_slot(hwnd, kIcon, reinterpret_cast<LONG_PTR>(icon));
        }
        return DefWindowProcW(hwnd, msg, wp, lp);
    case WM_CREATE:
        if (HICON icon = is_icon(hwnd) ? icon_of(hwnd) : nullptr) size_to_icon(hwnd, icon);
        return 0;
    case WM_NCHITTEST: return (style_of(hwnd) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_PAINT: return paint_control(hwnd, paint);
    // Painting fills the background itself.
    case WM_ERASEBKGND: return 1;
    case WM_SETTEXT: {
        LRESULT result = DefWindowProcW(hwnd, msg, wp, lp);
        InvalidateRect(hwnd, nullptr, TRUE);
        return result;
    }
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_SETFONT:
        set_slot(hwnd, kFont, static_cast<LONG_PTR>(wp));
        if (lp) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return slot(hwnd, kFont);
    // At a new scale the picture is loaded again at the size it calls for.
    case WM_DPICHANGED_AFTERPARENT:
        if (is_icon(hwnd)) {
            Window* w = wm().find(hwnd);
            CREATESTRUCTW cs{};
            cs.hInstance = w ? w->instance : nullptr;
            const std::wstring title = w ? w->text : std::wstring();
            cs.lpszName = title.c_str();
            if (HICON icon = load_title_icon(hwnd, cs)) {
                set_slot(hwnd, kIcon, reinterpret_cast<LONG_PTR>(icon));
                size_to_icon(hwnd, icon);
                InvalidateRect(hwnd, nullptr, TRUE);
            }
        }
        return 0;
    case STM_SETICON: {
        if (!is_icon(hwnd)) return 0;
        LONG_PTR old = slot(hwnd, kIcon);
        auto icon = reinterpret_cast<HICON>(wp);
        set_slot(hwnd, kIcon, reinterpret_cast<LONG_PTR>(icon));
        if (icon) size_to_icon(hwnd, icon);
        InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case STM_GETICON: return slot(hwnd, kIcon);
    default: return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

}  // namespace

void register_static_class() { register_control_class(L"Static", 0, static_proc, kSlotCount); }

}  // namespace velmora::ui
