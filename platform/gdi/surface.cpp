/*
 * Clips rectangles, sizes surfaces and blends coverage masks; the blend clips first, so its loops
 * need no bounds checks.
 */
#include "gdi/surface.h"

#include <algorithm>

#include "gdi/pixel_ops.h"

namespace velmora::gdi {

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    PixelRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
    // Disjoint inputs cross over: columns [0, 4) and [6, 9) give left 6, right 4.
    if (r.empty()) return PixelRect{};
    return r;
}

void Surface::resize(int w, int h) {
    width = std::max(w, 0);
    height = std::max(h, 0);
    // Widened before multiplying, so the product cannot overflow int; assign also zeroes pixels
    // kept from the old size.
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
}

void blend_coverage(Surface& surface, const PixelRect& area, int x, int y, int width, int height,
                    const std::uint8_t* coverage, std::uint32_t rgb) {
    const PixelRect box = intersect(area, PixelRect{x, y, x + width, y + height});
    for (int py = box.top; py < box.bottom; ++py) {
        // Clipping moves the box, not the mask: with y = -2, surface row 0 reads mask row 2.
        const std::uint8_t* mask = coverage + static_cast<std::ptrdiff_t>(py - y) * width;
        std::uint32_t* row = surface.row(py);
        for (int px = box.left; px < box.right; ++px) {
            const unsigned a = mask[px - x];
            if (a == 255) {
                row[px] = rgb;
            } else if (a != 0) {
                row[px] = blend_pixel(rgb, row[px], a);
            }
        }
    }
}

}  // namespace velmora::gdi
