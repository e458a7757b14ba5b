/*
 * Builds the picture the display tests present, each pixel computed from its column and row: (2,
 * 1) gives 0x020183, the low byte being their sum plus 0x80 for an even column.
 */
#include "x11/x11_display_fixture.h"

namespace velmora::testing {

pixels::Surface pattern_surface(int width, int height, std::unique_ptr<pixels::PixelMemory> memory) {
    pixels::Surface surface;
    surface.resize(width, height, std::move(memory));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            surface.row(y)[x] = (static_cast<std::uint32_t>(x & 0xFF) << 16) | (static_cast<std::uint32_t>(y & 0xFF) << 8) |
                                static_cast<std::uint32_t>((x + y) & 0x0F) | ((x % 2 == 0) ? 0x80 : 0);
    return surface;
}

}  // namespace velmora::testing
