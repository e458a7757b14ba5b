// The colour dialog's hue, luminance and saturation on the 0..240 scale.
#include <gtest/gtest.h>

#include "ui/dialogs/colour_hls.h"

namespace velmora::ui {
namespace {

struct Known {
    COLORREF rgb;
    Hls hls;
};

TEST(ColourHls, KnownColoursConvertBothWays) {
    const Known table[] = {
        {RGB(255, 0, 0), {0, 120, 240}},   {RGB(0, 255, 0), {80, 120, 240}},    {RGB(0, 0, 255), {160, 120, 240}},
        {RGB(255, 255, 0), {40, 120, 240}}, {RGB(0, 255, 255), {120, 120, 240}}, {RGB(255, 0, 255), {200, 120, 240}},
        {RGB(255, 255, 255), {160, 240, 0}}, {RGB(0, 0, 0), {160, 0, 0}},
    };
    for (const Known& k : table) {
        EXPECT_EQ(rgb_to_hls(k.rgb), k.hls) << std::hex << k.rgb;
        EXPECT_EQ(hls_to_rgb(k.hls), k.rgb) << std::hex << k.rgb;
    }
}

// Greys have no hue of their own; a mid grey sits just above the middle luminance.
TEST(ColourHls, GreysAndInBetweenColours) {
    EXPECT_EQ(rgb_to_hls(RGB(128, 128, 128)), (Hls{160, 120, 0}));
    EXPECT_EQ(rgb_to_hls(RGB(0, 96, 128)), (Hls{130, 60, 240}));
    // Saturation 0 gives a grey whatever the hue.
    EXPECT_EQ(hls_to_rgb(Hls{37, 120, 0}), RGB(127, 127, 127));
    EXPECT_EQ(hls_to_rgb(Hls{0, 60, 240}), RGB(128, 0, 0));
}

}  // namespace
}  // namespace velmora::ui
