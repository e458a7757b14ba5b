// Icons: straight-alpha blending, scaling, clipping and the icon table.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

#include "gdi/icon_bitmap.h"
#include "unit/gdi_test_support.h"

namespace velmora::gdi {
namespace {

using testing::kUntouched;
using testing::TestCanvas;

// dst = src * a + dst * (1 - a), per channel, rounded to nearest.
std::uint32_t expected_blend(std::uint32_t argb, std::uint32_t dst) {
    const double a = (argb >> 24) / 255.0;
    std::uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
        const double s = (argb >> shift) & 0xFF;
        const double d = (dst >> shift) & 0xFF;
        out |= static_cast<std::uint32_t>(std::lround(s * a + d * (1 - a))) << shift;
    }
    return out;
}

class GdiIcons : public ::testing::Test {
protected:
    void TearDown() override {
        if (icon_) unregister_icon(icon_);
    }
    HICON make(int width, int height, std::vector<std::uint32_t> argb) {
        icon_ = register_icon(IconBitmap{width, height, std::move(argb)});
        return icon_;
    }
    HICON icon_ = nullptr;
};

TEST_F(GdiIcons, DrawIconBlendsWithStraightAlpha) {
    const std::vector<std::uint32_t> argb = {
        0x00FF0000, 0xFF00FF00, 0x80C81E64, 0x40FFFFFF,  // transparent, opaque, half, quarter
        0x01FF00FF, 0xFE102030, 0x7F7F7F7F, 0xC0000000,
    };
    HICON icon = make(4, 2, argb);
    ASSERT_NE(icon, nullptr);
    TestCanvas canvas(6, 4);
    constexpr std::uint32_t kBackground = 0x3C6496;
    canvas.clear(kBackground);
    ASSERT_TRUE(DrawIcon(canvas.dc, 1, 1, icon));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(canvas.at(1 + x, 1 + y), expected_blend(argb[static_cast<std::size_t>(y * 4 + x)], kBackground))
                << x << "," << y;
        }
    }
    EXPECT_EQ(canvas.at(0, 0), kBackground);
    EXPECT_EQ(canvas.at(5, 3), kBackground);
    EXPECT_EQ(canvas.at(0, 1), kBackground);
    // Spot values worked by hand: opaque takes the source, transparent keeps the background.
    EXPECT_EQ(canvas.at(2, 1), 0x00FF00u);
    EXPECT_EQ(canvas.at(1, 1), kBackground);
}

TEST_F(GdiIcons, DrawIconExScalesByNearestNeighbourAndClips) {
    HICON icon = make(2, 2, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004});
    TestCanvas canvas(5, 5, PixelRect{0, 0, 4, 5}, 0, 0);
    ASSERT_TRUE(DrawIconEx(canvas.dc, 1, 1, icon, 4, 4, 0, nullptr, DI_NORMAL));
    const std::uint32_t u = kUntouched;
    const std::vector<std::vector<std::uint32_t>> expected = {
        {u, u, u, u, u}, {u, 1, 1, 2, u}, {u, 1, 1, 2, u}, {u, 3, 3, 4, u}, {u, 3, 3, 4, u},
    };
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(canvas.at(x, y), expected[y][x]) << x << "," << y;

    // Zero means the icon's own size.
    canvas.clear();
    DrawIconEx(canvas.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(canvas.picture(), "##...\n##...\n.....\n.....\n.....\n");
}

TEST_F(GdiIcons, UnknownAndFreedIconsAreRefused) {
    HICON icon = make(1, 1, {0xFFFFFFFF});
    const IconBitmap* bitmap = icon_bitmap(icon);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width, 1);
    EXPECT_EQ(register_icon(IconBitmap{2, 2, {0, 0, 0}}), nullptr);  // pixel count does not match the size
    TestCanvas canvas(2, 2);
    // An icon is not a drawing object and a drawing object is not an icon.
    EXPECT_EQ(GetObjectType(icon), 0u);
    EXPECT_FALSE(DrawIcon(canvas.dc, 0, 0, reinterpret_cast<HICON>(GetStockObject(BLACK_PEN))));
    ASSERT_TRUE(unregister_icon(icon));
    icon_ = nullptr;
    EXPECT_EQ(icon_bitmap(icon), nullptr);
    EXPECT_FALSE(DrawIcon(canvas.dc, 0, 0, icon));
    EXPECT_FALSE(unregister_icon(icon));
    EXPECT_EQ(canvas.picture(), "..\n..\n");
}

// The hook sees the position asked for, before clipping: also for an icon
// drawn wholly outside the clip, or into a device context with an empty clip.
TEST_F(GdiIcons, DrawHookSeesThePositionAskedForWhateverTheClip) {
    HICON icon = make(2, 2, std::vector<std::uint32_t>(4, 0xFF0000FF));
    TestCanvas canvas(8, 8, PixelRect{2, 2, 6, 6}, 1, 1);
    TestCanvas nowhere(4, 4, PixelRect{}, 0, 0);
    std::vector<std::tuple<HDC, int, int, HICON>> seen;
    set_draw_icon_hook([&](HDC dc, int x, int y, HICON drawn) { seen.emplace_back(dc, x, y, drawn); });
    EXPECT_TRUE(DrawIcon(canvas.dc, 2, 2, icon));
    EXPECT_TRUE(DrawIconEx(canvas.dc, -40, 90, icon, 32, 32, 0, nullptr, DI_NORMAL));
    EXPECT_TRUE(DrawIcon(nowhere.dc, 1, 1, icon));
    EXPECT_FALSE(DrawIcon(canvas.dc, 0, 0, nullptr));  // refused calls draw nothing and are not reported
    set_draw_icon_hook({});
    EXPECT_TRUE(DrawIcon(canvas.dc, 3, 3, icon));
    const std::vector<std::tuple<HDC, int, int, HICON>> expected = {
        {canvas.dc, 2, 2, icon}, {canvas.dc, -40, 90, icon}, {nowhere.dc, 1, 1, icon}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(canvas.at(3, 3), 0x0000FFu);  // still drawn, clipped as before
    EXPECT_EQ(nowhere.picture(), "....\n....\n....\n....\n");
}

// A hook that frees the icon it is shown ends the call without drawing.
TEST_F(GdiIcons, HookThatFreesTheIconStopsTheDrawing) {
    HICON icon = make(1, 1, {0xFFFFFFFF});
    TestCanvas canvas(2, 2);
    set_draw_icon_hook([&](HDC, int, int, HICON drawn) {
        unregister_icon(drawn);
        icon_ = nullptr;
    });
    EXPECT_FALSE(DrawIcon(canvas.dc, 0, 0, icon));
    set_draw_icon_hook({});
    EXPECT_EQ(canvas.picture(), "..\n..\n");
}

}  // namespace
}  // namespace velmora::gdi
