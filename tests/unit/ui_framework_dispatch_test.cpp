// The framework's message dispatch: message maps reach handlers, and an
// exception leaving a handler ends there: silently for WM_PAINT (the window
// is validated so the paint does not repeat), in the error box otherwise.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <new>
#include <stdexcept>

#include "framework/afx_state.h"
#include "ui_host_window.h"

namespace {

using velmora::display::HeadlessDisplay;

class ThrowingWnd : public CWnd {
public:
    int timers = 0;
    int paints = 0;

protected:
    afx_msg void OnTimer(UINT_PTR) {
        ++timers;
        AfxThrowResourceException();
    }
    afx_msg void OnPaint() {
        ++paints;
        AfxThrowResourceException();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ThrowingWnd, CWnd)
    ON_WM_TIMER()
    ON_WM_PAINT()
END_MESSAGE_MAP()

// Handlers that fail with exceptions that are not the framework's own.
class StdThrowingWnd : public CWnd {
public:
    int paints = 0;

protected:
    afx_msg void OnTimer(UINT_PTR id) {
        if (id == 1) throw std::bad_alloc();
        throw std::length_error("too long");
    }
    afx_msg void OnPaint() {
        ++paints;
        throw std::bad_alloc();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(StdThrowingWnd, CWnd)
    ON_WM_TIMER()
    ON_WM_PAINT()
END_MESSAGE_MAP()

class Dispatch : public velmora::testing::HostWindowTest {
protected:
    void SetUp() override {
        StartHost({L"DispatchHost", nullptr, 0, nullptr}, 100, 80);
        ASSERT_TRUE(wnd_.SubclassWindow(host_));
    }
    void TearDown() override {
        wnd_.DestroyWindow();
        HostWindowTest::TearDown();
    }

    ThrowingWnd wnd_;
};

TEST_F(Dispatch, ExceptionInAPaintValidatesSilently) {
    InvalidateRect(wnd_.m_hWnd, nullptr, TRUE);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    EXPECT_EQ(wnd_.paints, 1) << "the failed paint repeated";
    EXPECT_FALSE(GetUpdateRect(wnd_.m_hWnd, nullptr, FALSE));
    EXPECT_EQ(display_.windows_created(), 1) << "a message box appeared";
}

TEST_F(Dispatch, ExceptionInAnotherHandlerShowsTheErrorBox) {
    std::size_t windows_while_open = 0;
    display_.then([&](HeadlessDisplay& d) {
        auto tops = velmora::ui::top_level_windows();
        windows_while_open = tops.size();
        // The owner is disabled while the box is up.
        EXPECT_FALSE(IsWindowEnabled(tops.front()));
        d.key(VK_RETURN);
    });
    SendMessageW(wnd_.m_hWnd, WM_TIMER, 1, 0);
    EXPECT_EQ(wnd_.timers, 1);
    EXPECT_EQ(windows_while_open, 2u);
    EXPECT_TRUE(display_.script_done());
    EXPECT_FALSE(display_.script_ran_out()) << "the error box did not close with Enter";
    EXPECT_EQ(velmora::ui::top_level_windows().size(), 1u);
    EXPECT_TRUE(IsWindowEnabled(wnd_.m_hWnd));
}

class StdDispatch : public velmora::testing::HostWindowTest {
protected:
    void SetUp() override {
        StartHost({L"StdDispatchHost", nullptr, 0, nullptr}, 100, 80);
        ASSERT_TRUE(wnd_.SubclassWindow(host_));
        velmora::framework::state().failure.clear();
    }
    void TearDown() override {
        wnd_.DestroyWindow();
        velmora::framework::state().failure.clear();
        HostWindowTest::TearDown();
    }

    StdThrowingWnd wnd_;
};

// Another exception from a handler leaves the dispatch as it found it (no
// send still counted, no message still current) and ends the run: the quit
// comes with status 1 and the reason is kept, the first one only.
TEST_F(StdDispatch, ExceptionOfAnotherKindEndsTheRunWithItsReason) {
    SendMessageW(wnd_.m_hWnd, WM_TIMER, 1, 0);
    SendMessageW(wnd_.m_hWnd, WM_TIMER, 2, 0);
    EXPECT_FALSE(InSendMessage());
    EXPECT_TRUE(velmora::framework::state().messages.empty());
    EXPECT_EQ(velmora::framework::state().failure, "out of memory");
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_EQ(display_.windows_created(), 1) << "a message box appeared";
}

// A paint that fails so is contained: validated silently, and the run goes on.
TEST_F(StdDispatch, ExceptionOfAnotherKindInAPaintIsContained) {
    InvalidateRect(wnd_.m_hWnd, nullptr, TRUE);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        EXPECT_NE(msg.message, static_cast<UINT>(WM_QUIT));
        DispatchMessageW(&msg);
    }
    EXPECT_EQ(wnd_.paints, 1) << "the failed paint repeated";
    EXPECT_FALSE(GetUpdateRect(wnd_.m_hWnd, nullptr, FALSE));
    EXPECT_TRUE(velmora::framework::state().failure.empty());
}

}  // namespace
