// A surface with a device context on it, for the drawing tests.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "gdi/dc_target.h"
#include "gdi/surface.h"

namespace velmora::gdi::testing {

// A colour no drawing call in the tests uses, so that untouched pixels show.
constexpr std::uint32_t kUntouched = 0x123456;

class TestCanvas {
public:
    // A width x height surface filled with kUntouched; the DC's clip is the
    // whole surface unless given, its origin (0, 0) unless given.
    TestCanvas(int width, int height) : TestCanvas(width, height, PixelRect{0, 0, width, height}, 0, 0) {}
    TestCanvas(int width, int height, PixelRect clip, int origin_x, int origin_y) {
        surface.resize(width, height);
        clear();
        dc = create_dc(DcTarget{&surface, origin_x, origin_y, clip, nullptr});
    }
    ~TestCanvas() { delete_dc(dc); }
    TestCanvas(const TestCanvas&) = delete;
    TestCanvas& operator=(const TestCanvas&) = delete;

    // Reads and direct writes see (and go over) every line drawn before.
    void clear(std::uint32_t pixel = kUntouched) {
        flush_pending_drawing();
        surface.pixels.assign(surface.pixels.size(), pixel);
    }
    std::uint32_t at(int x, int y) const {
        flush_pending_drawing();
        return surface.at(x, y);
    }

    // The rows of the surface as text: '.' untouched, '#' anything else.
    std::string picture() const {
        std::string out;
        for (int y = 0; y < surface.height; ++y) {
            for (int x = 0; x < surface.width; ++x) out += at(x, y) == kUntouched ? '.' : '#';
            out += '\n';
        }
        return out;
    }

    Surface surface;
    HDC dc = nullptr;
};

// Smallest rectangle holding every pixel that differs from `background`; empty if none.
inline PixelRect ink_bounds(const Surface& surface, std::uint32_t background) {
    flush_pending_drawing();
    PixelRect box{surface.width, surface.height, 0, 0};
    for (int y = 0; y < surface.height; ++y) {
        for (int x = 0; x < surface.width; ++x) {
            if (surface.at(x, y) == background) continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x + 1);
            box.bottom = std::max(box.bottom, y + 1);
        }
    }
    return box.empty() ? PixelRect{} : box;
}

}  // namespace velmora::gdi::testing
