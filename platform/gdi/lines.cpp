// LineTo: one-pixel solid lines, first point drawn, last point left out.
#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "gdi/object_table.h"
#include "gdi/pending_lines.h"
#include "gdi/pixel_ops.h"

namespace velmora::gdi {
namespace {

using Coord = std::int64_t;

// The start row is drawn and the end row is not, whichever way the line runs.
// The pixels are queued rather than stored: see pending_lines.h.
void vertical_line(const Canvas& canvas, Coord x, Coord y0, Coord y1, std::uint32_t pixel) {
    if (x < canvas.clip.left || x >= canvas.clip.right) return;
    Coord first = y1 > y0 ? y0 : y1 + 1;
    Coord last = y1 > y0 ? y1 : y0 + 1;  // exclusive
    first = std::max<Coord>(first, canvas.clip.top);
    last = std::min<Coord>(last, canvas.clip.bottom);
    if (first >= last) return;
    defer_vertical_line(*canvas.surface, static_cast<int>(x), static_cast<int>(first), static_cast<int>(last), pixel);
}

void horizontal_line(const Canvas& canvas, Coord y, Coord x0, Coord x1, std::uint32_t pixel) {
    if (y < canvas.clip.top || y >= canvas.clip.bottom) return;
    Coord first = x1 > x0 ? x0 : x1 + 1;
    Coord last = x1 > x0 ? x1 : x0 + 1;
    first = std::max<Coord>(first, canvas.clip.left);
    last = std::min<Coord>(last, canvas.clip.right);
    if (first >= last) return;
    std::fill_n(canvas.surface->row(static_cast<int>(y)) + first, last - first, pixel);
}

// Bresenham: step i along the major axis moves the minor axis by the rounded
// i * minor / major. Ties round towards the smaller coordinate whichever end
// the line starts from, so A->B and B->A cover the same pixels apart from the
// end each leaves out. Only the steps whose major coordinate lies inside the
// clip are visited, so a line far longer than the surface costs no more than
// the surface is wide.
void sloped_line(const Canvas& canvas, Coord x0, Coord y0, Coord x1, Coord y1, std::uint32_t pixel) {
    const bool x_major = (x1 > x0 ? x1 - x0 : x0 - x1) >= (y1 > y0 ? y1 - y0 : y0 - y1);
    const Coord major0 = x_major ? x0 : y0;
    const Coord minor0 = x_major ? y0 : x0;
    const Coord major_step = (x_major ? x1 - x0 : y1 - y0) > 0 ? 1 : -1;
    const Coord minor_step = (x_major ? y1 - y0 : x1 - x0) > 0 ? 1 : -1;
    const Coord major_len = x_major ? (x1 - x0) * major_step : (y1 - y0) * major_step;
    const Coord minor_len = x_major ? (y1 - y0) * minor_step : (x1 - x0) * minor_step;
    const Coord major_lo = x_major ? canvas.clip.left : canvas.clip.top;
    const Coord major_hi = x_major ? canvas.clip.right : canvas.clip.bottom;
    const Coord minor_lo = x_major ? canvas.clip.top : canvas.clip.left;
    const Coord minor_hi = x_major ? canvas.clip.bottom : canvas.clip.right;

    Coord first = major_step > 0 ? major_lo - major0 : major0 - major_hi + 1;
    Coord last = major_step > 0 ? major_hi - major0 : major0 - major_lo + 1;  // exclusive
    first = std::max<Coord>(first, 0);
    last = std::min<Coord>(last, major_len);
    // Rounding i * minor / major to nearest: a tie goes towards the start when
    // the minor axis grows, away from it when it shrinks.
    const __int128 bias = minor_step > 0 ? major_len - 1 : major_len;
    for (Coord i = first; i < last; ++i) {
        const auto offset = static_cast<Coord>((__int128{2} * i * minor_len + bias) / (__int128{2} * major_len));
        const Coord major = major0 + major_step * i;
        const Coord minor = minor0 + minor_step * offset;
        if (minor < minor_lo || minor >= minor_hi) continue;
        const Coord x = x_major ? major : minor;
        const Coord y = x_major ? minor : major;
        canvas.surface->row(static_cast<int>(y))[x] = pixel;
    }
}

void draw_line(const Canvas& canvas, int from_x, int from_y, int to_x, int to_y, std::uint32_t pixel) {
    if (!canvas.drawable()) return;
    const Coord x0 = Coord{from_x} + canvas.origin_x;
    const Coord y0 = Coord{from_y} + canvas.origin_y;
    const Coord x1 = Coord{to_x} + canvas.origin_x;
    const Coord y1 = Coord{to_y} + canvas.origin_y;
    if (x0 == x1 && y0 == y1) return;
    if (x0 == x1) {
        vertical_line(canvas, x0, y0, y1, pixel);
        return;
    }
    // Anything else is drawn at once, over the vertical lines queued before it.
    flush_pending_drawing();
    if (y0 == y1) {
        horizontal_line(canvas, y0, x0, x1, pixel);
    } else {
        sloped_line(canvas, x0, y0, x1, y1, pixel);
    }
}

}  // namespace

}  // namespace velmora::gdi

using namespace velmora::gdi;

BOOL LineTo(HDC dc, int x, int y) {
    DcData* data = find_dc(dc);
    if (!data) return FALSE;
    const POINT from = data->position;
    data->position = POINT{x, y};
    if (!data->pen_data.null) draw_line(clip_canvas(data->target), from.x, from.y, x, y, data->pen_data.pixel);
    return TRUE;
}
