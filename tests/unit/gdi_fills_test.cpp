// FillRect, FrameRect, DrawFocusRect, single pixels and the system colours.
#include <gtest/gtest.h>

#include <vector>

#include "unit/gdi_test_support.h"

namespace velmora::gdi {
namespace {

using testing::kUntouched;
using testing::TestCanvas;

// Right and bottom are exclusive: {1, 1, 4, 3} fills columns 1 to 3 and rows 1 to 2, six pixels.
TEST(GdiFills, FillRectCoversLeftTopButNotRightBottom) {
    struct Case {
        RECT rect;
        const char* picture;
    };
    // Each picture has four rows of five columns. {3, 2, 9, 9} runs past the canvas and keeps only
    // columns 3 to 4 and rows 2 to 3.
    const std::vector<Case> cases = {
        {{1, 1, 4, 3}, ".....\n.###.\n.###.\n.....\n"},
        {{-2, -2, 1, 1}, "#....\n.....\n.....\n.....\n"},  // only its inside part
        {{3, 2, 9, 9}, ".....\n.....\n...##\n...##\n"},
        {{2, 2, 2, 4}, ".....\n.....\n.....\n.....\n"},  // empty
        {{3, 3, 1, 1}, ".....\n.....\n.....\n.....\n"},  // upside down
    };
    for (const Case& c : cases) {
        TestCanvas canvas(5, 4);
        HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
        // Success is expected even for the empty and upside-down rectangles, so a non-zero result
        // does not mean that a pixel changed.
        EXPECT_NE(FillRect(canvas.dc, &c.rect, brush), 0);
        EXPECT_EQ(canvas.picture(), c.picture)
            << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
        // Only the first case has left equal to 1, and its fill covers (1, 1); the picture shows
        // coverage but not colour.
        if (c.rect.left == 1) {
            EXPECT_EQ(canvas.at(1, 1), 0x0000FFu);  // COLORREF blue is surface 0x0000FF
        }
        // The brush was handed to FillRect and not selected into the DC, so it can go while the
        // canvas still lives.
        DeleteObject(brush);
    }
}

TEST(GdiFills, FillRectHonoursOriginClipAndNullBrush) {
    // The DC sees logical (0, 0) at surface (2, 1) and may draw only in columns 2..5.
    TestCanvas canvas(7, 4, PixelRect{2, 0, 6, 4}, 2, 1);
    const RECT all{-10, -10, 10, 10};
    // The null brush goes first, on a clean canvas, so a mark found afterwards could only be its
    // own.
    EXPECT_NE(FillRect(canvas.dc, &all, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))), 0);
    EXPECT_EQ(canvas.picture().find('#'), std::string::npos);
    const RECT rect{-1, 0, 2, 2};
    // Moved by the origin, the rectangle covers columns 1 to 3 and rows 1 to 2; the clip then
    // takes off column 1.
    FillRect(canvas.dc, &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(canvas.picture(),
              ".......\n"
              "..##...\n"
              "..##...\n"
              ".......\n");
    // A system colour index plus one stands for that colour's brush.
    const RECT one{3, 2, 4, 3};
    // The added one keeps colour index 0 apart from a null brush handle.
    FillRect(canvas.dc, &one, reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_3DFACE + 1)));
    // Logical (3, 2) plus the origin (2, 1) is surface (5, 3), in the last column the clip lets
    // through.
    EXPECT_EQ(canvas.at(5, 3), 0xC0C0C0u);
}

// The one-pixel frame lies within the exclusive edges, on columns 1 to 4 and rows 1 to 3, and
// leaves (2, 2) and (3, 2) alone.
TEST(GdiFills, FrameRectDrawsTheInsideOutline) {
    TestCanvas canvas(6, 5);
    const RECT rect{1, 1, 5, 4};
    FrameRect(canvas.dc, &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(canvas.picture(),
              "......\n"
              ".####.\n"
              ".#..#.\n"
              ".####.\n"
              "......\n");
}

TEST(GdiFills, FocusRectInvertsAlternatePixelsAndUndoesItself) {
    TestCanvas canvas(6, 5);
    // On white, an inverted pixel reads 0, which the loop below relies on to find the dots.
    canvas.clear(0xFFFFFF);
    const RECT rect{0, 0, 6, 5};
    ASSERT_TRUE(DrawFocusRect(canvas.dc, &rect));
    std::string dots;
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) dots += canvas.at(x, y) == 0 ? '#' : '.';
        dots += '\n';
    }
    // An outline pixel is inverted where x + y is even: (5, 1) is, (5, 0) is not.
    EXPECT_EQ(dots,
              "#.#.#.\n"
              ".....#\n"
              "#.....\n"
              ".....#\n"
              "#.#.#.\n");
    // Inverting twice restores a pixel, so erasing needs the very same rectangle.
    DrawFocusRect(canvas.dc, &rect);
    for (std::uint32_t p : canvas.surface.pixels) ASSERT_EQ(p, 0xFFFFFFu);
}

TEST(GdiFills, SetAndGetPixelInsideAndOutsideTheClip) {
    // The clip leaves surface columns and rows 1 to 2, and the origin adds one to x only.
    TestCanvas canvas(4, 4, PixelRect{1, 1, 3, 3}, 1, 0);
    EXPECT_EQ(SetPixel(canvas.dc, 0, 1, RGB(10, 20, 30)), RGB(10, 20, 30));
    // The surface keeps red in the high byte, while a COLORREF keeps it in the low one.
    EXPECT_EQ(canvas.at(1, 1), 0x0A141Eu);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 1), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(canvas.dc, -1, 1), CLR_INVALID);  // surface column 0, outside the clip
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), CLR_INVALID);
    // Logical (2, 1) is surface (3, 1), just past the clip's exclusive right edge.
    EXPECT_EQ(GetPixel(canvas.dc, 2, 1), CLR_INVALID);
    EXPECT_EQ(SetPixel(canvas.dc, 5, 5, 0), CLR_INVALID);
    EXPECT_EQ(canvas.picture(), "....\n.#..\n....\n....\n");
}

TEST(GdiFills, SystemColoursAndTheirBrushes) {
    const std::vector<std::pair<int, COLORREF>> palette = {
        {COLOR_3DFACE, 0xC0C0C0},   {COLOR_3DSHADOW, 0x808080}, {COLOR_3DHIGHLIGHT, 0xFFFFFF},
        {COLOR_3DDKSHADOW, 0x000000}, {COLOR_BTNTEXT, 0x000000}, {COLOR_WINDOWTEXT, 0x000000},
        {COLOR_WINDOW, 0xFFFFFF},   {COLOR_GRAYTEXT, 0x808080},
    };
    TestCanvas canvas(1, 1);
    for (const auto& [index, color] : palette) {
        EXPECT_EQ(GetSysColor(index), color) << index;
        const RECT rect{0, 0, 1, 1};
        // Neighbouring entries can share a colour, so without clearing, the last fill could pass
        // for this one.
        canvas.clear();
        FillRect(canvas.dc, &rect, GetSysColorBrush(index));
        EXPECT_EQ(GetPixel(canvas.dc, 0, 0), color) << index;
    }
    // Kept out of the table because either of two greys is accepted.
    const COLORREF light = GetSysColor(COLOR_3DLIGHT);
    EXPECT_TRUE(light == 0xC0C0C0 || light == 0xDFDFDF);
}

}  // namespace
}  // namespace velmora::gdi
