// CPen, CBrush and CDC: ownership of drawing objects, failure as
// CResourceException*, and the framework's temporary wrappers.
#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <utility>
#include <vector>

#include "afx_gdi.h"
#include "gdi/dc_target.h"

namespace {

using velmora::gdi::object_count;

// Keeps the object quota as it was, whatever a test does to it.
class DrawingObjects : public ::testing::Test {
protected:
    void SetUp() override {
        saved_quota_ = velmora::gdi::object_quota();
        start_count_ = object_count();
    }
    void TearDown() override {
        RestoreQuota();
        AfxDeleteTempObjects();
    }
    // From now on no new pen, brush or device context can be made.
    static void ExhaustQuota() { velmora::gdi::set_object_quota(object_count()); }
    void RestoreQuota() const { velmora::gdi::set_object_quota(saved_quota_); }

    std::size_t start_count_ = 0;

private:
    std::size_t saved_quota_ = 0;
};

// A device context on a small surface of its own.
class DeviceContext : public DrawingObjects {
protected:
    void SetUp() override {
        DrawingObjects::SetUp();
        surface_.resize(8, 8);
        velmora::gdi::DcTarget target;
        target.surface = &surface_;
        target.clip = velmora::gdi::PixelRect{0, 0, 8, 8};
        hdc_ = velmora::gdi::create_dc(target);
        ASSERT_NE(hdc_, nullptr);
    }
    void TearDown() override {
        AfxDeleteTempObjects();
        velmora::gdi::delete_dc(hdc_);
        DrawingObjects::TearDown();
    }

    velmora::gdi::Surface surface_;
    HDC hdc_ = nullptr;
};

// Runs `create` and reports whether it threw a CResourceException*,
// deleting the exception as the framework's catchers do.
bool ThrowsResourceException(const std::function<void()>& create) {
    try {
        create();
    } catch (CException* e) {
        const bool is_resource = dynamic_cast<CResourceException*>(e) != nullptr;
        e->Delete();
        return is_resource;
    }
    return false;
}

TEST(CExceptionLifetime, DeleteFreesOnlyHeapExceptionsAndMessagesFitTheirBuffer) {
    try {
        AfxThrowResourceException();
    } catch (CException* e) {
        wchar_t text[8];
        UINT help = 99;
        EXPECT_TRUE(e->GetErrorMessage(text, 8, &help));
        EXPECT_EQ(std::wcslen(text), 7u);  // cut to the room given, terminated
        EXPECT_EQ(help, 0u);
        e->Delete();  // a leak or a double free shows under the sanitizers
    }
    // An exception that is not on the heap survives Delete().
    CResourceException on_stack;
    on_stack.m_bAutoDelete = FALSE;
    on_stack.Delete();
    wchar_t text[64];
    EXPECT_TRUE(on_stack.GetErrorMessage(text, 64));
    EXPECT_GT(std::wcslen(text), 0u);
}

TEST_F(DrawingObjects, ConstructorsThrowWhenThePlatformRefuses) {
    const std::vector<std::pair<const char*, std::function<void()>>> constructors = {
        {"CPen", [] { CPen pen(PS_SOLID, 1, RGB(255, 255, 255)); }},
        {"CBrush", [] { CBrush brush(RGB(255, 0, 0)); }},
    };
    for (const auto& [name, create] : constructors) {
        // Possible first, so the throw below is the quota's doing.
        EXPECT_FALSE(ThrowsResourceException(create)) << name;
        ExhaustQuota();
        EXPECT_TRUE(ThrowsResourceException(create)) << name;
        RestoreQuota();
        EXPECT_EQ(object_count(), start_count_) << name;
    }
}

TEST_F(DrawingObjects, CreateMethodsReportFailureWithoutThrowing) {
    ExhaustQuota();
    CPen pen;
    CBrush brush;
    EXPECT_FALSE(pen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
    EXPECT_FALSE(brush.CreateSolidBrush(RGB(0, 0, 0)));
    EXPECT_EQ(pen.m_hObject, nullptr);
    EXPECT_EQ(brush.m_hObject, nullptr);
}

TEST_F(DrawingObjects, DestructorDeletesWhatTheWrapperHolds) {
    {
        CPen pen(PS_SOLID, 1, RGB(0, 255, 0));
        CBrush brush(RGB(0, 0, 255));
        CBrush attached;
        ASSERT_TRUE(attached.Attach(::CreateSolidBrush(RGB(1, 2, 3))));
        EXPECT_EQ(object_count(), start_count_ + 3);
        EXPECT_EQ(::GetObjectType(static_cast<HPEN>(pen)), OBJ_PEN);
        EXPECT_EQ(::GetObjectType(static_cast<HBRUSH>(brush)), OBJ_BRUSH);
    }
    EXPECT_EQ(object_count(), start_count_);
}

TEST_F(DrawingObjects, DetachOnlyForgets) {
    HGDIOBJ detached = nullptr;
    {
        CBrush brush(RGB(10, 20, 30));
        detached = brush.Detach();
        EXPECT_EQ(brush.m_hObject, nullptr);
        EXPECT_EQ(brush.GetSafeHandle(), nullptr);
    }
    // The wrapper is gone; the brush is not.
    EXPECT_EQ(object_count(), start_count_ + 1);
    EXPECT_EQ(::GetObjectType(detached), OBJ_BRUSH);
    EXPECT_TRUE(::DeleteObject(detached));
    EXPECT_EQ(object_count(), start_count_);
}

TEST_F(DrawingObjects, DeleteObjectDeletesAndClearsAndTheWrapperCanBeReused) {
    CBrush brush(RGB(1, 1, 1));
    const HGDIOBJ first = brush.m_hObject;
    EXPECT_TRUE(brush.DeleteObject());
    EXPECT_EQ(brush.m_hObject, nullptr);
    EXPECT_EQ(::GetObjectType(first), 0u);
    EXPECT_EQ(object_count(), start_count_);
    EXPECT_FALSE(brush.DeleteObject());

    // The swatch's pattern: delete the old brush, then attach a new one.
    ASSERT_TRUE(brush.Attach(::CreateSolidBrush(RGB(2, 2, 2))));
    EXPECT_EQ(object_count(), start_count_ + 1);
}

TEST_F(DrawingObjects, AnOccupiedWrapperTakesNoSecondObject) {
    CBrush brush(RGB(1, 1, 1));
    const HGDIOBJ held = brush.m_hObject;
    const HBRUSH other = ::CreateSolidBrush(RGB(2, 2, 2));
    EXPECT_FALSE(brush.Attach(other));
    EXPECT_FALSE(brush.CreateSolidBrush(RGB(3, 3, 3)));
    EXPECT_EQ(brush.m_hObject, held);
    EXPECT_EQ(object_count(), start_count_ + 2);  // no third brush was made
    EXPECT_TRUE(::DeleteObject(other));           // still the caller's
}

TEST_F(DrawingObjects, FromHandleFindsTheOwnerOrATemporaryOfTheRightClass) {
    CPen pen(PS_SOLID, 1, RGB(9, 9, 9));
    EXPECT_EQ(CPen::FromHandle(pen), &pen);
    EXPECT_EQ(CGdiObject::FromHandle(pen.m_hObject), &pen);

    const HBRUSH raw = ::CreateSolidBrush(RGB(4, 4, 4));
    CGdiObject* temporary = CGdiObject::FromHandle(raw);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->m_hObject, raw);
    EXPECT_NE(dynamic_cast<CBrush*>(temporary), nullptr);
    EXPECT_EQ(CBrush::FromHandle(raw), temporary);
    EXPECT_EQ(CPen::FromHandle(reinterpret_cast<HPEN>(raw)), nullptr);  // not a pen

    // Freeing temporaries leaves their objects alive.
    AfxDeleteTempObjects();
    EXPECT_EQ(::GetObjectType(raw), OBJ_BRUSH);
    EXPECT_EQ(object_count(), start_count_ + 2);
    EXPECT_TRUE(::DeleteObject(raw));
    EXPECT_EQ(CGdiObject::FromHandle(nullptr), nullptr);
}

TEST_F(DeviceContext, FromHandleGivesTheSameTemporaryUntilTempObjectsAreDeleted) {
    CDC* first = CDC::FromHandle(hdc_);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_hDC, hdc_);
    EXPECT_EQ(first->GetSafeHdc(), hdc_);
    EXPECT_EQ(CDC::FromHandle(hdc_), first);
    const std::size_t count = object_count();

    AfxDeleteTempObjects();
    // The temporary did not delete the device context.
    EXPECT_EQ(object_count(), count);
    EXPECT_EQ(::SetPixel(hdc_, 1, 1, RGB(255, 0, 0)), RGB(255, 0, 0));
    CDC* second = CDC::FromHandle(hdc_);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_hDC, hdc_);
    EXPECT_EQ(CDC::FromHandle(nullptr), nullptr);
}

TEST_F(DeviceContext, AnAttachedWrapperIsFoundAndOnlyForgetsOnDestruction) {
    {
        CDC dc;
        ASSERT_TRUE(dc.Attach(hdc_));
        EXPECT_FALSE(dc.Attach(hdc_));
        EXPECT_EQ(CDC::FromHandle(hdc_), &dc);
    }
    EXPECT_EQ(object_count(), start_count_ + 1);  // the device context lives on
    CDC* temporary = CDC::FromHandle(hdc_);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->m_hDC, hdc_);
}

TEST_F(DeviceContext, SelectObjectReturnsThePreviousObjectsWrapper) {
    CDC* dc = CDC::FromHandle(hdc_);
    const HGDIOBJ original = ::GetCurrentObject(hdc_, OBJ_PEN);
    ASSERT_NE(original, nullptr);
    {
        CPen red(PS_SOLID, 1, RGB(255, 0, 0));
        CPen green(PS_SOLID, 1, RGB(0, 255, 0));

        CPen* before = dc->SelectObject(&red);
        ASSERT_NE(before, nullptr);
        EXPECT_EQ(before->m_hObject, original);
        EXPECT_EQ(dc->GetCurrentPen(), &red);
        // A pen owned by a wrapper comes back as that wrapper.
        EXPECT_EQ(dc->SelectObject(&green), &red);
        EXPECT_EQ(dc->SelectObject(static_cast<CGdiObject*>(&red)), &green);
        EXPECT_EQ(dc->SelectObject(static_cast<HGDIOBJ>(green)), red.m_hObject);

        // Deselect before the pens are destroyed.
        EXPECT_EQ(dc->SelectObject(before), &green);
        EXPECT_EQ(::GetCurrentObject(hdc_, OBJ_PEN), original);
        EXPECT_EQ(dc->GetCurrentObject(OBJ_PEN), original);

        const HGDIOBJ original_brush = ::GetCurrentObject(hdc_, OBJ_BRUSH);
        CBrush brush(RGB(0, 0, 255));
        CBrush* old_brush = dc->SelectObject(&brush);
        ASSERT_NE(old_brush, nullptr);
        EXPECT_EQ(old_brush->m_hObject, original_brush);
        EXPECT_EQ(dc->SelectObject(old_brush), &brush);
    }
    EXPECT_EQ(object_count(), start_count_ + 1);  // only the device context

    // The temporary for the original pen never deletes it.
    AfxDeleteTempObjects();
    EXPECT_EQ(::GetObjectType(original), OBJ_PEN);
    EXPECT_EQ(::GetCurrentObject(hdc_, OBJ_PEN), original);
}

TEST_F(DeviceContext, DrawingCallsReachTheDeviceContext) {
    CDC* dc = CDC::FromHandle(hdc_);
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* old = dc->SelectObject(&red);
    EXPECT_EQ(dc->MoveTo(1, 2), CPoint(0, 0));
    EXPECT_EQ(dc->MoveTo(CPoint(0, 3)), CPoint(1, 2));
    EXPECT_TRUE(dc->LineTo(3, 3));
    EXPECT_EQ(dc->GetCurrentPosition(), CPoint(3, 3));
    dc->SelectObject(old);
    // The end point is left out.
    EXPECT_EQ(dc->GetPixel(0, 3), RGB(255, 0, 0));
    EXPECT_EQ(dc->GetPixel(2, 3), RGB(255, 0, 0));
    EXPECT_NE(dc->GetPixel(3, 3), RGB(255, 0, 0));

    CBrush blue(RGB(0, 0, 255));
    const CRect top_left(0, 0, 2, 2);
    dc->FillRect(top_left, &blue);
    EXPECT_EQ(dc->GetPixel(CPoint(1, 1)), RGB(0, 0, 255));

    // FillSolidRect makes its brush and deletes it again.
    const std::size_t count = object_count();
    dc->FillSolidRect(4, 4, 2, 2, RGB(0, 128, 0));
    EXPECT_EQ(dc->GetPixel(5, 5), RGB(0, 128, 0));
    EXPECT_NE(dc->GetPixel(6, 6), RGB(0, 128, 0));
    EXPECT_EQ(object_count(), count);

    EXPECT_EQ(dc->SetPixel(7, 0, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(dc->GetPixel(7, 0), RGB(1, 2, 3));

}

// The wrapper's text colour, background colour and mode decide what its text
// looks like: opaque text fills its cell with the background colour, and
// transparent text leaves what was under it.
TEST_F(DeviceContext, TextAttributesSetThroughTheWrapperShowInDrawnText) {
    constexpr COLORREF kInk = RGB(200, 0, 0);
    constexpr COLORREF kPaper = RGB(0, 0, 200);
    velmora::gdi::Surface wide;
    wide.resize(48, 20);
    velmora::gdi::DcTarget target;
    target.surface = &wide;
    target.clip = velmora::gdi::PixelRect{0, 0, 48, 20};
    HDC hdc = velmora::gdi::create_dc(target);
    ASSERT_NE(hdc, nullptr);
    CDC* dc = CDC::FromHandle(hdc);
    EXPECT_EQ(dc->SetTextColor(kInk), RGB(0, 0, 0)) << "the previous text colour is answered";
    EXPECT_EQ(dc->SetBkColor(kPaper), RGB(255, 255, 255)) << "the previous background colour is answered";
    EXPECT_EQ(dc->GetTextColor(), kInk);
    for (int mode : {OPAQUE, TRANSPARENT}) {
        constexpr std::uint32_t kUnder = 0x123456;
        velmora::gdi::flush_pending_drawing();
        wide.pixels.assign(wide.pixels.size(), kUnder);
        dc->SetBkMode(mode);
        CRect cell(0, 0, 48, 20);
        ASSERT_GT(dc->DrawText(L"MW", -1, &cell, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX), 0);
        velmora::gdi::flush_pending_drawing();
        // Glyphs are smoothed: ink is whatever is neither background nor what
        // was under the text, and its strongest pixel is the text colour's.
        int ink = 0, paper = 0, under = 0;
        std::uint32_t strongest_red = 0;
        for (std::uint32_t p : wide.pixels) {
            if (p == velmora::gdi::pixel_from_colorref(kPaper)) {
                ++paper;
            } else if (p == kUnder) {
                ++under;
            } else {
                ++ink;
                strongest_red = std::max(strongest_red, (p >> 16) & 0xFF);
            }
        }
        EXPECT_GT(ink, 0) << mode;
        EXPECT_GE(strongest_red, 0xC0u) << "the text is not in the text colour";
        if (mode == OPAQUE) {
            EXPECT_GT(paper, 0) << "opaque text left its cell unfilled";
        } else {
            EXPECT_EQ(paper, 0) << "transparent text filled its cell";
            EXPECT_GT(under, ink) << "transparent text hid what was under it";
        }
    }
    AfxDeleteTempObjects();
    velmora::gdi::delete_dc(hdc);
}

}  // namespace
