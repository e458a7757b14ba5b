// The test pattern's pixel rule, stated on its own from the rule and not from
// the painter: columns white on even x and black on odd x, then three frames
// k = 0, 1, 2 in the border colour, white and green, each on the outline of the
// rectangle spanned by the corner pixels (k, k) and (W-1-k, H-1-k), a frame
// whose two corners are one pixel painting nothing, a later frame over an earlier.
#pragma once

#include <algorithm>
#include <cstdint>

namespace velmora::testing {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kRed = 0xFF0000;

// Colours are surface pixels, 0x00RRGGBB.
inline std::uint32_t expected_pattern_pixel(int width, int height, int x, int y, std::uint32_t border) {
    std::uint32_t colour = (x % 2 == 0) ? kWhite : kBlack;
    const std::uint32_t frames[3] = {border, kWhite, kGreen};
    for (int k = 0; k < 3; ++k) {
        int x1 = k, y1 = k, x2 = width - 1 - k, y2 = height - 1 - k;
        if (x1 == x2 && y1 == y2) continue;
        int left = std::min(x1, x2), right = std::max(x1, x2);
        int top = std::min(y1, y2), bottom = std::max(y1, y2);
        bool inside = x >= left && x <= right && y >= top && y <= bottom;
        bool on_outline = inside && (x == left || x == right || y == top || y == bottom);
        if (on_outline) colour = frames[k];
    }
    return colour;
}

}  // namespace velmora::testing
