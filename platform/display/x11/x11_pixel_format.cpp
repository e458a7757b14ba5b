/*
 * Settles which TrueColor visual the windows draw with and rewrites 0x00RRGGBB pixels into its
 * layout. choose_pixel_format reads the server's setup once and stores masks, shifts, byte order
 * and fill bits in a PixelFormat; the conversions then work from those fields alone. convert_row
 * takes the cheapest way that fits: a plain copy, an OR of the fill bits, or scaling channel by
 * channel. It writes either four or two bytes a pixel, so it relies on the choice having let
 * through only 32 and 16 bits per pixel.
 */
#include "display/x11/x11_pixel_format.h"

#include <bit>
#include <cstring>

namespace velmora::display::x11 {

namespace {

// Mask 0xF800 gives shift 11 and 5 bits. An empty mask gets shift 0, because countr_zero would
// return 32 and a shift by that much is undefined for a 32-bit value.
ChannelMask channel(std::uint32_t mask) {
    ChannelMask c;
    c.mask = mask;
    c.shift = mask == 0 ? 0 : static_cast<unsigned>(std::countr_zero(mask));
    c.bits = static_cast<unsigned>(std::popcount(mask));
    return c;
}

// An 8-bit channel value widened or narrowed to `bits`: 0 and 255 stay the
// ends of the range, and an 8-bit value that the narrower channel holds
// exactly (its low bits zero) is kept as it is.
std::uint32_t scale(std::uint32_t value8, unsigned bits) {
    if (bits == 8) return value8;
    if (bits < 8) return value8 >> (8 - bits);
    // Wider: repeat the high bits into the new low ones (255 -> all ones).
    std::uint32_t out = value8 << (bits - 8);
    // With 10 bits, 0x80 becomes 512 | 2 = 514, and 255 becomes 1020 | 3 = 1023.
    out |= value8 >> (16 - bits);
    return out;
}

// A depth the server does not list gives 0, which fails the size test in choose_pixel_format.
unsigned bits_per_pixel_of(const xcb_setup_t* setup, std::uint8_t depth) {
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0; xcb_format_next(&it))
        if (it.data->depth == depth) return it.data->bits_per_pixel;
    return 0;
}

// The lower rank is the better one; -1 marks a depth that is passed over altogether.
int preference(std::uint8_t depth) {
    switch (depth) {
    case 24: return 0;
    case 32: return 1;
    case 30: return 2;
    case 16: return 3;
    default: return -1;
    }
}

}  // namespace

// In a 5:6:5 format 0xFF8040 scales to 31, 32 and 8, which makes 0xFC08. The top byte of the input
// is ignored.
std::uint32_t PixelFormat::convert(std::uint32_t rgb) const {
    const std::uint32_t r = (rgb >> 16) & 0xFF;
    const std::uint32_t g = (rgb >> 8) & 0xFF;
    const std::uint32_t b = rgb & 0xFF;
    return (scale(r, red.bits) << red.shift) | (scale(g, green.bits) << green.shift) |
           (scale(b, blue.bits) << blue.shift) | opaque_bits;
}

bool PixelFormat::is_native_xrgb() const {
    return bits_per_pixel == 32 && !big_endian && red.mask == 0xFF0000 && green.mask == 0xFF00 && blue.mask == 0xFF;
}

void PixelFormat::convert_row(const std::uint32_t* rgb, std::size_t count, std::uint8_t* out) const {
    if (takes_surface_pixels()) {
        std::memcpy(out, rgb, count * 4);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        // A native layout that gets here has fill bits to add, such as 0xFF000000 at depth 32; the
        // colours are already in place.
        const std::uint32_t p = is_native_xrgb() ? (rgb[i] | opaque_bits) : convert(rgb[i]);
        if (bits_per_pixel == 32) {
            if (big_endian) {
                out[0] = static_cast<std::uint8_t>(p >> 24);
                out[1] = static_cast<std::uint8_t>(p >> 16);
                out[2] = static_cast<std::uint8_t>(p >> 8);
                out[3] = static_cast<std::uint8_t>(p);
            } else {
                std::memcpy(out, &p, 4);
            }
            out += 4;
        } else {
            const auto p16 = static_cast<std::uint16_t>(p);
            out[0] = static_cast<std::uint8_t>(big_endian ? p16 >> 8 : p16 & 0xFF);
            out[1] = static_cast<std::uint8_t>(big_endian ? p16 & 0xFF : p16 >> 8);
            out += 2;
        }
    }
}

std::optional<PixelFormat> choose_pixel_format(const xcb_setup_t* setup, const xcb_screen_t* screen,
                                               std::string& error) {
    const xcb_visualtype_t* best = nullptr;
    std::uint8_t best_depth = 0;
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem > 0; xcb_depth_next(&d)) {
        const std::uint8_t depth = d.data->depth;
        if (preference(depth) < 0) continue;
        const unsigned bpp = bits_per_pixel_of(setup, depth);
        // Depth 24 may also be packed in 24 bits per pixel, a size convert_row cannot write, so
        // such a depth is skipped.
        if (bpp != (depth == 16 ? 16u : 32u)) continue;
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v)) {
            if (v.data->_class != XCB_VISUAL_CLASS_TRUE_COLOR) continue;
            const bool is_root = v.data->visual_id == screen->root_visual;
            // The root visual wins among usable ones: it needs no colormap.
            if (best == nullptr || is_root ||
                (best->visual_id != screen->root_visual && preference(depth) < preference(best_depth))) {
                best = v.data;
                best_depth = depth;
            }
            if (is_root) break;
        }
        if (best != nullptr && best->visual_id == screen->root_visual) break;
    }
    if (best == nullptr) {
        error = "the screen offers no TrueColor visual of depth 16, 24, 30 or 32 (its depth is " +
                std::to_string(screen->root_depth) + "); start the X server with one of those depths";
        return std::nullopt;
    }
    PixelFormat f;
    f.visual = best->visual_id;
    f.depth = best_depth;
    f.bits_per_pixel = bits_per_pixel_of(setup, best_depth);
    f.big_endian = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    f.red = channel(best->red_mask);
    f.green = channel(best->green_mask);
    f.blue = channel(best->blue_mask);
    // Shifting a 32-bit 1 by 32 is undefined, hence the separate case. With 8:8:8 masks, depth 24
    // leaves no fill bits and depth 32 leaves 0xFF000000.
    const std::uint32_t depth_bits = best_depth >= 32 ? 0xFFFFFFFFu : ((1u << best_depth) - 1);
    f.opaque_bits = depth_bits & ~(best->red_mask | best->green_mask | best->blue_mask);
    f.needs_colormap = best->visual_id != screen->root_visual;
    return f;
}

}  // namespace velmora::display::x11
