// A decoded icon image, ready to be drawn.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora::gdi {

struct IconBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;  // width * height, 0xAARRGGBB, straight (not premultiplied) alpha, top row first
};

}  // namespace velmora::gdi
