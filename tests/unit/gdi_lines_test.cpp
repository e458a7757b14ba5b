// LineTo: exclusive end points in every direction, current position, clipping.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "unit/gdi_test_support.h"

namespace velmora::gdi {
namespace {

using testing::kUntouched;
using testing::TestCanvas;
using Pixel = std::pair<long long, long long>;

long long floor_div(long long a, long long b) {
    const long long q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// The pixel rule, stated on its own: one pixel for each step along the longer
// axis, from the start up to but not including the end, each the pixel nearest
// to the ideal line, a tie going to the smaller coordinate.
std::set<Pixel> reference_line(long long x0, long long y0, long long x1, long long y1) {
    std::set<Pixel> pixels;
    const long long dx = x1 - x0;
    const long long dy = y1 - y0;
    const long long n = std::max(std::llabs(dx), std::llabs(dy));
    for (long long i = 0; i < n; ++i) {
        // Position along the line at step i is start + (dx, dy) * i / n;
        // nearest integer to p / n with ties down is ceil((2p - n) / 2n).
        auto nearest = [n](long long start, long long delta, long long step) {
            const long long twice = 2 * (start * n + delta * step) - n;
            return -floor_div(-twice, 2 * n);
        };
        pixels.insert({nearest(x0, dx, i), nearest(y0, dy, i)});
    }
    return pixels;
}

std::set<Pixel> drawn_pixels(const TestCanvas& canvas) {
    std::set<Pixel> pixels;
    for (int y = 0; y < canvas.surface.height; ++y)
        for (int x = 0; x < canvas.surface.width; ++x)
            if (canvas.at(x, y) != kUntouched) pixels.insert({x, y});
    return pixels;
}

std::set<Pixel> draw(int width, int height, POINT from, POINT to) {
    TestCanvas canvas(width, height);
    MoveToEx(canvas.dc, from.x, from.y, nullptr);
    EXPECT_TRUE(LineTo(canvas.dc, to.x, to.y));
    return drawn_pixels(canvas);
}

struct LineCase {
    POINT from;
    POINT to;
};

// The eight directions, then slopes in each octant, steep and shallow.
const std::vector<LineCase> kLines = {
    {{10, 10}, {16, 10}}, {{10, 10}, {4, 10}},  {{10, 10}, {10, 16}}, {{10, 10}, {10, 4}},
    {{10, 10}, {16, 16}}, {{10, 10}, {4, 4}},   {{10, 10}, {16, 4}},  {{10, 10}, {4, 16}},
    {{10, 10}, {17, 13}}, {{10, 10}, {12, 17}}, {{10, 10}, {3, 12}},  {{10, 10}, {8, 1}},
    {{1, 1}, {19, 2}},    {{2, 18}, {5, 0}},    {{0, 0}, {4, 2}},     {{18, 3}, {1, 11}},
    {{1, 14}, {5, 12}},   {{14, 1}, {12, 5}},  // exact ties with the minor coordinate shrinking
};

TEST(GdiLines, DrawTheRulePixelsInEveryDirection) {
    for (const LineCase& c : kLines) {
        SCOPED_TRACE(::testing::Message() << "(" << c.from.x << "," << c.from.y << ") -> (" << c.to.x << ","
                                          << c.to.y << ")");
        const std::set<Pixel> drawn = draw(20, 20, c.from, c.to);
        EXPECT_EQ(drawn, reference_line(c.from.x, c.from.y, c.to.x, c.to.y));
        EXPECT_TRUE(drawn.count({c.from.x, c.from.y}));
        EXPECT_FALSE(drawn.count({c.to.x, c.to.y}));
    }
}

TEST(GdiLines, ReversedLineDiffersOnlyInTheEndItLeavesOut) {
    for (const LineCase& c : kLines) {
        std::set<Pixel> forward = draw(20, 20, c.from, c.to);
        std::set<Pixel> backward = draw(20, 20, c.to, c.from);
        forward.insert({c.to.x, c.to.y});
        backward.insert({c.from.x, c.from.y});
        EXPECT_EQ(forward, backward) << "(" << c.from.x << "," << c.from.y << ") <-> (" << c.to.x << "," << c.to.y
                                     << ")";
    }
}

TEST(GdiLines, ExactPixelsOfShortLines) {
    TestCanvas canvas(6, 4);
    MoveToEx(canvas.dc, 1, 0, nullptr);
    LineTo(canvas.dc, 4, 0);  // columns 1..3 of row 0
    MoveToEx(canvas.dc, 5, 3, nullptr);
    LineTo(canvas.dc, 5, 0);  // rows 3..1 of column 5
    MoveToEx(canvas.dc, 0, 3, nullptr);
    LineTo(canvas.dc, 3, 0);  // (0,3) (1,2) (2,1)
    EXPECT_EQ(canvas.picture(),
              ".###..\n"
              "..#..#\n"
              ".#...#\n"
              "#....#\n");
}

TEST(GdiLines, LineToCurrentPositionDrawsNothingAndEndBecomesCurrent) {
    TestCanvas canvas(8, 8);
    POINT previous{-1, -1};
    ASSERT_TRUE(MoveToEx(canvas.dc, 3, 4, &previous));
    EXPECT_EQ(previous.x, 0);
    EXPECT_EQ(previous.y, 0);
    EXPECT_TRUE(LineTo(canvas.dc, 3, 4));
    EXPECT_EQ(canvas.picture().find('#'), std::string::npos);

    EXPECT_TRUE(LineTo(canvas.dc, 6, 4));
    POINT current{};
    ASSERT_TRUE(GetCurrentPositionEx(canvas.dc, &current));
    EXPECT_EQ(current.x, 6);
    EXPECT_EQ(current.y, 4);
    // Continuing from the end draws the pixel the first line left out.
    LineTo(canvas.dc, 6, 6);
    EXPECT_NE(canvas.at(6, 4), kUntouched);
    EXPECT_EQ(canvas.at(6, 6), kUntouched);
}

TEST(GdiLines, PenColourAndNullPen) {
    TestCanvas canvas(4, 2);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(canvas.dc, red);
    MoveToEx(canvas.dc, 0, 0, nullptr);
    LineTo(canvas.dc, 4, 0);
    EXPECT_EQ(canvas.at(0, 0), 0xFF0000u);
    EXPECT_EQ(canvas.at(3, 0), 0xFF0000u);

    SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    MoveToEx(canvas.dc, 0, 1, nullptr);
    LineTo(canvas.dc, 4, 1);
    EXPECT_EQ(canvas.at(0, 1), kUntouched);
    POINT current{};
    GetCurrentPositionEx(canvas.dc, &current);
    EXPECT_EQ(current.x, 4);  // a null pen still moves the position

    SelectObject(canvas.dc, old);
    EXPECT_TRUE(DeleteObject(red));
}

struct ClipCase {
    PixelRect clip;
    int origin_x;
    int origin_y;
};

// Lines cross each edge of the clip (and run far beyond the surface); what is
// drawn must be exactly the rule's pixels, moved by the origin, inside the clip.
TEST(GdiLines, ClippedAtEveryEdgeWithOriginOffset) {
    const std::vector<ClipCase> clips = {
        {{0, 0, 24, 20}, 0, 0}, {{3, 2, 17, 15}, 0, 0}, {{3, 2, 17, 15}, 5, -4}, {{0, 0, 24, 20}, -7, 9},
        {{10, 0, 11, 20}, 2, 3},  // a single column, as a child window's sliver might be
    };
    const std::vector<LineCase> lines = {
        {{-5, 7}, {30, 7}},      {{30, 8}, {-5, 8}},        {{6, -9}, {6, 40}},     {{7, 40}, {7, -9}},
        {{-8, -6}, {30, 25}},    {{30, -3}, {-4, 31}},      {{-20000, 3}, {20000, 11}},
        {{12, -5000}, {9, 5000}}, {{-2147483647, 5}, {2147483647, 6}}, {{5, 5}, {40, 6}},
    };
    for (const ClipCase& c : clips) {
        for (const LineCase& line : lines) {
            TestCanvas canvas(24, 20, c.clip, c.origin_x, c.origin_y);
            MoveToEx(canvas.dc, line.from.x, line.from.y, nullptr);
            LineTo(canvas.dc, line.to.x, line.to.y);
            std::set<Pixel> expected;
            const long long span = std::max(std::llabs(static_cast<long long>(line.to.x) - line.from.x),
                                            std::llabs(static_cast<long long>(line.to.y) - line.from.y));
            if (span <= 100000) {
                for (const auto& [x, y] : reference_line(line.from.x, line.from.y, line.to.x, line.to.y)) {
                    const long long sx = x + c.origin_x;
                    const long long sy = y + c.origin_y;
                    if (sx >= c.clip.left && sx < c.clip.right && sy >= c.clip.top && sy < c.clip.bottom)
                        expected.insert({sx, sy});
                }
            } else {
                // Too long to enumerate: rows 5 and 6 meet at x = 0, exactly halfway, the tie going up to row 5.
                for (long long sx = c.clip.left; sx < c.clip.right; ++sx) {
                    const long long sy = (sx - c.origin_x <= 0 ? 5 : 6) + c.origin_y;
                    if (sy >= c.clip.top && sy < c.clip.bottom) expected.insert({sx, sy});
                }
            }
            EXPECT_EQ(drawn_pixels(canvas), expected)
                << "clip " << c.clip.left << "," << c.clip.top << "," << c.clip.right << "," << c.clip.bottom
                << " origin " << c.origin_x << "," << c.origin_y << " line (" << line.from.x << "," << line.from.y
                << ") -> (" << line.to.x << "," << line.to.y << ")";
        }
    }
}

// One-pixel column lines, as the test pattern draws them: each line covers
// exactly its own column from the first row to the last, and nothing else.
// Every column gets a colour of its own, so a line that reached into a
// neighbour, fell a row short or ran past the clip would show; the columns are
// drawn evens first, then odds first, so a spill either way lands on a
// column that was drawn before it.
TEST(GdiLines, PatternColumnsCoverEveryPixelOnce) {
    constexpr int kSurfaceWidth = 9;
    constexpr int kClipWidth = 7;  // the last columns lie outside the clip
    constexpr int kHeight = 5;
    auto colour_of = [](int x) { return RGB(10 + x, 20 + 2 * x, 30 + 3 * x); };
    for (int first_parity : {0, 1}) {
        TestCanvas canvas(kSurfaceWidth, kHeight, PixelRect{0, 0, kClipWidth, kHeight}, 0, 0);
        HGDIOBJ old = GetCurrentObject(canvas.dc, OBJ_PEN);
        for (int parity : {first_parity, 1 - first_parity}) {
            for (int x = parity; x < kSurfaceWidth; x += 2) {
                HPEN pen = CreatePen(PS_SOLID, 1, colour_of(x));
                SelectObject(canvas.dc, pen);
                MoveToEx(canvas.dc, x, 0, nullptr);
                LineTo(canvas.dc, x, kHeight);
                SelectObject(canvas.dc, old);
                EXPECT_TRUE(DeleteObject(pen));
            }
        }
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kSurfaceWidth; ++x) {
                std::uint32_t expected = x < kClipWidth ? pixel_from_colorref(colour_of(x)) : kUntouched;
                EXPECT_EQ(canvas.at(x, y), expected) << x << "," << y << " with parity " << first_parity << " first";
            }
    }
}

}  // namespace
}  // namespace velmora::gdi
