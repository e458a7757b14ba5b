// Icon groups (RT_GROUP_ICON directories) and icon images (RT_ICON).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "gdi/icon_bitmap.h"

namespace velmora::res {

struct IconGroupEntry {
    std::uint8_t width = 0;   // 0 stands for 256
    std::uint8_t height = 0;
    std::uint8_t color_count = 0;
    std::uint16_t planes = 0;
    std::uint16_t bit_count = 0;
    std::uint32_t bytes_in_resource = 0;
    std::uint16_t icon_id = 0;  // the RT_ICON resource holding the image
};

std::optional<std::vector<IconGroupEntry>> parse_icon_group(std::span<const std::uint8_t> bytes);

// Decodes one icon image: a PNG, or a bitmap (information header, colour
// table, colour bits, 1-bit mask) of 1, 4, 8, 24 or 32 bits per pixel.
// Nothing on malformed input.
std::optional<gdi::IconBitmap> decode_icon_image(std::span<const std::uint8_t> bytes);

// Scales to width x height by nearest neighbour (for an icon without an image of the asked size).
gdi::IconBitmap scale_icon(const gdi::IconBitmap& icon, int width, int height);

}  // namespace velmora::res
