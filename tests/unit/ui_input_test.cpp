// Mouse input as the platform turns it into messages: double-clicks for
// classes that ask for them, and the move loop of a caption drag.
#include <gtest/gtest.h>

#include <vector>

#include "ui_host_window.h"

namespace {

using velmora::display::HeadlessDisplay;

std::vector<UINT>* g_presses = nullptr;

LRESULT recording_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) g_presses->push_back(msg);
    // A press anywhere drags the window, as a caption would.
    if (msg == WM_LBUTTONDOWN) PostMessageW(hwnd, WM_NCLBUTTONDOWN, HTCAPTION, lp);
    return DefWindowProcW(hwnd, msg, wp, lp);
}

class Input : public velmora::testing::HostWindowTest {
protected:
    void SetUp() override {
        g_presses = &presses_;
        StartHost({L"InputHost", recording_proc, CS_DBLCLKS, nullptr}, 200, 100);
    }
    void TearDown() override {
        HostWindowTest::TearDown();
        g_presses = nullptr;
    }

    std::vector<UINT> presses_;
};

TEST_F(Input, SecondPressIsADoubleClickOnlyWhenCloseInTimeAndPlace) {
    struct Case {
        std::uint64_t gap_ms;
        int dx;
        bool double_click;
    };
    for (const Case c : {Case{100, 0, true}, Case{500, 1, true}, Case{501, 0, false}, Case{100, 3, false}}) {
        presses_.clear();
        display_.then([&](HeadlessDisplay& d) {
            d.click(50, 50);
            d.advance(c.gap_ms);
        });
        display_.then([&](HeadlessDisplay& d) { d.click(50 + c.dx, 50); });
        // A pause long enough that the next case starts afresh.
        display_.then([](HeadlessDisplay& d) { d.advance(2000); });
        RunScript();
        std::vector<UINT> want{WM_LBUTTONDOWN, c.double_click ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN};
        EXPECT_EQ(presses_, want) << c.gap_ms << " ms, " << c.dx << " px";
    }
}

TEST_F(Input, CaptionDragFollowsThePointerUntilRelease) {
    display_.then([](HeadlessDisplay& d) { d.press(50, 50); });
    display_.then([](HeadlessDisplay& d) { d.move_pointer(80, 70); });
    display_.then([](HeadlessDisplay& d) { d.move_pointer(150, 90); });
    display_.then([](HeadlessDisplay& d) { d.release(150, 90); });
    display_.then([](HeadlessDisplay& d) { d.move_pointer(400, 400); });
    RunScript();
    RECT r{};
    GetWindowRect(host_, &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 40);
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_EQ(display_.windows().begin()->second.rect.x, 100) << "the native window did not follow";
    EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace

namespace {

int g_timer_calls = 0;
void count_timer(HWND, UINT, UINT_PTR, DWORD) { ++g_timer_calls; }
void other_code(HWND, UINT, UINT_PTR, DWORD) { g_timer_calls += 100; }

// A timer with a callback runs it when due; a posted WM_TIMER that names code
// of its own runs nothing.
TEST_F(Input, TimerCallbackRunsOnlyForItsOwnTimer) {
    g_timer_calls = 0;
    SetTimer(host_, 5, 100, &count_timer);
    display_.then([](HeadlessDisplay& d) { d.advance(100); });
    display_.then([this](HeadlessDisplay&) {
        KillTimer(host_, 5);
        PostMessageW(host_, WM_TIMER, 5, reinterpret_cast<LPARAM>(&other_code));
        PostMessageW(host_, WM_TIMER, 5, reinterpret_cast<LPARAM>(&count_timer));
    });
    RunScript();
    EXPECT_EQ(g_timer_calls, 1);
}

std::vector<UINT_PTR> g_timer_ids;
void record_timer_id(HWND, UINT, UINT_PTR id, DWORD) { g_timer_ids.push_back(id); }

// A window timer asked for with id 0 answers to the id SetTimer returned:
// WM_TIMER carries it and KillTimer with it stops the timer.
TEST_F(Input, TimerIdZeroIsTheIdSetTimerReturns) {
    g_timer_ids.clear();
    UINT_PTR id = SetTimer(host_, 0, 50, &record_timer_id);
    ASSERT_NE(id, 0u);
    display_.then([](HeadlessDisplay& d) { d.advance(50); });
    display_.then([this, id](HeadlessDisplay& d) {
        EXPECT_TRUE(KillTimer(host_, id));
        d.advance(200);
    });
    RunScript();
    EXPECT_EQ(g_timer_ids, std::vector<UINT_PTR>{id});
}

}  // namespace

namespace {

struct ButtonSeen {
    UINT message;
    bool right_held;
    bool middle_held;
};
std::vector<ButtonSeen>* g_buttons = nullptr;

LRESULT button_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    const bool button = (msg >= WM_LBUTTONDOWN && msg <= WM_MBUTTONDBLCLK) || msg == WM_CONTEXTMENU;
    if (button && g_buttons)
        g_buttons->push_back({msg, (GetKeyState(VK_RBUTTON) & 0x8000) != 0, (GetKeyState(VK_MBUTTON) & 0x8000) != 0});
    // The context menu is only recorded: the system menu it would open is not under test.
    if (msg == WM_CONTEXTMENU) return 0;
    return DefWindowProcW(hwnd, msg, wp, lp);
}

class MouseButtons : public velmora::testing::HostWindowTest {
protected:
    void SetUp() override { StartHost({L"ButtonHost", button_proc, 0, nullptr}, 200, 100); }
};

// Each button has messages of its own: the middle one is not the right one,
// so it asks for no context menu and leaves the right button's state alone.
TEST_F(MouseButtons, EachButtonHasItsOwnMessagesAndKeyState) {
    using velmora::display::MouseButton;
    struct Case {
        MouseButton button;
        std::vector<UINT> messages;
        bool right_held_at_down;
        bool middle_held_at_down;
    };
    const Case cases[] = {
        {MouseButton::Middle, {WM_MBUTTONDOWN, WM_MBUTTONUP}, false, true},
        {MouseButton::Right, {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_CONTEXTMENU}, true, false},
        {MouseButton::Left, {WM_LBUTTONDOWN, WM_LBUTTONUP}, false, false},
    };
    for (const Case& c : cases) {
        std::vector<ButtonSeen> seen;
        g_buttons = &seen;
        display_.then([&](HeadlessDisplay& d) { d.press(50, 50, c.button); });
        display_.then([&](HeadlessDisplay& d) { d.release(50, 50, c.button); });
        RunScript();
        g_buttons = nullptr;
        std::vector<UINT> messages;
        for (const auto& s : seen) messages.push_back(s.message);
        EXPECT_EQ(messages, c.messages) << static_cast<int>(c.button);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front().right_held, c.right_held_at_down) << static_cast<int>(c.button);
        EXPECT_EQ(seen.front().middle_held, c.middle_held_at_down) << static_cast<int>(c.button);
        EXPECT_FALSE(seen.back().middle_held || seen.back().right_held) << "a button stayed held after its release";
    }
}

}  // namespace
