// The predefined "Button" class: push buttons, default push buttons and group
// boxes, drawn in the classic raised style.
#include <algorithm>

#include "ui/controls/control_common.h"
#include "ui/controls/controls.h"
#include "ui/edge_drawing.h"
#include "ui/windows/window_manager.h"

namespace velmora::ui {

namespace {

using controls::DcState;
using controls::slot;
using controls::set_slot;
using controls::style_of;

enum Slot { kState, kFont, kSlotCount };

// Besides BST_PUSHED and BST_FOCUS, the state records which input holds the press.
constexpr LONG_PTR kMouseHeld = 0x100;
constexpr LONG_PTR kSpaceHeld = 0x200;

bool is_group_box(HWND hwnd) { return (style_of(hwnd) & BS_TYPEMASK) == BS_GROUPBOX; }
bool is_default(HWND hwnd) { return (style_of(hwnd) & BS_TYPEMASK) == BS_DEFPUSHBUTTON; }
HFONT font_of(HWND hwnd) { return reinterpret_cast<HFONT>(slot(hwnd, kFont)); }

void repaint(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

// Sets or clears state bits; repaints when the look (pushed, focus) changes.
void change_state(HWND hwnd, LONG_PTR set, LONG_PTR clear) {
    LONG_PTR old = slot(hwnd, kState);
    LONG_PTR now = (old & ~clear) | set;
    if (now == old) return;
    set_slot(hwnd, kState, now);
    if ((now ^ old) & (BST_PUSHED | BST_FOCUS)) repaint(hwnd);
}

// Last thing a handler does: the parent may destroy the button in response.
void notify_clicked(HWND hwnd) {
    HWND parent = GetParent(hwnd);
    if (!parent) return;
    auto id = static_cast<WORD>(GetDlgCtrlID(hwnd));
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(hwnd));
}

bool inside_client(HWND hwnd, LPARAM lp) {
    RECT client{};
    GetClientRect(hwnd, &client);
    return controls::contains(client, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
}

// The focus rectangle sits this far inside the face, at 96 dpi.
constexpr int kFocusInset = 3;

// A default button's black frame, the raised (or, pushed, flat) face and the
// focus rectangle, their lines as wide as the scale makes them.
void paint_push_button(HWND hwnd, HDC dc) {
    RECT client{};
    GetClientRect(hwnd, &client);
    if (HBRUSH background = controls::query_colors(hwnd, WM_CTLCOLORBTN, dc)) FillRect(dc, &client, background);
    DcState saved(dc, font_of(hwnd));
    LONG_PTR state = slot(hwnd, kState);
    bool pushed = (state & BST_PUSHED) != 0;
    const double scale = window_scale(hwnd);
    const int line = line_width(scale);

    RECT face = client;
    if (is_default(hwnd)) {
        frame(dc, face, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), line);
        face = deflated(face, line);
    }
    FillRect(dc, &face, GetSysColorBrush(COLOR_3DFACE));
    if (pushed) {
        frame(dc, face, GetSysColorBrush(COLOR_3DSHADOW), line);
    } else {
        edge_ring(dc, face, COLOR_3DHIGHLIGHT, COLOR_3DDKSHADOW, line);
        edge_ring(dc, deflated(face, line), COLOR_3DLIGHT, COLOR_3DSHADOW, line);
    }

    std::wstring text = controls::shown_text(hwnd);
    if (!text.empty()) {
        RECT area = deflated(face, 2 * line);
        // Pushed, the text moves down and right by a line.
        if (pushed) area = RECT{area.left + line, area.top + line, area.right + line, area.bottom + line};
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    if (state & BST_FOCUS) focus_rect(dc, deflated(face, scaled(kFocusInset, scale)), line);
}

// An etched frame whose top edge runs through the middle of the text line,
// the text at the top left on the background the parent chooses.
void paint_group_box(HWND hwnd, HDC dc) {
    RECT client{};
    GetClientRect(hwnd, &client);
    HBRUSH background = controls::query_colors(hwnd, WM_CTLCOLORSTATIC, dc);
    DcState saved(dc, font_of(hwnd));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    const int indent = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 6;
    const double scale = window_scale(hwnd);
    const int line = line_width(scale);
    const int gap = scaled(2, scale);

    std::wstring text = controls::shown_text(hwnd);
    RECT label{indent, 0, indent, tm.tmHeight};
    if (!text.empty()) DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &label, DT_SINGLELINE | DT_CALCRECT);
    int gap_left = text.empty() ? 0 : label.left - gap;
    int gap_right = text.empty() ? 0 : label.right + gap;

    // Outer ring shadow at top-left and highlight at bottom-right, inner ring the other way round.
    const int l = client.left;
    const int t = client.top + tm.tmHeight / 2;
    const int r = client.right;
    const int b = client.bottom;
    auto top_line = [&](int y, int from, int to, int color) {
        if (gap_right > gap_left) {
            fill(dc, from, y, std::min(to, gap_left), y + line, color);
            fill(dc, std::max(from, gap_right), y, to, y + line, color);
        } else {
            fill(dc, from, y, to, y + line, color);
        }
    };
    top_line(t, l, r - line, COLOR_3DSHADOW);
    fill(dc, l, t, l + line, b - line, COLOR_3DSHADOW);
    fill(dc, l, b - line, r, b, COLOR_3DHIGHLIGHT);
    fill(dc, r - line, t, r, b, COLOR_3DHIGHLIGHT);
    top_line(t + line, l + line, r - 2 * line, COLOR_3DHIGHLIGHT);
    fill(dc, l + line, t + line, l + 2 * line, b - 2 * line, COLOR_3DHIGHLIGHT);
    fill(dc, l + line, b - 2 * line, r - line, b - line, COLOR_3DSHADOW);
    fill(dc, r - 2 * line, t + line, r - line, b - line, COLOR_3DSHADOW);

    if (text.empty()) return;
    RECT under{gap_left, label.top, gap_right, label.bottom};
    if (background) FillRect(dc, &under, background);
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &label, DT_LEFT | DT_TOP | DT_SINGLELINE);
}

LRESULT group_box_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_GETDLGCODE: return DLGC_STATIC;
    // A group box is never pressed or clicked.
    case BM_CLICK:
    case BM_SETSTATE:
    case BM_GETSTATE: return 0;
    default: return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

LRESULT button_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // Messages that every button type handles alike.
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (HDC dc = BeginPaint(hwnd, &ps)) {
            if (is_group_box(hwnd)) paint_group_box(hwnd, dc);
            else paint_push_button(hwnd, dc);
            EndPaint(hwnd, &ps);
        }
        return 0;
    }
    // Painting covers what a push button needs; a group box leaves its inside alone.
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
        set_slot(hwnd, kFont, static_cast<LONG_PTR>(wp));
        if (lp) repaint(hwnd);
        return 0;
    case WM_GETFONT: return slot(hwnd, kFont);
    case WM_SETTEXT: {
        LRESULT result = DefWindowProcW(hwnd, msg, wp, lp);
        repaint(hwnd);
        return result;
    }
    case WM_ENABLE: repaint(hwnd); return 0;
    case BM_SETSTYLE: {
        DWORD style = (style_of(hwnd) & ~BS_TYPEMASK) | (static_cast<DWORD>(wp) & BS_TYPEMASK);
        SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG_PTR>(style));
        if (lp) repaint(hwnd);
        return 0;
    }
    default: break;
    }
    if (is_group_box(hwnd)) return group_box_proc(hwnd, msg, wp, lp);

    switch (msg) {
    case WM_GETDLGCODE: return DLGC_BUTTON | (is_default(hwnd) ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case BM_GETSTATE: return slot(hwnd, kState) & (BST_PUSHED | BST_FOCUS);
    case BM_SETSTATE:
        if (wp) change_state(hwnd, BST_PUSHED, 0);
        else change_state(hwnd, 0, BST_PUSHED);
        return 0;
    case BM_CLICK:
        if (!IsWindowEnabled(hwnd)) return 0;
        SetFocus(hwnd);
        if (!IsWindow(hwnd)) return 0;
        change_state(hwnd, 0, BST_PUSHED | kMouseHeld | kSpaceHeld);
        notify_clicked(hwnd);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetFocus(hwnd);
        if (!IsWindow(hwnd)) return 0;
        SetCapture(hwnd);
        change_state(hwnd, BST_PUSHED | kMouseHeld, 0);
        return 0;
    case WM_MOUSEMOVE:
        if ((slot(hwnd, kState) & kMouseHeld) && GetCapture() == hwnd) {
            if (inside_client(hwnd, lp)) change_state(hwnd, BST_PUSHED, 0);
            else change_state(hwnd, 0, BST_PUSHED);
        }
        return 0;
    case WM_LBUTTONUP: {
        bool held = (slot(hwnd, kState) & kMouseHeld) && GetCapture() == hwnd;
        if (!held) return 0;
        bool inside = inside_client(hwnd, lp);
        change_state(hwnd, 0, BST_PUSHED | kMouseHeld);
        ReleaseCapture();
        if (inside && IsWindow(hwnd)) notify_clicked(hwnd);
        return 0;
    }
    case WM_CAPTURECHANGED: change_state(hwnd, 0, BST_PUSHED | kMouseHeld); return 0;
    case WM_KEYDOWN:
        if (wp != VK_SPACE) return DefWindowProcW(hwnd, msg, wp, lp);
        change_state(hwnd, BST_PUSHED | kSpaceHeld, 0);
        return 0;
    case WM_KEYUP:
        if (wp != VK_SPACE) return DefWindowProcW(hwnd, msg, wp, lp);
        if (slot(hwnd, kState) & kSpaceHeld) {
            change_state(hwnd, 0, BST_PUSHED | kSpaceHeld);
            notify_clicked(hwnd);
        }
        return 0;
    case WM_SETFOCUS: change_state(hwnd, BST_FOCUS, 0); return 0;
    case WM_KILLFOCUS: {
        // Losing the focus abandons a press without a click.
        bool captured = (slot(hwnd, kState) & kMouseHeld) && GetCapture() == hwnd;
        change_state(hwnd, 0, BST_FOCUS | BST_PUSHED | kSpaceHeld | kMouseHeld);
        if (captured) ReleaseCapture();
        return 0;
    }
    default: return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

}  // namespace

void register_button_class() { register_control_class(L"Button", CS_DBLCLKS, button_proc, kSlotCount); }

}  // namespace velmora::ui
