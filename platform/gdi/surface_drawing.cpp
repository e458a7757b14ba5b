// What this layer does to surfaces beyond their own pixels: coverage
// blending, and hearing of surfaces whose pixels are copied, replaced or
// destroyed while lines are queued or device contexts aim at them.
#include <cstddef>

#include "gdi/dc_target.h"
#include "gdi/pending_lines.h"
#include "gdi/pixel_ops.h"

namespace velmora::gdi {

namespace {

void drop_queued_lines(const Surface& surface) noexcept { discard_pending_drawing(surface); }

void forget_surface(const Surface& surface) noexcept { detach_device_contexts(surface); }

}  // namespace

void follow_surfaces() {
    // Once is enough; a function-local static makes it so on any thread.
    static const bool followed = [] {
        pixels::set_surface_drawing_hooks({flush_pending_drawing, drop_queued_lines, forget_surface});
        return true;
    }();
    (void)followed;
}

void blend_coverage(Surface& surface, const PixelRect& area, int x, int y, int width, int height,
                    const std::uint8_t* coverage, std::uint32_t rgb) {
    const PixelRect box = intersect(area, PixelRect{x, y, x + width, y + height});
    for (int py = box.top; py < box.bottom; ++py) {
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
