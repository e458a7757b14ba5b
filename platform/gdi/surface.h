// The pixel surface as the drawing layer names it, and the conversion
// between its pixels and the API's colours.
#pragma once

#include <cstdint>

#include "pixels/surface.h"

namespace velmora::gdi {

using pixels::intersect;
using pixels::PixelBuffer;
using pixels::PixelMemory;
using pixels::PixelRect;
using pixels::Surface;

// Lets every surface tell this layer when its pixels are copied, replaced or
// destroyed (see SurfaceDrawingHooks); called before anything is drawn.
void follow_surfaces();

// COLORREF (0x00BBGGRR) to surface pixel (0x00RRGGBB) and back.
constexpr std::uint32_t pixel_from_colorref(std::uint32_t c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr std::uint32_t colorref_from_pixel(std::uint32_t p) { return pixel_from_colorref(p); }

}  // namespace velmora::gdi
