/*
 * Cuts a picture into bands of rows and queues one PutImage per band, top to bottom, without
 * waiting for an answer. Pixels go straight from the caller's memory when format and row spacing
 * allow, otherwise through one reused buffer. The requests are unchecked, so a refusal arrives
 * later among the connection's events.
 */
#include "display/x11/x11_image_put.h"

#include <algorithm>
#include <vector>

namespace velmora::display::x11 {

namespace {

// A PutImage request carries a 24-byte header before its data.
constexpr std::size_t kPutImageHeader = 24;

}  // namespace

unsigned put_in_strips(xcb_connection_t* connection, xcb_window_t window, xcb_gcontext_t gc, const PixelFormat& format,
                       const std::uint32_t* pixels, int stride, int width, int height) {
    // With nothing to send the result is 0, and no request goes out.
    if (width <= 0 || height <= 0) return 0;
    const bool as_is = format.takes_surface_pixels();
    const std::size_t row_bytes = static_cast<std::size_t>(width) * format.bytes_per_pixel();
    // The server states its limit in 4-byte units. With 65535 units (262140 bytes) and rows of
    // 7680 bytes, a strip holds 34 rows, so 1080 rows take 32 strips. At least one row keeps the
    // loop advancing; 65535 is the most the request's 16-bit height can hold.
    const std::size_t max_bytes = static_cast<std::size_t>(xcb_get_maximum_request_length(connection)) * 4;
    const int rows_per_strip = static_cast<int>(
        std::max<std::size_t>(1, std::min<std::size_t>((max_bytes - kPutImageHeader) / row_bytes, 65535)));
    // Rows the server cannot take as they are go through one strip of converted memory.
    std::vector<std::uint8_t> converted;
    // PutImage data has no gaps between rows, so a stride wider than the picture needs packing
    // even when the pixels fit. An empty buffer means "send directly" below.
    if (!as_is || width != stride)
        converted.resize(row_bytes * static_cast<std::size_t>(std::min(rows_per_strip, height)));
    unsigned first = 0;
    for (int top = 0; top < height; top += rows_per_strip) {
        const int rows = std::min(rows_per_strip, height - top);
        const std::uint32_t* source = pixels + static_cast<std::size_t>(top) * static_cast<std::size_t>(stride);
        const std::uint8_t* data = reinterpret_cast<const std::uint8_t*>(source);
        if (!converted.empty()) {
            for (int y = 0; y < rows; ++y) {
                const std::uint32_t* row = source + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
                std::uint8_t* out = converted.data() + static_cast<std::size_t>(y) * row_bytes;
                if (as_is)
                    std::copy(row, row + width, reinterpret_cast<std::uint32_t*>(out));
                else
                    format.convert_row(row, static_cast<std::size_t>(width), out);
            }
            data = converted.data();
        }
        // xcb has copied or written the data when this returns, so the next strip may overwrite
        // the buffer.
        const auto cookie =
            xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, static_cast<std::uint16_t>(width),
                          static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(top), 0, format.depth,
                          static_cast<std::uint32_t>(row_bytes * static_cast<std::size_t>(rows)), data);
        if (top == 0) first = cookie.sequence;
    }
    return first;
}

}  // namespace velmora::display::x11
