// The menu window ("#32768"): a menu laid out and drawn in the classic style
// (menu colours, a raised frame, access keys underlined, accelerators
// right-aligned after a tab, etched separators, greyed entries embossed) and
// the highlight that keys and the pointer move.
#include <algorithm>

#include "ui/edge_drawing.h"
#include "ui/menus/menu_parts.h"
#include "ui/windows/window_manager.h"

namespace velmora::ui {

namespace menu {

namespace {

constexpr int kFrame = 3;             // the raised edge, then a pixel of menu colour
constexpr int kCheckColumn = 17;      // left of the labels, where a check mark would go
constexpr int kArrowColumn = 17;      // right of the accelerators, where a submenu arrow would go
constexpr int kTabGap = 16;           // between the widest label and the accelerators
constexpr int kSeparatorHeight = 9;
constexpr int kItemPadding = 4;       // above and below the text of an item
constexpr int kMinItemHeight = 17;

// The view lives with the loop that runs the menu; the window holds a pointer to it.
View* view_slot(HWND window) { return reinterpret_cast<View*>(GetWindowLongPtrW(window, 0)); }
void set_view_slot(HWND window, View* view) { SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(view)); }

HFONT menu_font() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

int text_width(HDC dc, const std::wstring& text) {
    if (text.empty()) return 0;
    RECT r{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
    return r.right - r.left;
}

void draw_text(HDC dc, const Item& item, RECT text, COLORREF colour) {
    SetTextColor(dc, colour);
    const std::wstring label = item.label();
    const std::wstring accelerator = item.accelerator();
    DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (!accelerator.empty())
        DrawTextW(dc, accelerator.c_str(), static_cast<int>(accelerator.size()), &text,
                  DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
}

void draw_item(HDC dc, const Item& item, const RECT& r, bool selected) {
    if (item.separator()) {
        // Etched: a shadow line over a highlight line, across the item.
        const int y = r.top + (r.bottom - r.top) / 2 - 1;
        fill(dc, r.left + 1, y, r.right - 1, y + 1, COLOR_3DSHADOW);
        fill(dc, r.left + 1, y + 1, r.right - 1, y + 2, COLOR_3DHIGHLIGHT);
        return;
    }
    if (selected) fill(dc, r.left, r.top, r.right, r.bottom, COLOR_HIGHLIGHT);
    const RECT text{r.left + kCheckColumn, r.top, r.right - kArrowColumn, r.bottom};
    if (!item.greyed()) {
        draw_text(dc, item, text, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    } else if (selected) {
        draw_text(dc, item, text, GetSysColor(COLOR_GRAYTEXT));
    } else {
        // Embossed: a highlight copy a pixel down and right, the shadow over it.
        const RECT raised{text.left + 1, text.top + 1, text.right + 1, text.bottom + 1};
        draw_text(dc, item, raised, GetSysColor(COLOR_3DHIGHLIGHT));
        draw_text(dc, item, text, GetSysColor(COLOR_3DSHADOW));
    }
}

void paint(HWND window, HDC dc, const View& view) {
    const Menu* m = find(view.menu);
    RECT whole{};
    GetClientRect(window, &whole);
    FillRect(dc, &whole, GetSysColorBrush(COLOR_MENU));
    edge_ring(dc, whole, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    edge_ring(dc, RECT{whole.left + 1, whole.top + 1, whole.right - 1, whole.bottom - 1}, COLOR_3DHIGHLIGHT,
              COLOR_3DSHADOW);
    if (!m) return;
    HGDIOBJ old_font = SelectObject(dc, menu_font());
    SetBkMode(dc, TRANSPARENT);
    const std::size_t count = std::min(m->items.size(), view.items.size());
    for (std::size_t i = 0; i < count; ++i)
        draw_item(dc, m->items[i], view.items[i], static_cast<int>(i) == view.selected);
    SelectObject(dc, old_font);
}

LRESULT menu_window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lp);
        set_view_slot(hwnd, cs ? static_cast<View*>(cs->lpCreateParams) : nullptr);
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (HDC dc = BeginPaint(hwnd, &ps)) {
            if (const View* view = view_slot(hwnd)) paint(hwnd, dc, *view);
            EndPaint(hwnd, &ps);
        }
        return 0;
    }
    // The paint covers every pixel.
    case WM_ERASEBKGND: return 1;
    case WM_NCHITTEST: return HTCLIENT;
    case WM_NCDESTROY: set_view_slot(hwnd, nullptr); return 0;
    default: return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

}  // namespace

void lay_out(View& view, HDC dc) {
    view.items.clear();
    const Menu* m = find(view.menu);
    if (!m) {
        view.size = SIZE{2 * kFrame, 2 * kFrame};
        return;
    }
    HGDIOBJ old_font = SelectObject(dc, menu_font());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const int item_height = std::max<int>(metrics.tmHeight + 2 * kItemPadding, kMinItemHeight);
    int widest_label = 0;
    int widest_accelerator = 0;
    for (const Item& item : m->items) {
        if (item.separator()) continue;
        widest_label = std::max(widest_label, text_width(dc, item.label()));
        widest_accelerator = std::max(widest_accelerator, text_width(dc, item.accelerator()));
    }
    SelectObject(dc, old_font);
    const int width = 2 * kFrame + kCheckColumn + widest_label +
                      (widest_accelerator ? kTabGap + widest_accelerator : 0) + kArrowColumn;
    int y = kFrame;
    for (const Item& item : m->items) {
        const int height = item.separator() ? kSeparatorHeight : item_height;
        view.items.push_back(RECT{kFrame, y, width - kFrame, y + height});
        y += height;
    }
    view.size = SIZE{width, y + kFrame};
}

int item_at(const View& view, POINT p) {
    for (std::size_t i = 0; i < view.items.size(); ++i) {
        const RECT& r = view.items[i];
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return static_cast<int>(i);
    }
    return -1;
}

void select(HWND window, View& view, int index) {
    if (index == view.selected) return;
    for (int changed : {view.selected, index})
        if (changed >= 0 && changed < static_cast<int>(view.items.size()))
            InvalidateRect(window, &view.items[static_cast<std::size_t>(changed)], TRUE);
    view.selected = index;
}

View* view_of(HWND window) {
    const Window* w = wm().find(window);
    return w && w->window_class->name == kWindowClass ? view_slot(window) : nullptr;
}

}  // namespace menu

void register_menu_class() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = menu::menu_window_proc;
    wc.cbWndExtra = static_cast<int>(sizeof(menu::View*));
    wc.lpszClassName = menu::kWindowClass;
    RegisterClassExW(&wc);
}

}  // namespace velmora::ui
