// The predefined button and static controls on the headless display: clicks
// and their notifications, hit testing, and what they paint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "ui_host_window.h"

namespace {

using velmora::display::HeadlessDisplay;

// Differs from each colour the tests give to Answer(), so finding it after a paint means neither a
// control nor its brush covered that pixel.
constexpr COLORREF kHostColor = RGB(0, 128, 0);  // what the host erases its client area with
constexpr int kHostWidth = 240;
constexpr int kHostHeight = 160;

// What the host window saw and how it answers the colour queries.
struct HostLog {
    // Raw WM_COMMAND parameters in order of arrival: the first holds control id and notification
    // code, the second the control's window handle.
    std::vector<std::pair<WPARAM, LPARAM>> commands;
    // Counts the presses that reach the host itself; a press on a control shows up here only when
    // the control lets it through.
    int presses = 0;
    // Borrowed, not owned: it points either to a brush kept in brushes_ or to a stock object.
    HBRUSH answer = nullptr;  // nullptr: default processing
};
// A window procedure is a plain function without access to the fixture, so it finds the running
// test's log here. It must be set whenever one of the logged messages can arrive.
HostLog* g_log = nullptr;

// Records notifications and presses, and answers the two control-colour queries when a test has
// chosen a brush. With no brush the query leaves the switch and gets the default answer, like any
// message not listed.
LRESULT host_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND: g_log->commands.emplace_back(wp, lp); return 0;
    case WM_LBUTTONDOWN: ++g_log->presses; return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        if (!g_log->answer) break;
        SetTextColor(reinterpret_cast<HDC>(wp), RGB(0, 0, 0));
        // Transparent mode keeps text output from filling its own background box, which would hide
        // the brush under the letters.
        SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
        return reinterpret_cast<LRESULT>(g_log->answer);
    default: break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// COLORREF keeps red in the lowest byte, while the surface keeps blue there. RGB(0x12, 0x34, 0x56)
// is 0x563412 as a COLORREF and is compared as 0x123456 on the surface.
std::uint32_t pixel(COLORREF c) { return velmora::gdi::pixel_from_colorref(c); }

// Fixture with one host window as parent of the controls under test. A test may choose a brush
// with Answer(), creates controls with Make(), then either paints and inspects pixels through At()
// and InkIn(), or queues input steps on the display and runs them with RunScript(). Notifications
// and presses collect in log_, which host_proc reaches through g_log.
class Controls : public velmora::testing::HostWindowTest {
protected:
    void SetUp() override {
        // Set before StartHost, because a window procedure already receives messages while its
        // window is being created.
        g_log = &log_;
        host_brush_ = CreateSolidBrush(kHostColor);
        StartHost({L"ControlsHost", host_proc, 0, host_brush_}, kHostWidth, kHostHeight);
    }
    void TearDown() override {
        // The base class goes first, so the brushes and the log are still valid for any message
        // the host receives during its teardown.
        HostWindowTest::TearDown();
        for (HBRUSH b : brushes_) DeleteObject(b);
        DeleteObject(host_brush_);
        g_log = nullptr;
    }

    // Takes edges in host client coordinates and converts them to position and size: {20, 20, 100,
    // 44} becomes an 80 by 24 control at (20, 20). For a child window the menu argument carries
    // the control id. A failed creation is reported, but the null handle is still returned.
    HWND Make(LPCWSTR cls, LPCWSTR text, DWORD style, RECT r, int id = 100) {
        HWND hwnd = CreateWindowExW(0, cls, text, style | WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                                    r.bottom - r.top, host_, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)),
                                    nullptr, nullptr);
        EXPECT_NE(hwnd, nullptr);
        return hwnd;
    }
    // The host answers both control-colour queries with a solid brush of `c`, black text, transparent.
    void Answer(COLORREF c) {
        // Every brush stays alive until TearDown, so a second call can replace the answer without
        // deleting a brush that was handed out earlier.
        brushes_.push_back(CreateSolidBrush(c));
        log_.answer = brushes_.back();
    }
    // Paints at once, but only what is already invalid. After a change that no control can notice,
    // such as a new answer brush, the test has to call InvalidateRect first.
    void Paint() { UpdateWindow(host_); }
    // Controls draw into the surface of their top-level window, so their pixels are read here in
    // host client coordinates.
    std::uint32_t At(int x, int y) { return velmora::ui::top_level_surface(host_)->at(x, y); }

    // Where in `r` (host client coordinates) pixels differ from `background`, or pass `is_ink`.
    struct Ink {
        int left = 0, top = 0, right = 0, bottom = 0;  // bounding box, right/bottom exclusive
        // Index 0 is the row at r.top, not row 0 of the host.
        std::vector<bool> rows;                        // per row of r: any ink
    };
    // Any pixel that is not exactly the background counts, so even a faintly blended glyph edge
    // widens the box.
    std::optional<Ink> InkIn(RECT r, std::uint32_t background) {
        return InkIn(r, [background](std::uint32_t p) { return p != background; });
    }
    std::optional<Ink> InkIn(RECT r, const std::function<bool(std::uint32_t)>& is_ink) {
        // The box starts inside out, so the first ink pixel sets all four sides. With r starting
        // at (20, 20), a lone pixel at (30, 25) gives left 30, right 31, top 25, bottom 26 and
        // marks rows[5].
        Ink ink{r.right, r.bottom, r.left, r.top, std::vector<bool>(static_cast<std::size_t>(r.bottom - r.top))};
        bool any = false;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                if (!is_ink(At(x, y))) continue;
                any = true;
                ink.rows[static_cast<std::size_t>(y - r.top)] = true;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x + 1);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y + 1);
            }
        // Without ink the box is still inside out and must not reach a caller, hence the empty
        // result that tests check with ASSERT_TRUE.
        if (!any) return std::nullopt;
        return ink;
    }

    HostLog log_;
    HBRUSH host_brush_ = nullptr;
    std::vector<HBRUSH> brushes_;
};

// Returns all state bits together; callers mask with BST_PUSHED where the focus bit would disturb
// the comparison.
LRESULT State(HWND button) { return SendMessageW(button, BM_GETSTATE, 0, 0); }

// ------------------------------------------------------------------ buttons

TEST_F(Controls, EachClickOnPushButtonNotifiesParentOnceDoubleClicksIncluded) {
    HWND button = Make(L"Button", L"OK", BS_PUSHBUTTON | WS_TABSTOP, {20, 20, 100, 44}, 1000);
    std::size_t after_first = 0;
    display_.then([](HeadlessDisplay& d) { d.click(60, 30); });
    // Same place, same moment: the second press arrives as a double click.
    display_.then([&](HeadlessDisplay& d) {
        // Sampled before the second click is injected, so it shows that the first click alone had
        // already notified the parent.
        after_first = log_.commands.size();
        d.click(60, 30);
    });
    RunScript();
    EXPECT_EQ(after_first, 1u);
    ASSERT_EQ(log_.commands.size(), 2u);
    for (const auto& [wp, lp] : log_.commands) {
        EXPECT_EQ(wp, MAKEWPARAM(1000, BN_CLICKED));
        EXPECT_EQ(lp, reinterpret_cast<LPARAM>(button));
    }
    EXPECT_EQ(GetFocus(), button);
    // The button captures the mouse while it is held down; a capture left behind would keep
    // sending it the pointer input meant for other windows.
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(State(button) & BST_PUSHED, 0);
    EXPECT_EQ(log_.presses, 0) << "the press belongs to the button";
}

TEST_F(Controls, PushedOnlyWhilePointerInsideAndNoClickWhenReleasedOutside) {
    HWND button = Make(L"Button", L"OK", BS_PUSHBUTTON, {20, 20, 100, 44});
    std::vector<LRESULT> pushed;
    auto record = [&] { pushed.push_back(State(button) & BST_PUSHED); };
    display_.then([](HeadlessDisplay& d) { d.press(60, 30); });
    // Each step records first and moves afterwards, so an entry shows the effect of the previous
    // step's input. Against the button's {20, 20, 100, 44}, the points (60, 30) and (30, 25) are
    // inside, (150, 100) and (10, 10) outside.
    display_.then([&](HeadlessDisplay& d) { record(); d.move_pointer(150, 100); });
    display_.then([&](HeadlessDisplay& d) { record(); d.move_pointer(30, 25); });
    display_.then([&](HeadlessDisplay& d) { record(); d.move_pointer(10, 10); });
    display_.then([&](HeadlessDisplay& d) { record(); d.release(10, 10); });
    display_.then([&](HeadlessDisplay&) { record(); });
    RunScript();
    EXPECT_EQ(pushed, (std::vector<LRESULT>{BST_PUSHED, 0, BST_PUSHED, 0, 0}));
    EXPECT_TRUE(log_.commands.empty());
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Controls, CaptureLossCancelsThePress) {
    HWND button = Make(L"Button", L"OK", BS_PUSHBUTTON, {20, 20, 100, 44});
    // Sent straight to the button, so the point is in the button's own client coordinates, unlike
    // the display coordinates used by the scripted clicks.
    SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ASSERT_EQ(GetCapture(), button);
    ReleaseCapture();
    EXPECT_EQ(State(button) & BST_PUSHED, 0);
    // The release falls inside the button, so only the earlier loss of capture can be the reason
    // that no click follows.
    SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(log_.commands.empty());
}

TEST_F(Controls, SpaceClicksOnReleaseAndOnlyAfterItsOwnPress) {
    HWND button = Make(L"Button", L"OK", BS_PUSHBUTTON | WS_TABSTOP, {20, 20, 100, 44}, 7);
    HWND other = Make(L"Button", L"Other", BS_PUSHBUTTON | WS_TABSTOP, {20, 60, 100, 84}, 8);
    SetFocus(button);
    display_.then([&](HeadlessDisplay& d) { d.key(VK_SPACE); });
    RunScript();
    ASSERT_EQ(log_.commands.size(), 1u);
    EXPECT_EQ(log_.commands[0].first, MAKEWPARAM(7, BN_CLICKED));

    // A release whose press another window saw, or a press abandoned with the focus, clicks nothing.
    log_.commands.clear();
    // No key press came before this release, so it must not count as a click.
    SendMessageW(button, WM_KEYUP, VK_SPACE, 0);
    SendMessageW(button, WM_KEYDOWN, VK_SPACE, 0);
    // Compared without a mask: the space key sets the pushed bit, and the focus bit comes from
    // SetFocus above. Moving the focus away must then clear both.
    EXPECT_EQ(State(button), BST_PUSHED | BST_FOCUS);
    SetFocus(other);
    EXPECT_EQ(State(button), 0);
    SendMessageW(button, WM_KEYUP, VK_SPACE, 0);
    EXPECT_TRUE(log_.commands.empty());
}

TEST_F(Controls, ClickMessageNotifiesAndUnusedKeysReachDefaultProcessing) {
    HWND button = Make(L"Button", L"OK", BS_PUSHBUTTON, {20, 20, 100, 44}, 9);
    SendMessageW(button, BM_CLICK, 0, 0);
    ASSERT_EQ(log_.commands.size(), 1u);
    EXPECT_EQ(log_.commands[0].first, MAKEWPARAM(9, BN_CLICKED));

    // Alt+F4 on a focused button still closes the top-level window.
    SetFocus(button);
    display_.then([](HeadlessDisplay& d) { d.key(VK_F4, {.alt = true}); });
    RunScript();
    EXPECT_FALSE(IsWindow(host_));
}

TEST_F(Controls, DialogCodesFollowTheButtonStyle) {
    HWND push = Make(L"Button", L"A", BS_PUSHBUTTON | WS_TABSTOP, {0, 0, 40, 20});
    HWND def = Make(L"Button", L"B", BS_DEFPUSHBUTTON | WS_TABSTOP, {0, 30, 40, 50});
    HWND group = Make(L"Button", L"", BS_GROUPBOX, {50, 0, 200, 100});
    HWND text = Make(L"Static", L"t", SS_LEFT, {0, 60, 40, 80});
    EXPECT_EQ(SendMessageW(push, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
    EXPECT_EQ(SendMessageW(def, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    EXPECT_EQ(SendMessageW(group, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
    EXPECT_EQ(SendMessageW(text, WM_GETDLGCODE, 0, 0), DLGC_STATIC);

    // The two buttons swap roles, as happens when the default button changes, and the dialog codes
    // must follow the new style.
    SendMessageW(push, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    SendMessageW(def, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    EXPECT_EQ(SendMessageW(push, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    EXPECT_EQ(SendMessageW(def, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
    // Comparing the whole style word shows that BM_SETSTYLE replaces only the button type and
    // keeps the window bits, including those added by Make().
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(push, GWL_STYLE)),
              WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON);
}

TEST_F(Controls, DefaultButtonHasBlackFrameAndRaisedFaceSinksWhenPushed) {
    Answer(RGB(255, 0, 255));
    HWND plain = Make(L"Button", L"", BS_PUSHBUTTON, {10, 10, 70, 34});
    Make(L"Button", L"", BS_DEFPUSHBUTTON, {10, 50, 70, 74});
    Paint();
    // Plain: highlight outside top-left, dark shadow outside bottom-right, face inside.
    EXPECT_EQ(At(10, 10), pixel(GetSysColor(COLOR_3DHIGHLIGHT)));
    // The right and bottom edges are exclusive, so a control at {10, 10, 70, 34} has its last
    // pixel at (69, 33), and (68, 32) is the inner edge line.
    EXPECT_EQ(At(69, 33), pixel(GetSysColor(COLOR_3DDKSHADOW)));
    EXPECT_EQ(At(68, 32), pixel(GetSysColor(COLOR_3DSHADOW)));
    EXPECT_EQ(At(40, 22), pixel(GetSysColor(COLOR_3DFACE)));
    // Default: a black ring, then the same raised edges one pixel in.
    EXPECT_EQ(At(10, 50), 0x000000u);
    EXPECT_EQ(At(11, 51), pixel(GetSysColor(COLOR_3DHIGHLIGHT)));

    // Pushes the button without any mouse input. The test does not invalidate anything, so the
    // button has to request its own repaint.
    SendMessageW(plain, BM_SETSTATE, TRUE, 0);
    Paint();
    // When pushed, the outer line turns to shadow and the face begins directly at the next pixel,
    // with no second edge line at the top left.
    EXPECT_EQ(At(10, 10), pixel(GetSysColor(COLOR_3DSHADOW)));
    EXPECT_EQ(At(11, 11), pixel(GetSysColor(COLOR_3DFACE)));
}

TEST_F(Controls, ButtonTextShiftsWhenPushedAndTheFontIsKept) {
    Answer(RGB(255, 255, 255));
    HWND button = Make(L"Button", L"Go", BS_PUSHBUTTON, {10, 10, 90, 40});
    Paint();
    // Three pixels in from each side of the button, which leaves out the edge lines, so whatever
    // differs from the face colour is the label.
    const RECT inside{13, 13, 87, 37};
    const auto face = pixel(GetSysColor(COLOR_3DFACE));
    auto up = InkIn(inside, face);
    ASSERT_TRUE(up);
    SendMessageW(button, BM_SETSTATE, TRUE, 0);
    Paint();
    auto down = InkIn(inside, face);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->left, up->left + 1);
    EXPECT_EQ(down->top, up->top + 1);

    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    EXPECT_EQ(SendMessageW(button, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
}

TEST_F(Controls, GroupBoxEtchesFrameThroughTextLineAndLeavesInsideAlone) {
    Answer(RGB(255, 255, 0));
    Make(L"Button", L"", BS_GROUPBOX, {20, 20, 180, 120});
    Paint();
    const auto shadow = pixel(GetSysColor(COLOR_3DSHADOW));
    const auto light = pixel(GetSysColor(COLOR_3DHIGHLIGHT));
    // The top edge lies below the control's top, half a text line down.
    int top = -1;
    for (int y = 20; y < 40 && top < 0; ++y)
        if (At(100, y) == shadow) top = y;
    ASSERT_GT(top, 22);
    EXPECT_EQ(At(100, top + 1), light);
    // The etched line is two pixels wide, dark then light from left to right and from top to
    // bottom. On the right side that puts shadow at 178 and light at 179, the control's last
    // column.
    EXPECT_EQ(At(20, 60), shadow);
    EXPECT_EQ(At(21, 60), light);
    EXPECT_EQ(At(179, 60), light);
    EXPECT_EQ(At(178, 60), shadow);
    EXPECT_EQ(At(100, 119), light);
    EXPECT_EQ(At(100, 118), shadow);
    // Neither above the edge nor inside the frame is painted over.
    EXPECT_EQ(At(100, 20), pixel(kHostColor));
    EXPECT_EQ(At(100, 70), pixel(kHostColor));
}

TEST_F(Controls, GroupBoxTextSitsOnParentBackgroundOverTheTopEdge) {
    const COLORREF background = RGB(255, 255, 0);
    Answer(background);
    Make(L"Button", L"Frame", BS_GROUPBOX, {20, 20, 180, 120});
    Paint();
    const auto shadow = pixel(GetSysColor(COLOR_3DSHADOW));
    const auto light = pixel(GetSysColor(COLOR_3DHIGHLIGHT));
    // Column 170 lies to the right of the short label, so the frame line is found there without
    // text in the way.
    int top = 20;
    while (top < 40 && At(170, top) != shadow) ++top;
    ASSERT_LT(top, 40);
    // The label at the top left, the parent's brush around it where the edge would run.
    auto label = InkIn(RECT{20, 20, 100, 40}, [&](std::uint32_t p) {
        return p != pixel(background) && p != shadow && p != light && p != pixel(kHostColor);
    });
    ASSERT_TRUE(label);
    EXPECT_LT(label->left, 40);
    EXPECT_LE(label->top, top);
    EXPECT_GT(label->bottom, top);
    EXPECT_EQ(At(label->left - 1, top), pixel(background));
    EXPECT_EQ(At(label->right, top), pixel(background));
    EXPECT_EQ(At(170, label->top), pixel(kHostColor)) << "no brush beyond the label";

    // With a hollow brush the edge still stops short of the label.
    log_.answer = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    // Invalidates the whole host with erase, so the yellow from the first paint is gone and the
    // hollow brush has only the host colour beneath it.
    InvalidateRect(host_, nullptr, TRUE);
    Paint();
    int through_label = 0;
    // Counts shadow pixels in the frame's row from one pixel left of the label to one pixel right
    // of it. The box measured earlier still applies, since text and position are unchanged.
    for (int x = label->left - 1; x <= label->right; ++x) through_label += At(x, top) == shadow ? 1 : 0;
    EXPECT_EQ(through_label, 0);
}

// ---------------------------------------------------------------- hit tests

struct HitCase {
    const wchar_t* cls;
    DWORD style;
    LRESULT hit;
};

TEST_F(Controls, StaticsAndGroupBoxesLetPressesThroughToTheParent) {
    const HitCase cases[] = {
        {L"Static", SS_LEFT, HTTRANSPARENT},  {L"Static", SS_CENTER, HTTRANSPARENT},
        {L"Static", SS_ICON, HTTRANSPARENT},  {L"Button", BS_GROUPBOX, HTTRANSPARENT},
        {L"Static", SS_NOTIFY, HTCLIENT},     {L"Button", BS_PUSHBUTTON, HTCLIENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<const void*>(c.cls) << " style " << c.style);
        HWND control = Make(c.cls, L"", c.style, {40, 40, 120, 100});
        EXPECT_EQ(SendMessageW(control, WM_NCHITTEST, 0, MAKELPARAM(60, 60)), c.hit);
        const int before = log_.presses;
        display_.then([](HeadlessDisplay& d) {
            // Every case clicks the same point, so time is moved on to keep the click from pairing
            // with the previous one as a double click.
            d.advance(1000);
            d.click(60, 60);
        });
        RunScript();
        // The log runs on through all the cases, so only the difference counts: one press for a
        // transparent control, none for one that keeps it.
        EXPECT_EQ(log_.presses - before, c.hit == HTTRANSPARENT ? 1 : 0);
        DestroyWindow(control);
    }
}

// ------------------------------------------------------------------ statics

TEST_F(Controls, SwatchIsFilledWithTheParentsBrushAndFollowsItsChanges) {
    Answer(RGB(0x12, 0x34, 0x56));
    HWND swatch = Make(L"Static", L"", SS_CENTER, {30, 40, 52, 61}, 1006);
    Paint();
    // Checks every pixel of the 22 by 21 swatch, so a missed row or column at an edge fails too.
    auto colored = [&](std::uint32_t want) {
        for (int y = 40; y < 61; ++y)
            for (int x = 30; x < 52; ++x)
                if (At(x, y) != want) return false;
        return true;
    };
    EXPECT_TRUE(colored(0x123456));
    EXPECT_EQ(At(29, 40), pixel(kHostColor));
    EXPECT_EQ(At(52, 60), pixel(kHostColor));
    EXPECT_EQ(At(30, 61), pixel(kHostColor));

    Answer(RGB(0xAB, 0xCD, 0xEF));
    InvalidateRect(swatch, nullptr, TRUE);
    Paint();
    EXPECT_TRUE(colored(0xABCDEF));

    // A hollow brush answer leaves what lies below.
    log_.answer = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    // The host is invalidated rather than the swatch alone, so that its erase brings back the
    // green which the hollow brush must leave visible.
    InvalidateRect(host_, nullptr, TRUE);
    Paint();
    EXPECT_TRUE(colored(pixel(kHostColor)));
}

TEST_F(Controls, TextAlignmentFollowsTheStyle) {
    const COLORREF background = RGB(255, 255, 255);
    Answer(background);
    struct Case {
        DWORD style;
        const char* name;
    } cases[] = {{SS_LEFT, "left"}, {SS_CENTER, "centre"}, {SS_RIGHT, "right"}};
    const RECT r{20, 20, 220, 40};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND text = Make(L"Static", L"Wide", c.style, r);
        Paint();
        auto ink = InkIn(r, pixel(background));
        ASSERT_TRUE(ink);
        const int middle = (ink->left + ink->right) / 2;
        switch (c.style) {
        // Two pixels are allowed at the sides because a glyph need not touch the edge of its cell;
        // the centred text may be off by three.
        case SS_LEFT: EXPECT_LE(ink->left, r.left + 2); break;
        case SS_CENTER: EXPECT_NEAR(middle, (r.left + r.right) / 2, 3); break;
        default: EXPECT_GE(ink->right, r.right - 2); break;
        }
        // Rules out a fill in some other colour, which would count as ink and satisfy the
        // alignment checks by spanning the full 200 pixels.
        EXPECT_LT(ink->right - ink->left, 100);
        DestroyWindow(text);
        // Erases the text of the destroyed control, which would otherwise count as ink in the next
        // case.
        InvalidateRect(host_, nullptr, TRUE);
    }
}

TEST_F(Controls, CentreImageTextIsOneVerticallyCentredLine) {
    const COLORREF background = RGB(255, 255, 255);
    Answer(background);
    const RECT r{20, 20, 220, 80};
    HWND plain = Make(L"Static", L"Size: X = 400", SS_RIGHT, r);
    Paint();
    auto top_ink = InkIn(r, pixel(background));
    ASSERT_TRUE(top_ink);
    // Sets the baseline: in a control 60 pixels high, plain text starts near the top, clearly
    // apart from the centred position around row 50 expected below.
    EXPECT_LT(top_ink->top, r.top + 8);
    DestroyWindow(plain);

    Make(L"Static", L"Size: X = 400", SS_RIGHT | SS_CENTERIMAGE, r);
    InvalidateRect(host_, nullptr, TRUE);
    Paint();
    auto centred = InkIn(r, pixel(background));
    ASSERT_TRUE(centred);
    EXPECT_NEAR((centred->top + centred->bottom) / 2, (r.top + r.bottom) / 2, 4);
    EXPECT_EQ(centred->right, top_ink->right) << "still right-aligned";
}

TEST_F(Controls, LineFeedsBreakTheTextIntoLines) {
    const COLORREF background = RGB(255, 255, 255);
    Answer(background);
    const RECT r{20, 20, 140, 120};
    Make(L"Static", L"Lumivex\nBrevimark\nVer 1.0.1", SS_LEFT, r);
    Paint();
    auto ink = InkIn(r, pixel(background));
    ASSERT_TRUE(ink);
    // A band begins at an ink row whose predecessor is blank, so rows 0 1 1 0 1 make two. Each
    // line starts with a capital, which bridges the gap under the dot of an i and keeps the line
    // one band.
    int bands = 0;
    for (std::size_t i = 0; i < ink->rows.size(); ++i)
        if (ink->rows[i] && (i == 0 || !ink->rows[i - 1])) ++bands;
    EXPECT_EQ(bands, 3);
}

TEST_F(Controls, SetTextKeepsTheTextAndRepaintsWithErase) {
    HWND text = Make(L"Static", L"one", SS_LEFT, {20, 20, 120, 40});
    Paint();
    std::vector<velmora::ui::TraceEvent> events;
    // Tracing starts after the first paint and covers only the text change, so the invalidations
    // from creation are not counted. The callback refers to a local vector and is therefore
    // removed right afterwards.
    velmora::ui::set_trace([&](const velmora::ui::TraceEvent& e) { events.push_back(e); });
    SetWindowTextW(text, L"two");
    velmora::ui::set_trace(nullptr);
    wchar_t buffer[16]{};
    GetWindowTextW(text, buffer, 16);
    EXPECT_STREQ(buffer, L"two");
    auto erased = std::any_of(events.begin(), events.end(), [&](const auto& e) {
        return e.kind == velmora::ui::TraceEvent::Kind::Invalidate && e.window == text && e.whole_client && e.erase;
    });
    EXPECT_TRUE(erased);
}

TEST_F(Controls, IconStaticSizesItselfToTheIconFromItsOrdinalTitle) {
    // A title that starts with 0xFFFF names a resource by number, here icon 129, instead of
    // holding text.
    const wchar_t title[] = {0xFFFF, 129, 0};
    HWND icon = Make(L"Static", title, SS_ICON, {10, 10, 28, 31}, 1003);
    RECT client{};
    GetClientRect(icon, &client);
    EXPECT_EQ(client.right, 32);
    EXPECT_EQ(client.bottom, 32);
    RECT outer{};
    GetWindowRect(icon, &outer);
    EXPECT_EQ(outer.left, 10) << "it keeps its place";
    EXPECT_EQ(outer.top, 10);
    EXPECT_EQ(SendMessageW(icon, STM_GETICON, 0, 0), reinterpret_cast<LRESULT>(LoadIconW(nullptr, MAKEINTRESOURCEW(129))));
    // The title is kept as given: the marker and the ordinal count as two characters.
    EXPECT_EQ(GetWindowTextLengthW(icon), 2);
}

TEST_F(Controls, IconStaticWithoutIconDrawsOnlyBackgroundUntilOneIsSet) {
    Answer(RGB(0x20, 0x40, 0x60));
    // No icon is found for this ordinal, so the control keeps its created size of 18 by 21 and
    // reports a null icon.
    const wchar_t title[] = {0xFFFF, 999, 0};
    HWND icon = Make(L"Static", title, SS_ICON, {10, 10, 28, 31});
    RECT client{};
    GetClientRect(icon, &client);
    EXPECT_EQ(client.right, 18);
    EXPECT_EQ(client.bottom, 21);
    EXPECT_EQ(SendMessageW(icon, STM_GETICON, 0, 0), 0);
    Paint();
    for (int y = 10; y < 31; ++y)
        for (int x = 10; x < 28; ++x) ASSERT_EQ(At(x, y), 0x204060u) << x << "," << y;

    HICON loaded = LoadIconW(nullptr, MAKEINTRESOURCEW(129));
    ASSERT_NE(loaded, nullptr);
    // STM_SETICON returns the icon it replaces: null here, and the loaded handle in the last call,
    // which takes the icon away again.
    EXPECT_EQ(SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(loaded), 0), 0);
    GetClientRect(icon, &client);
    EXPECT_EQ(client.right, 32);
    EXPECT_EQ(client.bottom, 32);
    Paint();
    EXPECT_TRUE(InkIn(RECT{10, 10, 42, 42}, 0x204060u)) << "the icon is drawn";
    EXPECT_EQ(SendMessageW(icon, STM_SETICON, 0, 0), reinterpret_cast<LRESULT>(loaded));
}

}  // namespace
