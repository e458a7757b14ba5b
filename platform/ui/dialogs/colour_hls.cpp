// The conversions work in integers with rounding at each division, so a
// colour typed as red, green and blue reads back the same after a trip
// through hue, luminance and saturation for the colours the dialog offers.
#include "ui/dialogs/colour_hls.h"

#include <algorithm>

namespace velmora::ui {

namespace {

// One channel of a colour from the two luminance bounds and a hue offset.
int hue_to_channel(int low, int high, int hue) {
    if (hue < 0) hue += kHlsMax;
    if (hue > kHlsMax) hue -= kHlsMax;
    constexpr int sixth = kHlsMax / 6;
    if (hue < sixth) return low + ((high - low) * hue + kHlsMax / 12) / sixth;
    if (hue < kHlsMax / 2) return high;
    if (hue < kHlsMax * 2 / 3) return low + ((high - low) * (kHlsMax * 2 / 3 - hue) + kHlsMax / 12) / sixth;
    return low;
}

BYTE to_byte(int channel_on_hls_scale) {
    int v = (channel_on_hls_scale * kRgbMax + kHlsMax / 2) / kHlsMax;
    return static_cast<BYTE>(std::clamp(v, 0, kRgbMax));
}

}  // namespace

Hls rgb_to_hls(COLORREF color) {
    const int r = GetRValue(color);
    const int g = GetGValue(color);
    const int b = GetBValue(color);
    const int high = std::max({r, g, b});
    const int low = std::min({r, g, b});
    Hls out;
    out.lum = ((high + low) * kHlsMax + kRgbMax) / (2 * kRgbMax);
    if (high == low) {
        out.sat = 0;
        out.hue = kUndefinedHue;
        return out;
    }
    const int span = high - low;
    if (out.lum <= kHlsMax / 2) out.sat = (span * kHlsMax + (high + low) / 2) / (high + low);
    else out.sat = (span * kHlsMax + (2 * kRgbMax - high - low) / 2) / (2 * kRgbMax - high - low);

    auto delta = [&](int channel) { return ((high - channel) * (kHlsMax / 6) + span / 2) / span; };
    const int dr = delta(r);
    const int dg = delta(g);
    const int db = delta(b);
    if (r == high) out.hue = db - dg;
    else if (g == high) out.hue = kHlsMax / 3 + dr - db;
    else out.hue = kHlsMax * 2 / 3 + dg - dr;
    if (out.hue < 0) out.hue += kHlsMax;
    if (out.hue >= kHlsMax) out.hue -= kHlsMax;
    return out;
}

COLORREF hls_to_rgb(const Hls& hls) {
    const int lum = std::clamp(hls.lum, 0, kHlsMax);
    const int sat = std::clamp(hls.sat, 0, kHlsMax);
    const int hue = std::clamp(hls.hue, 0, kHlsMax);
    if (sat == 0) {
        const auto grey = static_cast<BYTE>(lum * kRgbMax / kHlsMax);
        return RGB(grey, grey, grey);
    }
    const int high = lum <= kHlsMax / 2 ? (lum * (kHlsMax + sat) + kHlsMax / 2) / kHlsMax
                                        : lum + sat - (lum * sat + kHlsMax / 2) / kHlsMax;
    const int low = 2 * lum - high;
    return RGB(to_byte(hue_to_channel(low, high, hue + kHlsMax / 3)), to_byte(hue_to_channel(low, high, hue)),
               to_byte(hue_to_channel(low, high, hue - kHlsMax / 3)));
}

}  // namespace velmora::ui
