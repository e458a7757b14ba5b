// The screen's pixel layout: which TrueColor visual the windows use and how a
// 0x00RRGGBB surface pixel is written in it, exactly where the colour exists.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>

namespace velmora::display::x11 {

struct ChannelMask {
    std::uint32_t mask = 0;
    unsigned shift = 0;
    unsigned bits = 0;
};

struct PixelFormat {
    xcb_visualid_t visual = 0;
    std::uint8_t depth = 0;
    unsigned bits_per_pixel = 0;  // 16 or 32
    bool big_endian = false;      // the server's image byte order
    ChannelMask red;
    ChannelMask green;
    ChannelMask blue;
    std::uint32_t opaque_bits = 0;  // bits of the depth outside the colour masks (alpha), set to 1
    bool needs_colormap = false;    // the visual is not the root's, so windows need a colormap of their own

    // A surface pixel (0x00RRGGBB) in this format.
    std::uint32_t convert(std::uint32_t rgb) const;
    // Whether a row can be copied as it is (32-bit 8:8:8 in the host's order).
    bool is_native_xrgb() const;
    // Whether surface pixels are pixels of this format as they stand, with
    // nothing to convert or add: the server can read a surface itself.
    bool takes_surface_pixels() const { return is_native_xrgb() && opaque_bits == 0; }
    // Writes `count` surface pixels into `out` in this format.
    void convert_row(const std::uint32_t* rgb, std::size_t count, std::uint8_t* out) const;
    std::size_t bytes_per_pixel() const { return bits_per_pixel / 8; }
};

// Picks a TrueColor visual of depth 24, 32, 30 or 16 (the root's if it is
// one). Nothing, with one line in `error`, if the screen has none.
std::optional<PixelFormat> choose_pixel_format(const xcb_setup_t* setup, const xcb_screen_t* screen,
                                               std::string& error);

}  // namespace velmora::display::x11
