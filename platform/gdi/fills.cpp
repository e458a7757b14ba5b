// Rectangles and single pixels.
#include <windows.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "gdi/brush_resolve.h"
#include "gdi/object_table.h"
#include "gdi/pixel_ops.h"

namespace velmora::gdi {

std::optional<BrushData> resolve_brush(HBRUSH brush) {
    if (const BrushData* data = find_brush(brush)) return *data;
    const auto value = reinterpret_cast<std::uintptr_t>(brush);
    constexpr std::uintptr_t kLastSysColor = 30;
    // Real handles are looked up first; what is left may be an index plus one. The value 6 gives
    // system colour 5, and 31 gives the last one, 30. A null handle is 0 and falls through to no
    // brush.
    if (value >= 1 && value <= kLastSysColor + 1) {
        const COLORREF color = GetSysColor(static_cast<int>(value - 1));
        return BrushData{false, color, pixel_from_colorref(color)};
    }
    return std::nullopt;
}

}  // namespace velmora::gdi

using namespace velmora::gdi;

namespace {

// The logical pixel (x, y) in surface coordinates, if it lies inside the clip.
std::optional<std::pair<int, int>> clipped_point(const Canvas& canvas, int x, int y) {
    if (!canvas.drawable()) return std::nullopt;
    // The sums are made in 64 bits, so a coordinate near the int limit can't wrap round into the
    // clip. Once inside the clip the values fit an int again.
    const long long sx = static_cast<long long>(x) + canvas.origin_x;
    const long long sy = static_cast<long long>(y) + canvas.origin_y;
    if (sx < canvas.clip.left || sx >= canvas.clip.right || sy < canvas.clip.top || sy >= canvas.clip.bottom)
        return std::nullopt;
    return std::pair{static_cast<int>(sx), static_cast<int>(sy)};
}

}  // namespace

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    const DcData* data = find_dc(dc);
    const std::optional<BrushData> fill = resolve_brush(brush);
    if (!data || !rect || !fill) return 0;
    // A null brush paints nothing but still counts as success.
    if (!fill->null) {
        const Canvas canvas = canvas_of(data->target);
        fill_surface_rect(canvas, surface_rect(canvas, rect->left, rect->top, rect->right, rect->bottom), fill->pixel);
    }
    return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
    const DcData* data = find_dc(dc);
    const std::optional<BrushData> fill = resolve_brush(brush);
    if (!data || !rect || !fill) return 0;
    // An empty rectangle has to stop here, because the one-pixel bands below would still paint a
    // strip for it.
    if (fill->null || rect->right <= rect->left || rect->bottom <= rect->top) return 1;
    const Canvas canvas = canvas_of(data->target);
    const PixelRect r = surface_rect(canvas, rect->left, rect->top, rect->right, rect->bottom);
    // The four bands overlap at the corners, which does no harm with a solid colour.
    fill_surface_rect(canvas, PixelRect{r.left, r.top, r.right, r.top + 1}, fill->pixel);
    fill_surface_rect(canvas, PixelRect{r.left, r.bottom - 1, r.right, r.bottom}, fill->pixel);
    fill_surface_rect(canvas, PixelRect{r.left, r.top, r.left + 1, r.bottom}, fill->pixel);
    fill_surface_rect(canvas, PixelRect{r.right - 1, r.top, r.right, r.bottom}, fill->pixel);
    return 1;
}

// Inverts every other pixel of the outline, so that drawing it twice takes it away again.
BOOL DrawFocusRect(HDC dc, const RECT* rect) {
    const DcData* data = find_dc(dc);
    if (!data || !rect) return FALSE;
    const Canvas canvas = canvas_of(data->target);
    if (!canvas.drawable() || rect->right <= rect->left || rect->bottom <= rect->top) return TRUE;
    auto invert = [&](long long x, long long y) {
        // The pattern follows logical coordinates, so a second call with the same rectangle meets
        // the same pixels. A 3 by 3 rectangle at (0, 0) inverts just its four corners, since the
        // pixels between them have odd sums.
        if (((x + y) & 1) != 0) return;
        const long long sx = x + canvas.origin_x;
        const long long sy = y + canvas.origin_y;
        if (sx < canvas.clip.left || sx >= canvas.clip.right || sy < canvas.clip.top || sy >= canvas.clip.bottom)
            return;
        // Exclusive-or with the 24 colour bits is its own inverse, and it leaves the top byte of
        // the pixel as it was.
        canvas.surface->row(static_cast<int>(sy))[sx] ^= 0xFFFFFF;
    };
    const long long left = rect->left;
    const long long top = rect->top;
    const long long last_x = static_cast<long long>(rect->right) - 1;
    const long long last_y = static_cast<long long>(rect->bottom) - 1;
    // Only the stretch of each edge that can meet the clip is walked.
    const long long x_from = std::max(left, static_cast<long long>(canvas.clip.left) - canvas.origin_x);
    // The clip is brought back to logical coordinates: with a right edge of 100 and an origin of
    // 10, the last column is 89, which lands on surface pixel 99.
    const long long x_to = std::min(last_x, static_cast<long long>(canvas.clip.right) - canvas.origin_x - 1);
    // The rows of the corners are left out, because the horizontal pass handles them and a second
    // inversion would undo it.
    const long long y_from = std::max(top + 1, static_cast<long long>(canvas.clip.top) - canvas.origin_y);
    const long long y_to = std::min(last_y - 1, static_cast<long long>(canvas.clip.bottom) - canvas.origin_y - 1);
    // Each outline pixel exactly once, corners included, however thin the rectangle.
    for (long long x = x_from; x <= x_to; ++x) {
        invert(x, top);
        // In a rectangle one row high both edges are the same row, and inverting it twice would
        // leave nothing to see.
        if (last_y != top) invert(x, last_y);
    }
    for (long long y = y_from; y <= y_to; ++y) {
        invert(left, y);
        if (last_x != left) invert(last_x, y);
    }
    return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
    const DcData* data = find_dc(dc);
    if (!data) return CLR_INVALID;
    const Canvas canvas = canvas_of(data->target);
    const auto p = clipped_point(canvas, x, y);
    // A point outside the clip gives the same result as a bad handle, and nothing is written.
    if (!p) return CLR_INVALID;
    canvas.surface->row(p->second)[p->first] = pixel_from_colorref(color & 0xFFFFFF);
    return color & 0xFFFFFF;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    const DcData* data = find_dc(dc);
    if (!data) return CLR_INVALID;
    const Canvas canvas = canvas_of(data->target);
    const auto p = clipped_point(canvas, x, y);
    if (!p) return CLR_INVALID;
    return colorref_from_pixel(canvas.surface->at(p->first, p->second));
}
