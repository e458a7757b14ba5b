// CPoint, CSize and CRect: the geometry that handlers receive and pass on.
#include <gtest/gtest.h>

#include "afx_types.h"

namespace {

TEST(CPointFromMessage, CoordinatesAreSigned16BitWords) {
    struct Case {
        int x, y;
    };
    for (const Case c : {Case{0, 0}, Case{399, 239}, Case{-5, -7}, Case{-32768, 32767}, Case{32767, -32768}}) {
        // The WORD casts keep the low 16 bits, so (-5, -7) packs as 0xFFF9FFFB with x in the low
        // word. CPoint has to sign-extend each half, or x would come back as 65531.
        const LPARAM packed = MAKELPARAM(static_cast<WORD>(c.x), static_cast<WORD>(c.y));
        const CPoint p(packed);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
    }
}

TEST(CRectGeometry, SizeAndEmptinessUseExclusiveEdges) {
    struct Case {
        RECT rect;
        int width, height;
        bool empty;
    };
    // Width is right minus left and may go negative: {5, 5, 2, 9} gives 2 - 5 = -3. One extent of
    // zero or less is enough to make a rectangle empty, whatever the other is.
    const Case cases[] = {
        {{0, 0, 400, 240}, 400, 240, false}, {{0, 0, 0, 0}, 0, 0, true},    {{10, 10, 11, 11}, 1, 1, false},
        {{10, 10, 10, 20}, 0, 10, true},     {{5, 5, 2, 9}, -3, 4, true},   {{-4, -4, 4, -2}, 8, 2, false},
    };
    for (const Case& c : cases) {
        const CRect r(c.rect);
        EXPECT_EQ(r.Width(), c.width);
        EXPECT_EQ(r.Height(), c.height);
        EXPECT_EQ(r.IsRectEmpty() != FALSE, c.empty);
        EXPECT_EQ(r.Size(), CSize(c.width, c.height));
    }

    // Holds x from 0 to 3 and y from 0 to 2; (4, 2) and (3, 3) each miss by one edge alone.
    const CRect r(0, 0, 4, 3);
    EXPECT_TRUE(r.PtInRect(CPoint(0, 0)));
    EXPECT_TRUE(r.PtInRect(CPoint(3, 2)));
    EXPECT_FALSE(r.PtInRect(CPoint(4, 2)));
    EXPECT_FALSE(r.PtInRect(CPoint(3, 3)));
    EXPECT_FALSE(r.PtInRect(CPoint(-1, 0)));
}

TEST(CRectGeometry, IntersectionAndUnion) {
    struct Case {
        RECT a, b;
        RECT intersection;
        bool intersects;
        RECT union_;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, true, {0, 0, 15, 15}},
        // Touching edges do not intersect: right and bottom are exclusive.
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}, false, {0, 0, 20, 10}},
        // An empty rectangle adds nothing to a union.
        {{0, 0, 10, 10}, {50, 50, 50, 60}, {0, 0, 0, 0}, false, {0, 0, 10, 10}},
        {{3, 3, 3, 3}, {2, 2, 4, 4}, {0, 0, 0, 0}, false, {2, 2, 4, 4}},
    };
    for (const Case& c : cases) {
        // Starts nonzero, so the cases without an overlap prove that IntersectRect clears the
        // result as well as returning FALSE.
        CRect i(1, 2, 3, 4);
        EXPECT_EQ(i.IntersectRect(&c.a, &c.b) != FALSE, c.intersects);
        EXPECT_EQ(i, c.intersection);
        CRect u;
        EXPECT_TRUE(u.UnionRect(&c.a, &c.b));
        EXPECT_EQ(u, c.union_);
    }

    // The result may be one of the sources.
    CRect a(0, 0, 10, 10);
    // Larger left and top, smaller right and bottom: max(0, 5), max(0, -5), min(10, 8), min(10,
    // 20).
    const CRect b(5, -5, 8, 20);
    EXPECT_TRUE(a.IntersectRect(a, b));
    EXPECT_EQ(a, CRect(5, 0, 8, 10));
}

TEST(CRectGeometry, MovingAndNormalising) {
    // Both pairs of edges are reversed. Each later step works on the rectangle the one before it
    // left.
    CRect r(10, 20, 4, 8);
    r.NormalizeRect();
    EXPECT_EQ(r, CRect(4, 8, 10, 20));
    r.OffsetRect(-4, 2);
    EXPECT_EQ(r, CRect(0, 10, 6, 22));
    r.InflateRect(1, 2);
    EXPECT_EQ(r, CRect(-1, 8, 7, 24));
    // Undoes the inflation, back to 6 x 12, the size MoveToXY must keep: 100 + 6 and 200 + 12.
    r.DeflateRect(1, 2);
    r.MoveToXY(100, 200);
    EXPECT_EQ(r, CRect(100, 200, 106, 212));
    EXPECT_EQ(r.TopLeft(), CPoint(100, 200));
    EXPECT_EQ(r.BottomRight(), CPoint(106, 212));
    EXPECT_EQ(r.CenterPoint(), CPoint(103, 206));

    // The conversions hand the API the object itself.
    LPRECT p = r;
    // A write through the pointer must show in r, which a pointer to a copy would not do.
    p->left = 0;
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(static_cast<LPCRECT>(static_cast<const CRect&>(r)), static_cast<const RECT*>(&r));
}

}  // namespace
