// Pens, brushes, stock objects and deletion.
#include <windows.h>

#include "gdi/object_table.h"
#include "gdi/surface.h"

using namespace velmora::gdi;

HPEN CreatePen(int style, int /*width*/, COLORREF color) {
    // Lines are one pixel wide whatever the width; the dashed styles draw solid.
    constexpr int kLastStyle = 6;  // PS_INSIDEFRAME
    if (style < PS_SOLID || style > kLastStyle) return nullptr;
    const COLORREF rgb = color & 0xFFFFFF;
    return static_cast<HPEN>(add_object(PenData{style == PS_NULL, rgb, pixel_from_colorref(rgb)}, Lifetime::counted));
}

HBRUSH CreateSolidBrush(COLORREF color) {
    const COLORREF rgb = color & 0xFFFFFF;
    return static_cast<HBRUSH>(add_object(BrushData{false, rgb, pixel_from_colorref(rgb)}, Lifetime::counted));
}

BOOL DeleteObject(HGDIOBJ object) {
    // Device contexts go through their own release path, never through DeleteObject.
    if (find_dc(object)) return FALSE;
    switch (remove_object(object)) {
        case RemoveResult::removed:
        case RemoveResult::stock: return TRUE;
        case RemoveResult::selected:
        case RemoveResult::invalid: return FALSE;
    }
    return FALSE;
}

HGDIOBJ GetStockObject(int index) { return stock_object(index); }
