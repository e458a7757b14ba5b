// Pictures at a scale: which image of a group makes an icon of a size, and
// the smooth scaling that brings it there.

#include <cmath>
#include <sstream>

#include "res_test_support.h"
#include "resource.h"
#include "ui/resources/icon_sizing.h"

namespace velmora::res {
namespace {

const char* name_of(IconFit fit) {
    switch (fit) {
    case IconFit::Exact: return "exact";
    case IconFit::Shrink: return "shrink";
    case IconFit::EnlargeThenShrink: return "enlarge then shrink";
    }
    return "?";
}

std::string describe(const IconChoice& c) {
    std::ostringstream out;
    out << "entry " << c.entry << ", " << name_of(c.fit) << ", x" << c.enlarge_by;
    return out.str();
}

// The panel's group as the program holds it: 32, 128, 16, 24, 256, 48 and 64
// pixels, in that order (EmbeddedIcons checks the layout).
TEST(IconChoice, TakesTheNearestImageAtLeastAsLargeOfThePanelGroup) {
    const auto group = parse_icon_group(embedded_data(kRtGroupIcon, IDI_PANEL_ICON));
    ASSERT_TRUE(group);
    struct Case {
        int side;
        double scale;
        IconChoice expected;
    };
    const Case cases[] = {
        {32, 1.0, {0, IconFit::Exact, 1}},
        {48, 1.0, {5, IconFit::Exact, 1}},
        {64, 1.0, {6, IconFit::Exact, 1}},
        {32, 1.25, {5, IconFit::Shrink, 1}},  // 40: the 48 image, although 32 is as near
        {32, 1.5, {5, IconFit::Exact, 1}},
        {48, 1.5, {1, IconFit::Shrink, 1}},  // 72: the 128 image
        {64, 1.5, {1, IconFit::Shrink, 1}},  // 96
        {32, 2.0, {6, IconFit::Exact, 1}},
        {48, 2.0, {1, IconFit::Shrink, 1}},  // 96
        {64, 2.0, {1, IconFit::Exact, 1}},
        {17, 1.0, {3, IconFit::Shrink, 1}},  // just past an image: the next one up
        {1, 1.0, {2, IconFit::Shrink, 1}},
        {64, 4.5, {4, IconFit::EnlargeThenShrink, 2}},  // 288: beyond the largest image
        {32, 16.0, {4, IconFit::EnlargeThenShrink, 2}},  // 512: enlarged exactly
        {48, 12.0, {4, IconFit::EnlargeThenShrink, 3}},  // 576
    };
    for (const Case& c : cases) {
        const int side = static_cast<int>(std::lround(c.side * c.scale));
        const IconChoice got = choose_icon_image(*group, side, side);
        EXPECT_EQ(got, c.expected) << c.side << " at " << c.scale << " (" << side << "): got " << describe(got)
                                   << ", expected " << describe(c.expected);
    }
}

TEST(IconChoice, PrefersMoreColoursAtOneSizeAndEnlargesTheLargestByWholeSteps) {
    EXPECT_EQ(choose_icon_image(entries_of({{32, 4}, {32, 32}, {32, 8}}), 32, 32), (IconChoice{1, IconFit::Exact, 1}));
    EXPECT_EQ(choose_icon_image(entries_of({{32, 32}, {48, 8}, {48, 24}, {64, 32}}), 40, 40),
              (IconChoice{2, IconFit::Shrink, 1}));
    // Nothing large enough: the largest image with the most colours, three times over for 40.
    EXPECT_EQ(choose_icon_image(entries_of({{16, 8}, {8, 32}, {16, 32}}), 40, 40),
              (IconChoice{2, IconFit::EnlargeThenShrink, 3}));
    // A side that no image reaches decides alone.
    EXPECT_EQ(choose_icon_image(entries_of({{32, 32}}), 24, 40), (IconChoice{0, IconFit::EnlargeThenShrink, 2}));
    EXPECT_EQ(choose_icon_image({}, 32, 32).entry, -1);
}

constexpr std::uint32_t kGrey40 = 0xFF404040;
constexpr std::uint32_t kGrey80 = 0xFF808080;

TEST(IconShrink, AveragesTheAreaEachPixelCovers) {
    // A 4 x 4 checker of two greys becomes their mean everywhere.
    gdi::IconBitmap checker{4, 4, {}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) checker.argb.push_back((x + y) % 2 ? kGrey80 : kGrey40);
    EXPECT_EQ(shrink_icon(checker, 2, 2).argb, (std::vector<std::uint32_t>(4, 0xFF606060)));

    // Three pixels into two: each destination pixel takes one and a half, so
    // the middle one counts a third in each.
    const gdi::IconBitmap ramp{3, 1, {0xFF000000, 0xFF303030, 0xFF606060}};
    EXPECT_EQ(shrink_icon(ramp, 2, 1).argb, (std::vector<std::uint32_t>{0xFF101010, 0xFF505050}));

    // Partly transparent pixels count by their alpha, and the colour of fully
    // transparent ones not at all: a red edge stays red as it fades.
    const gdi::IconBitmap edge{2, 2, {0x80FF0000, 0x0000FF00, 0x0000FF00, 0x80FF0000}};
    EXPECT_EQ(shrink_icon(edge, 1, 1).argb, (std::vector<std::uint32_t>{0x40FF0000}));
    const gdi::IconBitmap clear{2, 2, {0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF}};
    EXPECT_EQ(shrink_icon(clear, 1, 1).argb, (std::vector<std::uint32_t>{0}));

    EXPECT_TRUE(shrink_icon(ramp, 4, 1).argb.empty()) << "shrinking never grows";
    EXPECT_TRUE(shrink_icon(ramp, 0, 1).argb.empty());
}

TEST(IconFit, KeepsItsOwnSizeEnlargesByRepeatingAndShrinksTheRest) {
    const gdi::IconBitmap quad{2, 2, {0xFF000000, kGrey40, kGrey80, 0xFFC0C0C0}};
    EXPECT_EQ(fit_icon(quad, 2, 2).argb, quad.argb);
    // A whole factor repeats each pixel and blends nothing.
    EXPECT_EQ(fit_icon(quad, 4, 4).argb,
              (std::vector<std::uint32_t>{0xFF000000, 0xFF000000, kGrey40, kGrey40, 0xFF000000, 0xFF000000, kGrey40,
                                          kGrey40, kGrey80, kGrey80, 0xFFC0C0C0, 0xFFC0C0C0, kGrey80, kGrey80,
                                          0xFFC0C0C0, 0xFFC0C0C0}));
    // Three from two: twice as large, then down. Corners keep their pixel;
    // the middle is an equal part of all four.
    const gdi::IconBitmap three = fit_icon(quad, 3, 3);
    ASSERT_EQ(three.argb.size(), 9u);
    EXPECT_EQ(three.argb[0], 0xFF000000u);
    EXPECT_EQ(three.argb[2], kGrey40);
    EXPECT_EQ(three.argb[6], kGrey80);
    EXPECT_EQ(three.argb[8], 0xFFC0C0C0u);
    EXPECT_EQ(three.argb[4], 0xFF606060u);
    EXPECT_EQ(three.argb[1], 0xFF202020u) << "between the top two";
}

}  // namespace
}  // namespace velmora::res
