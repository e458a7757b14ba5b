// The test pattern as the start-up benchmarks draw it without the program:
// one-pixel columns (white on even columns) inside the three one-pixel
// frames, red outermost (the start-up border colour), then white, then green.
#pragma once

#include <algorithm>
#include <cstdint>

inline std::uint32_t full_screen_pattern_pixel(int x, int y, int width, int height) {
    const int ring = std::min(std::min(x, y), std::min(width - 1 - x, height - 1 - y));
    if (ring == 0) return 0xFF0000;
    if (ring == 1) return 0xFFFFFF;
    if (ring == 2) return 0x00FF00;
    return x % 2 == 0 ? 0xFFFFFF : 0x000000;
}
