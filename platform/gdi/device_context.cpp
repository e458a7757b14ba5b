// Device contexts: creation, the selected objects and the drawing state.
#include <windows.h>

#include "gdi/dc_target.h"
#include "gdi/object_table.h"

namespace velmora::gdi {

// Making and freeing device contexts write out the queued lines: a window's
// painting ends and begins there, and whoever looks next sees its pixels.
HDC create_dc(const DcTarget& target) {
    follow_surfaces();
    flush_pending_drawing();
    // The record is filled completely before it enters the table. The stock handles are
    // dereferenced unchecked, so BLACK_PEN and WHITE_BRUSH must resolve to a pen and a brush here.
    DcData data;
    data.target = target;
    data.pen = stock_object(BLACK_PEN);
    data.brush = stock_object(WHITE_BRUSH);
    data.font = stock_object(DEFAULT_GUI_FONT);
    data.pen_data = *find_pen(data.pen);
    data.brush_data = *find_brush(data.brush);
    HGDIOBJ dc = add_object(std::move(data), Lifetime::counted);
    // No selection has been marked yet, so a failed creation has nothing to undo.
    if (!dc) return nullptr;
    // The local record was moved from, so the handles to mark are read back from the stored one.
    const DcData* made = find_dc(dc);
    add_selection(made->pen);
    add_selection(made->brush);
    add_selection(made->font);
    return static_cast<HDC>(dc);
}

bool delete_dc(HDC dc) {
    flush_pending_drawing();
    const DcData* data = find_dc(dc);
    if (!data) return false;
    // The marks go first, while the record that holds the three handles still exists; they balance
    // those set in create_dc and moved by swap_selection.
    drop_selection(data->pen);
    drop_selection(data->brush);
    drop_selection(data->font);
    return remove_object(dc) == RemoveResult::removed;
}

// A null result means either an unknown handle or a context made without a window.
HWND dc_window(HDC dc) {
    const DcData* data = find_dc(dc);
    return data ? data->target.window : nullptr;
}

}  // namespace velmora::gdi

using namespace velmora::gdi;

namespace {

// Swaps the selected object of one kind and moves the selection mark with it.
HGDIOBJ swap_selection(HGDIOBJ& slot, HGDIOBJ object) {
    HGDIOBJ previous = slot;
    // Selecting the object already in the slot leaves its mark alone, so each slot accounts for
    // one mark.
    if (previous != object) {
        add_selection(object);
        drop_selection(previous);
        slot = object;
    }
    return previous;
}

}  // namespace

// The kind is found by trying pen, brush, then font, and the handle returned is the previous one
// of that same kind. Any other object changes nothing and gives nullptr.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    DcData* data = find_dc(dc);
    if (!data) return nullptr;
    if (const PenData* pen = find_pen(object)) {
        // The context keeps its own copy of the pen's data, refreshed even when the same handle is
        // selected again.
        data->pen_data = *pen;
        return swap_selection(data->pen, object);
    }
    if (const BrushData* brush = find_brush(object)) {
        data->brush_data = *brush;
        return swap_selection(data->brush, object);
    }
    if (find_font(object)) return swap_selection(data->font, object);
    return nullptr;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
    const DcData* data = find_dc(dc);
    if (!data) return nullptr;
    switch (type) {
        case OBJ_PEN: return data->pen;
        case OBJ_BRUSH: return data->brush;
        case OBJ_FONT: return data->font;
        default: return nullptr;
    }
}

DWORD GetObjectType(HGDIOBJ object) { return object_type(object); }

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
    DcData* data = find_dc(dc);
    if (!data) return FALSE;
    // Read before the overwrite: moving from (3, 4) to (10, 20) reports (3, 4).
    if (previous) *previous = data->position;
    data->position = POINT{x, y};
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC dc, LPPOINT point) {
    const DcData* data = find_dc(dc);
    if (!data || !point) return FALSE;
    *point = data->position;
    return TRUE;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    DcData* data = find_dc(dc);
    if (!data) return CLR_INVALID;
    const COLORREF previous = data->text_color;
    // The top byte is dropped, so 0x12345678 is stored as 0x345678 and a colour set here can't be
    // mistaken for CLR_INVALID when returned later.
    data->text_color = color & 0xFFFFFF;
    return previous;
}

COLORREF GetTextColor(HDC dc) {
    const DcData* data = find_dc(dc);
    return data ? data->text_color : CLR_INVALID;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
    DcData* data = find_dc(dc);
    if (!data) return CLR_INVALID;
    const COLORREF previous = data->bk_color;
    data->bk_color = color & 0xFFFFFF;
    return previous;
}

COLORREF GetBkColor(HDC dc) {
    const DcData* data = find_dc(dc);
    return data ? data->bk_color : CLR_INVALID;
}

int SetBkMode(HDC dc, int mode) {
    DcData* data = find_dc(dc);
    // Zero is neither TRANSPARENT nor OPAQUE, so it marks failure; a rejected mode leaves the
    // current one in place.
    if (!data || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    const int previous = data->bk_mode;
    data->bk_mode = mode;
    return previous;
}

int GetBkMode(HDC dc) {
    const DcData* data = find_dc(dc);
    return data ? data->bk_mode : 0;
}
