// Pixel arithmetic and the drawable area of a device context, shared by the
// line, fill, text and icon code.
#pragma once

#include <cstdint>

#include "gdi/dc_target.h"
#include "gdi/surface.h"

namespace velmora::gdi {

// Straight-alpha blend of one 0x00RRGGBB pixel over another, rounded to nearest:
// each channel is (src * a + dst * (255 - a)) / 255.
constexpr std::uint32_t blend_pixel(std::uint32_t src, std::uint32_t dst, unsigned alpha) {
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const unsigned s = (src >> shift) & 0xFF;
        const unsigned d = (dst >> shift) & 0xFF;
        out |= ((s * alpha + d * (255 - alpha) + 127) / 255) << shift;
    }
    return out;
}

// Blends `rgb` through a width x height coverage mask whose top-left lands on
// surface pixel (x, y); only pixels inside `area` (already within the surface) change.
void blend_coverage(Surface& surface, const PixelRect& area, int x, int y, int width, int height,
                    const std::uint8_t* coverage, std::uint32_t rgb);

// Where a device context may draw: its surface, its clip within the surface's
// bounds, and the surface position of logical (0, 0).
struct Canvas {
    Surface* surface = nullptr;
    PixelRect clip;
    int origin_x = 0;
    int origin_y = 0;
    [[nodiscard]] bool drawable() const { return surface != nullptr && !clip.empty(); }
};

// The canvas as it stands, queued lines not yet written: only for the code
// that queues them.
inline Canvas clip_canvas(const DcTarget& target) {
    Canvas canvas;
    if (!target.surface) return canvas;
    canvas.surface = target.surface;
    canvas.clip = intersect(target.clip, PixelRect{0, 0, target.surface->width, target.surface->height});
    canvas.origin_x = target.origin_x;
    canvas.origin_y = target.origin_y;
    return canvas;
}

// The canvas for drawing or reading pixels: queued vertical lines are written
// out first, so that what follows lands over them and reads see them.
inline Canvas canvas_of(const DcTarget& target) {
    flush_pending_drawing();
    return clip_canvas(target);
}

}  // namespace velmora::gdi

namespace velmora::gdi {

// A logical rectangle moved to surface pixels, with coordinates kept far from
// overflow (anything beyond the clamp is outside every surface anyway).
inline PixelRect surface_rect(const Canvas& canvas, long long left, long long top, long long right, long long bottom) {
    constexpr long long kLimit = 1LL << 30;
    auto place = [](long long v, int origin) {
        v += origin;
        return static_cast<int>(v < -kLimit ? -kLimit : (v > kLimit ? kLimit : v));
    };
    return PixelRect{place(left, canvas.origin_x), place(top, canvas.origin_y), place(right, canvas.origin_x),
                     place(bottom, canvas.origin_y)};
}

// Fills the part of `rect` (surface pixels) inside the canvas clip.
inline void fill_surface_rect(const Canvas& canvas, const PixelRect& rect, std::uint32_t pixel) {
    if (!canvas.drawable()) return;
    const PixelRect box = intersect(rect, canvas.clip);
    for (int y = box.top; y < box.bottom; ++y) {
        std::uint32_t* row = canvas.surface->row(y);
        for (int x = box.left; x < box.right; ++x) row[x] = pixel;
    }
}

}  // namespace velmora::gdi
