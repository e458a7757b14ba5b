// The object table: defaults, selection, quota, stale and foreign handles.
#include <gtest/gtest.h>

#include <vector>

#include "unit/gdi_test_support.h"

namespace velmora::gdi {
namespace {

using testing::TestCanvas;

// Stock objects keep one handle each, so comparing handles is enough to show which pen, brush and
// font a fresh device context holds.
TEST(GdiObjects, NewDeviceContextIsInDefaultState) {
    TestCanvas canvas(4, 4);
    ASSERT_NE(canvas.dc, nullptr);
    EXPECT_EQ(GetObjectType(canvas.dc), OBJ_DC);
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_FONT), GetStockObject(DEFAULT_GUI_FONT));
    EXPECT_EQ(GetTextColor(canvas.dc), 0x000000u);
    EXPECT_EQ(GetBkColor(canvas.dc), 0xFFFFFFu);
    EXPECT_EQ(GetBkMode(canvas.dc), OPAQUE);
    // Starts at -1, -1 so that the zeros checked below can only have been written by the call.
    POINT position{-1, -1};
    ASSERT_TRUE(GetCurrentPositionEx(canvas.dc, &position));
    EXPECT_EQ(position.x, 0);
    EXPECT_EQ(position.y, 0);
    // The default pen draws black.
    LineTo(canvas.dc, 2, 0);
    EXPECT_EQ(canvas.at(0, 0), 0u);
}

// Each kind has a selection of its own: swapping the pen leaves the brush alone, and the handle
// returned is the one replaced, never one of another kind.
TEST(GdiObjects, SelectObjectReturnsThePreviousObjectOfItsKind) {
    TestCanvas canvas(4, 4);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
    EXPECT_EQ(GetObjectType(brush), OBJ_BRUSH);
    EXPECT_EQ(SelectObject(canvas.dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(canvas.dc, brush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(canvas.dc, GetStockObject(WHITE_PEN)), pen);
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_BRUSH), brush);
    // A device context is not something to select.
    EXPECT_EQ(SelectObject(canvas.dc, canvas.dc), nullptr);
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_DC), nullptr);
    // The brush has to leave the device context before it can be deleted; the pen already left
    // when WHITE_PEN replaced it.
    SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
}

TEST(GdiObjects, SelectedObjectCannotBeDeleted) {
    // Counted before the canvas exists, so the canvas's device context is the one extra object in
    // the final check.
    const std::size_t start = object_count();
    TestCanvas canvas(4, 4);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(canvas.dc, pen);
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_EQ(GetObjectType(pen), OBJ_PEN);  // still alive and still drawing
    LineTo(canvas.dc, 1, 0);
    // The line from (0,0) to (1,0) leaves out its end and so covers one pixel. RGB(255, 0, 0) is
    // 0x0000FF as a COLORREF, but a surface pixel keeps red in the high byte, hence 0xFF0000.
    EXPECT_EQ(canvas.at(0, 0), 0xFF0000u);
    SelectObject(canvas.dc, old);
    EXPECT_TRUE(DeleteObject(pen));

    // A device context's end releases what it held.
    HBRUSH brush = CreateSolidBrush(0);
    HDC other = create_dc(DcTarget{&canvas.surface, 0, 0, PixelRect{0, 0, 4, 4}, nullptr});
    SelectObject(other, brush);
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(other));  // a DC is not deleted through DeleteObject
    // The brush is still selected here and is never swapped out by hand, so the DeleteObject that
    // follows succeeds only if ending the device context drops its hold.
    EXPECT_TRUE(delete_dc(other));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_EQ(object_count(), start + 1);  // only the canvas's own DC is left
}

TEST(GdiObjects, StaleForeignAndNullHandlesAreRefused) {
    std::vector<HPEN> stale;
    // Each pen is deleted before the next is created, so many of these handles may name the same
    // slot and differ only in what marks them as stale.
    for (int i = 0; i < 50; ++i) {
        stale.push_back(CreatePen(PS_SOLID, 1, 0));
        ASSERT_TRUE(DeleteObject(stale.back()));
    }
    // New objects take over the freed slots; the old handles must not reach them.
    std::vector<HBRUSH> live;
    for (int i = 0; i < 50; ++i) live.push_back(CreateSolidBrush(0));
    TestCanvas canvas(2, 2);
    for (HPEN pen : stale) {
        // A stale pen handle that reached a reused slot would report OBJ_BRUSH here instead of 0.
        EXPECT_EQ(GetObjectType(pen), 0u);
        EXPECT_FALSE(DeleteObject(pen));
        EXPECT_EQ(SelectObject(canvas.dc, pen), nullptr);
    }
    int local = 0;
    // Null, a small number, an arbitrary number, a real address that is no handle, and all bits
    // set. Handles must be checked by value: following 1 or the all-ones value as a pointer would
    // crash.
    const std::vector<HGDIOBJ> foreign = {nullptr, reinterpret_cast<HGDIOBJ>(1), reinterpret_cast<HGDIOBJ>(0x12345678),
                                          &local, reinterpret_cast<HGDIOBJ>(~std::uintptr_t{0})};
    for (HGDIOBJ object : foreign) {
        EXPECT_EQ(GetObjectType(object), 0u);
        EXPECT_FALSE(DeleteObject(object));
        EXPECT_EQ(SelectObject(canvas.dc, object), nullptr);
        EXPECT_FALSE(LineTo(static_cast<HDC>(object), 1, 1));
        EXPECT_EQ(GetPixel(static_cast<HDC>(object), 0, 0), CLR_INVALID);
        EXPECT_FALSE(delete_dc(static_cast<HDC>(object)));
    }
    // The brushes must have come through all the refused calls: a stale delete that hit a reused
    // slot would show up here.
    for (HBRUSH brush : live) {
        EXPECT_EQ(GetObjectType(brush), OBJ_BRUSH);
        EXPECT_TRUE(DeleteObject(brush));
    }
    // A deleted device context is refused too.
    HDC dc = create_dc(DcTarget{&canvas.surface, 0, 0, PixelRect{0, 0, 2, 2}, nullptr});
    ASSERT_TRUE(delete_dc(dc));
    EXPECT_FALSE(delete_dc(dc));
    EXPECT_FALSE(MoveToEx(dc, 0, 0, nullptr));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), nullptr);
}

// The quota is shared by the whole process. TearDown also runs when an ASSERT leaves the test
// early, so a low limit can't leak into later tests.
class GdiQuota : public ::testing::Test {
protected:
    void TearDown() override { set_object_quota(kDefaultObjectQuota); }
};

TEST_F(GdiQuota, CreationFailsAtTheQuotaAndCountReturnsAfterDeletes) {
    const std::size_t start = object_count();
    // Set relative to the current count, so objects that are already alive don't matter: with 2
    // alive the limit is 5, and exactly three more fit.
    set_object_quota(start + 3);
    // A bare surface, because a TestCanvas would bring a device context that takes one of the
    // three places.
    Surface surface;
    surface.resize(2, 2);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    HBRUSH brush = CreateSolidBrush(0);
    LOGFONTW lf{};
    lf.lfHeight = -12;
    HFONT font = CreateFontIndirectW(&lf);
    ASSERT_NE(pen, nullptr);
    ASSERT_NE(brush, nullptr);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(object_count(), start + 3);

    // One limit covers all kinds together: one pen, one brush and one font fill it, and then a
    // second of each is refused, as is a device context.
    EXPECT_EQ(CreatePen(PS_SOLID, 1, 0), nullptr);
    EXPECT_EQ(CreateSolidBrush(0), nullptr);
    EXPECT_EQ(CreateFontIndirectW(&lf), nullptr);
    EXPECT_EQ(create_dc(DcTarget{&surface, 0, 0, PixelRect{0, 0, 2, 2}, nullptr}), nullptr);
    // Stock objects and system-colour brushes are not counted and still come.
    EXPECT_NE(GetStockObject(BLACK_PEN), nullptr);
    EXPECT_NE(GetSysColorBrush(COLOR_3DFACE), nullptr);
    EXPECT_EQ(object_count(), start + 3);

    // A single delete makes room for exactly one new object, whatever was refused in between.
    EXPECT_TRUE(DeleteObject(pen));
    HPEN again = CreatePen(PS_SOLID, 1, 0);
    EXPECT_NE(again, nullptr);
    EXPECT_TRUE(DeleteObject(again));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_EQ(object_count(), start);
}

TEST(GdiObjects, StockObjectsSurviveDeleteAndAreNotCounted) {
    const std::size_t start = object_count();
    for (int index : {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN, BLACK_PEN, NULL_PEN, DEFAULT_GUI_FONT}) {
        HGDIOBJ object = GetStockObject(index);
        ASSERT_NE(object, nullptr) << index;
        // Deleting a stock object reports success but does nothing: the same handle comes back
        // afterwards and still has a type.
        EXPECT_TRUE(DeleteObject(object));
        EXPECT_EQ(GetStockObject(index), object);
        EXPECT_NE(GetObjectType(object), 0u);
    }
    EXPECT_EQ(GetObjectType(GetStockObject(DEFAULT_GUI_FONT)), OBJ_FONT);
    HBRUSH face = GetSysColorBrush(COLOR_3DFACE);
    EXPECT_TRUE(DeleteObject(face));
    EXPECT_EQ(GetSysColorBrush(COLOR_3DFACE), face);
    // Equal to the start in both directions: fetching these objects added nothing, and the deletes
    // that reported success took nothing off.
    EXPECT_EQ(object_count(), start);
}

}  // namespace
}  // namespace velmora::gdi
