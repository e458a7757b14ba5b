// A 32-bit pixel surface: 0x00RRGGBB per pixel, rows top to bottom.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora::gdi {

// A plain rectangle in pixels; right and bottom are exclusive.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    [[nodiscard]] bool empty() const { return right <= left || bottom <= top; }
    [[nodiscard]] int width() const { return right - left; }
    [[nodiscard]] int height() const { return bottom - top; }
};

PixelRect intersect(const PixelRect& a, const PixelRect& b);

// Pixels that a top-level window owns; children draw into their top-level's surface.
//
// Vertical lines drawn into a surface may still be queued (see
// flush_pending_drawing in dc_target.h): read `pixels`, at() or row() only
// after flushing. Copying or moving a surface flushes, so a copy has every
// line; destroying or resizing one drops the lines queued for it.
struct Surface {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // width * height, 0x00RRGGBB

    Surface() = default;
    Surface(const Surface& other);
    Surface(Surface&& other) noexcept;
    Surface& operator=(const Surface& other);
    Surface& operator=(Surface&& other) noexcept;
    ~Surface();

    void resize(int w, int h);  // new pixels are black; the old picture is not kept
    [[nodiscard]] std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    std::uint32_t* row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
};

// COLORREF (0x00BBGGRR) to surface pixel (0x00RRGGBB) and back.
constexpr std::uint32_t pixel_from_colorref(std::uint32_t c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr std::uint32_t colorref_from_pixel(std::uint32_t p) { return pixel_from_colorref(p); }

}  // namespace velmora::gdi
