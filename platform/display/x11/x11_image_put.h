// Pixels sent in the request stream: PutImage in strips of whole rows, each
// as large as one request may be. For servers without shared memory (remote
// displays, a server started without MIT-SHM) and for screens whose pixel
// format is not the surface's.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>

#include "display/x11/x11_pixel_format.h"

namespace velmora::display::x11 {

// Puts the top-left `width` x `height` of a picture `stride` pixels wide
// (0x00RRGGBB) to the window at 0, 0, converted to the server's format where
// it differs. Returns the sequence number of the first request sent.
unsigned put_in_strips(xcb_connection_t* connection, xcb_window_t window, xcb_gcontext_t gc, const PixelFormat& format,
                       const std::uint32_t* pixels, int stride, int width, int height);

}  // namespace velmora::display::x11
