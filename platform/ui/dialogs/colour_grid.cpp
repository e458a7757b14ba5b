// The colour dialog's grids of colour boxes (basic and custom). A grid asks
// the dialog for its boxes' colours and for the box that holds the chosen
// colour, keeps the box with the keyboard mark itself, and tells the dialog
// when a box is chosen by click, arrow key or Space.
#include "ui/controls/controls.h"
#include "ui/dialogs/colour_dialog_parts.h"
#include "ui/edge_drawing.h"
#include "ui/ui.h"

namespace velmora::ui::colour {

namespace {

enum Slot { kFocusBox, kSlotCount };
constexpr int kSlotSize = static_cast<int>(sizeof(LONG_PTR));

int rows_of(HWND grid) { return GetDlgCtrlID(grid) == kBasicGrid ? kBasicRows : kCustomRows; }
int count_of(HWND grid) { return rows_of(grid) * kBasicColumns; }
int focus_box(HWND grid) { return static_cast<int>(GetWindowLongPtrW(grid, kFocusBox * kSlotSize)); }

void set_focus_box(HWND grid, int box) {
    SetWindowLongPtrW(grid, kFocusBox * kSlotSize, box);
    InvalidateRect(grid, nullptr, TRUE);
}

void choose(HWND grid, int box) {
    set_focus_box(grid, box);
    SendMessageW(GetParent(grid), kMsgBoxChosen, static_cast<WPARAM>(GetDlgCtrlID(grid)), box);
}

void fill_colour(HDC dc, const RECT& r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    if (!brush) return;
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

RECT inflated(const RECT& r, int by) { return deflated(r, -by); }

// Around each box, a line apart: its sunken edge, the mark of the chosen
// colour's box and the focus rectangle.
void paint(HWND grid, HDC dc) {
    RECT client{};
    GetClientRect(grid, &client);
    HWND dialog = GetParent(grid);
    const auto id = static_cast<WPARAM>(GetDlgCtrlID(grid));
    FillRect(dc, &client, GetSysColorBrush(COLOR_3DFACE));
    const int marked = static_cast<int>(SendMessageW(dialog, kMsgMarkedBox, id, 0));
    const bool focused = GetFocus() == grid;
    const double scale = window_scale(grid);
    const int line = line_width(scale);
    for (int box = 0; box < count_of(grid); ++box) {
        RECT r = box_rect(client, kBasicColumns, rows_of(grid), box, scale);
        // A sunken box: shadow at top and left, highlight at bottom and right.
        edge_ring(dc, inflated(r, line), COLOR_3DSHADOW, COLOR_3DHIGHLIGHT, line);
        fill_colour(dc, r, static_cast<COLORREF>(SendMessageW(dialog, kMsgBoxColour, id, box)));
        if (box == marked) frame(dc, inflated(r, 2 * line), GetSysColorBrush(COLOR_WINDOWTEXT), line);
        if (focused && box == focus_box(grid)) focus_rect(dc, inflated(r, 3 * line), line);
    }
}

void arrow(HWND grid, WPARAM vk) {
    const int box = focus_box(grid);
    const int rows = rows_of(grid);
    int column = box % kBasicColumns;
    int row = box / kBasicColumns;
    switch (vk) {
    case VK_LEFT: column = (column + kBasicColumns - 1) % kBasicColumns; break;
    case VK_RIGHT: column = (column + 1) % kBasicColumns; break;
    case VK_UP: row = (row + rows - 1) % rows; break;
    case VK_DOWN: row = (row + 1) % rows; break;
    default: return;
    }
    choose(grid, row * kBasicColumns + column);
}

LRESULT grid_proc(HWND grid, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_PAINT: return paint_control(grid, paint);
    case WM_ERASEBKGND: return 1;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(grid, nullptr, TRUE); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        RECT client{};
        GetClientRect(grid, &client);
        const int box = box_at(client, kBasicColumns, rows_of(grid), POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        SetFocus(grid);
        if (box >= 0 && IsWindow(grid)) choose(grid, box);
        return 0;
    }
    case WM_KEYDOWN:
        if (wp == VK_SPACE) choose(grid, focus_box(grid));
        else arrow(grid, wp);
        return 0;
    case kMsgGridSetFocusBox:
        if (static_cast<int>(wp) >= 0 && static_cast<int>(wp) < count_of(grid)) set_focus_box(grid, static_cast<int>(wp));
        return 0;
    case kMsgGridFocusBox: return focus_box(grid);
    default: return DefWindowProcW(grid, msg, wp, lp);
    }
}

}  // namespace

void register_grid_class() { register_control_class(kGridClass, CS_DBLCLKS, grid_proc, kSlotCount); }

}  // namespace velmora::ui::colour
