// The menu window ("#32768"): a menu laid out and drawn in the classic style
// (menu colours, a raised frame, access keys underlined, accelerators
// right-aligned after a tab, etched separators, greyed entries embossed) and
// the highlight that keys and the pointer move.
#include <algorithm>

#include "ui/edge_drawing.h"
#include "ui/menus/menu_parts.h"
#include "ui/scaled_gui_font.h"
#include "ui/windows/window_manager.h"

namespace velmora::ui {

namespace menu {

namespace {

// Sizes in pixels at 96 dpi; the menu's scale grows them.
constexpr int kFrameLines = 3;        // the raised edge's two rings, then a line of menu colour
constexpr int kCheckColumn = 17;      // left of the labels, where a check mark would go
constexpr int kArrowColumn = 17;      // right of the accelerators, where a submenu arrow would go
constexpr int kTabGap = 16;           // between the widest label and the accelerators
constexpr int kSeparatorHeight = 9;
constexpr int kItemPadding = 4;       // above and below the text of an item
constexpr int kMinItemHeight = 17;

int frame_width(double scale) { return kFrameLines * line_width(scale); }

// The view lives with the loop that runs the menu; the window holds a pointer to it.
View* view_slot(HWND window) { return reinterpret_cast<View*>(GetWindowLongPtrW(window, 0)); }
void set_view_slot(HWND window, View* view) { SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(view)); }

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

// `text_right` is where the item ended as laid out: a menu the platform made
// wider keeps its texts there, and only the highlight reaches further.
void draw_item(HDC dc, const Item& item, const RECT& r, bool selected, double scale, LONG text_right) {
    const int line = line_width(scale);
    if (item.separator()) {
        // Etched: a shadow line over a highlight line, across the item.
        const int y = r.top + (r.bottom - r.top) / 2 - line;
        fill(dc, r.left + line, y, r.right - line, y + line, COLOR_3DSHADOW);
        fill(dc, r.left + line, y + line, r.right - line, y + 2 * line, COLOR_3DHIGHLIGHT);
        return;
    }
    if (selected) fill(dc, r.left, r.top, r.right, r.bottom, COLOR_HIGHLIGHT);
    const RECT text{r.left + scaled(kCheckColumn, scale), r.top,
                    std::min(r.right, text_right) - scaled(kArrowColumn, scale), r.bottom};
    if (!item.greyed()) {
        draw_text(dc, item, text, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    } else if (selected) {
        draw_text(dc, item, text, GetSysColor(COLOR_GRAYTEXT));
    } else {
        // Embossed: a highlight copy a line down and right, the shadow over it.
        const RECT raised{text.left + line, text.top + line, text.right + line, text.bottom + line};
        draw_text(dc, item, raised, GetSysColor(COLOR_3DHIGHLIGHT));
        draw_text(dc, item, text, GetSysColor(COLOR_3DSHADOW));
    }
}

void paint(HWND window, HDC dc, const View& view) {
    const Menu* m = find(view.menu);
    const int line = line_width(view.scale);
    RECT whole{};
    GetClientRect(window, &whole);
    FillRect(dc, &whole, GetSysColorBrush(COLOR_MENU));
    edge_ring(dc, whole, COLOR_3DLIGHT, COLOR_3DDKSHADOW, line);
    edge_ring(dc, deflated(whole, line), COLOR_3DHIGHLIGHT, COLOR_3DSHADOW, line);
    if (!m) return;
    const ScaledGuiFont font(view.scale);
    HGDIOBJ old_font = SelectObject(dc, font.get());
    SetBkMode(dc, TRANSPARENT);
    const std::size_t count = std::min(m->items.size(), view.items.size());
    for (std::size_t i = 0; i < count; ++i)
        draw_item(dc, m->items[i], view.items[i], static_cast<int>(i) == view.selected, view.scale,
                  view.size.cx - frame_width(view.scale));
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
    const double scale = view.scale;
    const int frame = frame_width(scale);
    const Menu* m = find(view.menu);
    if (!m) {
        view.size = SIZE{2 * frame, 2 * frame};
        return;
    }
    const ScaledGuiFont font(scale);
    HGDIOBJ old_font = SelectObject(dc, font.get());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const int item_height =
        std::max<int>(metrics.tmHeight + 2 * scaled(kItemPadding, scale), scaled(kMinItemHeight, scale));
    int widest_label = 0;
    int widest_accelerator = 0;
    for (const Item& item : m->items) {
        if (item.separator()) continue;
        widest_label = std::max(widest_label, text_width(dc, item.label()));
        widest_accelerator = std::max(widest_accelerator, text_width(dc, item.accelerator()));
    }
    SelectObject(dc, old_font);
    const int width = 2 * frame + scaled(kCheckColumn, scale) + widest_label +
                      (widest_accelerator ? scaled(kTabGap, scale) + widest_accelerator : 0) +
                      scaled(kArrowColumn, scale);
    int y = frame;
    for (const Item& item : m->items) {
        const int height = item.separator() ? scaled(kSeparatorHeight, scale) : item_height;
        view.items.push_back(RECT{frame, y, width - frame, y + height});
        y += height;
    }
    view.size = SIZE{width, y + frame};
}

void fit_items_to_window(View& view, HWND window) {
    RECT client{};
    if (!GetClientRect(window, &client)) return;
    const int right = client.right - frame_width(view.scale);
    for (RECT& item : view.items) item.right = std::max(item.right, static_cast<LONG>(right));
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
