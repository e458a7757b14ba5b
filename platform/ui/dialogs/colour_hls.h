// Hue, luminance and saturation on the platform's 0..240 scale, and the
// conversions to and from red, green and blue, in integer arithmetic so that
// the values the colour dialog shows are the same everywhere.
#pragma once

#include <windows.h>

namespace velmora::ui {

constexpr int kHlsMax = 240;  // hue, luminance and saturation run 0..kHlsMax (hue wraps before it)
constexpr int kRgbMax = 255;
// The hue a grey gets, having none of its own.
constexpr int kUndefinedHue = kHlsMax * 2 / 3;

struct Hls {
    int hue = 0;
    int lum = 0;
    int sat = 0;
    friend bool operator==(const Hls&, const Hls&) = default;
};

Hls rgb_to_hls(COLORREF color);
COLORREF hls_to_rgb(const Hls& hls);

}  // namespace velmora::ui
