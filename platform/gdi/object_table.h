// The table behind HPEN, HBRUSH, HFONT and HDC values.
//
// A handle is a slot index, a generation and a kind packed into the pointer
// value; it is never dereferenced. Looking a handle up checks the tag, the
// kind, the slot range and the generation, so a stale, foreign, null or
// wrong-kind handle resolves to nothing instead of to someone else's object.
// Everything runs on the one user-interface thread, so the table is not locked.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <variant>

#include "gdi/dc_target.h"
#include "gdi/font_engine.h"

namespace velmora::gdi {

enum class ObjectKind : std::uint8_t { pen = 1, brush = 2, font = 3, dc = 4 };

// Stock objects and system-colour brushes live for the process and are not
// counted against the quota; everything else is counted.
enum class Lifetime : std::uint8_t { counted, stock };

struct PenData {
    bool null = false;  // PS_NULL: selecting it makes lines draw nothing
    COLORREF color = 0;
    std::uint32_t pixel = 0;  // color as a surface pixel, ready for the line loops
};

struct BrushData {
    bool null = false;  // NULL_BRUSH: fills draw nothing
    COLORREF color = 0;
    std::uint32_t pixel = 0;
};

struct FontData {
    FontRequest request;
    int cell_height = 0;  // > 0 when the font was asked for by cell height rather than em height
    // The face is matched on first use: stock fonts are made eagerly, fontconfig is slow to start.
    mutable bool opened = false;
    mutable std::shared_ptr<const FontFace> face;
    const FontFace* resolve() const;
};

struct DcData {
    DcTarget target;
    HGDIOBJ pen = nullptr;
    HGDIOBJ brush = nullptr;
    HGDIOBJ font = nullptr;
    // Copies of the selected pen and brush, so that drawing resolves one handle only.
    PenData pen_data;
    BrushData brush_data;
    COLORREF text_color = 0x000000;
    COLORREF bk_color = 0xFFFFFF;
    int bk_mode = OPAQUE;
    POINT position{0, 0};
};

using ObjectData = std::variant<PenData, BrushData, FontData, DcData>;

// Adds an object; nullptr when the quota (for counted objects) or the table is full.
HGDIOBJ add_object(ObjectData data, Lifetime lifetime);

// What a handle names, or nullptr when the handle is not a live object of that kind.
PenData* find_pen(HGDIOBJ handle);
BrushData* find_brush(HGDIOBJ handle);
FontData* find_font(HGDIOBJ handle);
DcData* find_dc(HGDIOBJ handle);
// The kind of a live object, or 0.
DWORD object_type(HGDIOBJ handle);

// Frees a counted object that no device context has selected.
enum class RemoveResult { removed, stock, selected, invalid };
RemoveResult remove_object(HGDIOBJ handle);

// Device contexts count how often each object is selected, so that deleting a
// selected object can be refused.
void add_selection(HGDIOBJ handle);
void drop_selection(HGDIOBJ handle);

// The face of the font selected into a device context; nullptr when no font can be had.
inline const FontFace* selected_face(const DcData& dc) {
    const FontData* font = find_font(dc.font);
    return font ? font->resolve() : nullptr;
}

// Stock objects, made once on first use.
HGDIOBJ stock_object(int index);

}  // namespace velmora::gdi
