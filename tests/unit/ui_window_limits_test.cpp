// What the window manager does at its limits: a device context that outlives
// its window, rectangles near the ends of int, sizes no picture can have, and
// update regions validated piece by piece.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "ui_host_window.h"

namespace {

class WindowLimits : public velmora::testing::HostWindowTest {
protected:
    void SetUp() override { StartHost({}, 200, 100); }
};

// Drawing through a device context whose window is gone draws nothing and
// touches no freed memory (the sanitizer run would catch that).
TEST_F(WindowLimits, DeviceContextOutlivingItsWindowDrawsNothing) {
    HWND top = CreateWindowExW(0, L"TestHost", L"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 40, nullptr, nullptr, nullptr,
                               nullptr);
    HWND child = CreateWindowExW(0, L"TestHost", L"", WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, host_, nullptr, nullptr,
                                 nullptr);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(child, nullptr);
    for (HWND window : {top, child}) {
        HDC dc = GetDC(window);
        ASSERT_NE(dc, nullptr);
        ASSERT_TRUE(DestroyWindow(window));
        RECT r{0, 0, 10, 10};
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        MoveToEx(dc, 0, 0, nullptr);
        LineTo(dc, 0, 10);
        wchar_t text[] = L"x";
        DrawTextW(dc, text, 1, &r, DT_LEFT);
        EXPECT_EQ(GetPixel(dc, 1, 1), CLR_INVALID);
        EXPECT_EQ(SetPixel(dc, 1, 1, RGB(1, 2, 3)), CLR_INVALID);
        ReleaseDC(window, dc);
    }
    // The host, whose child drew through the stale context, is untouched.
    EXPECT_TRUE(IsWindow(host_));
}

// Rectangles near the ends of int are kept where arithmetic on them cannot overflow.
TEST_F(WindowLimits, RectanglesNearTheEndsOfIntDoNotOverflow) {
    struct Case {
        int x, y, cx, cy;
    };
    for (const Case c : {Case{INT_MAX - 10, INT_MAX - 10, 100, 100}, Case{INT_MIN, INT_MIN, INT_MAX, 10},
                         Case{0, 0, -5, INT_MIN}, Case{INT_MAX, 0, INT_MAX, INT_MAX}}) {
        MoveWindow(host_, c.x, c.y, c.cx, c.cy, TRUE);
        RECT r{};
        ASSERT_TRUE(GetWindowRect(host_, &r));
        EXPECT_LE(r.left, r.right) << c.x;
        EXPECT_LE(r.top, r.bottom) << c.y;
        POINT p{INT_MAX, INT_MAX};
        ScreenToClient(host_, &p);  // runs the offsets through the window's rectangle
        RECT client{};
        GetClientRect(host_, &client);
        EXPECT_GE(client.right, 0);
    }
}

// A size whose picture cannot be had is refused, and nothing else changes.
TEST_F(WindowLimits, AbsurdSizesFailCleanly) {
    EXPECT_FALSE(MoveWindow(host_, 0, 0, 1 << 22, 1 << 22, TRUE));
    RECT r{};
    GetWindowRect(host_, &r);
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_EQ(r.bottom - r.top, 100);
    EXPECT_EQ(velmora::ui::top_level_surface(host_)->width, 200);
    EXPECT_EQ(CreateWindowExW(0, L"TestHost", L"", WS_POPUP, 0, 0, 100000, 100000, nullptr, nullptr, nullptr,
                              nullptr),
              nullptr);
    EXPECT_EQ(velmora::ui::top_level_windows().size(), 1u);
}

// Validating part of the update region leaves exactly the rest waiting.
TEST_F(WindowLimits, PartialValidationValidatesWhatItSays) {
    UpdateWindow(host_);
    InvalidateRect(host_, nullptr, FALSE);
    RECT left_half{0, 0, 100, 100};
    ValidateRect(host_, &left_half);
    RECT rest{};
    ASSERT_TRUE(GetUpdateRect(host_, &rest, FALSE));
    EXPECT_EQ(rest.left, 100);
    EXPECT_EQ(rest.right, 200);
    RECT middle{50, 0, 150, 100};
    ValidateRect(host_, &middle);
    ASSERT_TRUE(GetUpdateRect(host_, &rest, FALSE));
    EXPECT_EQ(rest.left, 150) << "what was validated twice came back";
    RECT right_part{150, 0, 200, 100};
    ValidateRect(host_, &right_part);
    EXPECT_FALSE(GetUpdateRect(host_, nullptr, FALSE));
    // Two separate pieces stay two pieces: validating one leaves the other.
    RECT a{0, 0, 10, 10};
    RECT b{150, 50, 160, 60};
    InvalidateRect(host_, &a, FALSE);
    InvalidateRect(host_, &b, FALSE);
    ValidateRect(host_, &a);
    ASSERT_TRUE(GetUpdateRect(host_, &rest, FALSE));
    EXPECT_EQ((std::vector<LONG>{rest.left, rest.top, rest.right, rest.bottom}), (std::vector<LONG>{150, 50, 160, 60}));
}

}  // namespace
