// The single-line edit control under the keyboard and the mouse: what the text
// and the selection become, and which notifications the parent hears.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ui_host_window.h"

namespace velmora::testing {
namespace {

constexpr int kEditId = 42;

std::vector<WORD>* g_notifications = nullptr;

// Records the edit's change notifications; the focus ones are not of interest here.
LRESULT parent_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COMMAND && LOWORD(wp) == kEditId && g_notifications) {
        const WORD code = HIWORD(wp);
        if (code == EN_CHANGE || code == EN_MAXTEXT) g_notifications->push_back(code);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

struct Key {
    unsigned vk;
    bool shift = false;
};

class EditControl : public HostWindowTest {
protected:
    void SetUp() override {
        StartHost({L"EditHost", parent_proc}, 300, 100);
        g_notifications = &notifications_;
    }
    void TearDown() override {
        g_notifications = nullptr;
        HostWindowTest::TearDown();
    }

    HWND MakeEdit(DWORD style, const wchar_t* text, int limit = 0) {
        HWND edit = CreateWindowExW(0, L"Edit", text, WS_CHILD | WS_VISIBLE | WS_BORDER | style, 10, 10, 200, 22, host_,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), nullptr, nullptr);
        EXPECT_NE(edit, nullptr);
        SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        if (limit) SendMessageW(edit, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
        SetFocus(edit);
        return edit;
    }

    // Serves the queue through the keyboard's translation until the script
    // has run, so that keys become characters as in a real loop.
    void Serve() { serve_script(display_, true); }

    static std::wstring Text(HWND edit) {
        wchar_t text[64] = {};
        GetWindowTextW(edit, text, 64);
        return text;
    }
    static std::pair<int, int> Selection(HWND edit) {
        DWORD begin = 0;
        DWORD end = 0;
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&begin), reinterpret_cast<LPARAM>(&end));
        return {static_cast<int>(begin), static_cast<int>(end)};
    }
    // The client x of the boundary after `count` characters, in the edit's font.
    static int BoundaryX(HWND edit, int count) {
        HDC dc = GetDC(edit);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(edit, WM_GETFONT, 0, 0)));
        SIZE size{};
        const std::wstring text = Text(edit);
        if (count > 0) GetTextExtentPoint32W(dc, text.c_str(), count, &size);
        SelectObject(dc, old);
        ReleaseDC(edit, dc);
        return 1 + size.cx;  // one pixel of margin before the text
    }
    static POINT OnScreen(HWND edit, int x) {
        POINT p{x, 11};
        ClientToScreen(edit, &p);
        return p;
    }

    std::vector<WORD> notifications_;
};

struct KeysCase {
    const char* name;
    DWORD style;
    const wchar_t* text;
    int limit;
    std::pair<int, int> start;  // the selection before the keys
    std::vector<Key> keys;
    const wchar_t* result;
    std::pair<int, int> selection;
    std::vector<WORD> notifications;
};

std::ostream& operator<<(std::ostream& out, const KeysCase& c) { return out << c.name; }

class EditKeys : public EditControl, public ::testing::WithParamInterface<KeysCase> {};

TEST_P(EditKeys, EditTheTextAndTheSelection) {
    const KeysCase& c = GetParam();
    HWND edit = MakeEdit(c.style, c.text, c.limit);
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(c.start.first), c.start.second);
    notifications_.clear();
    // One key a turn: Shift must be down for its own key only.
    for (const Key& k : c.keys)
        display_.then([k](display::HeadlessDisplay& d) { d.key(k.vk, display::Modifiers{k.shift, false, false}); });
    Serve();

    EXPECT_EQ(Text(edit), c.result);
    EXPECT_EQ(Selection(edit), c.selection);
    EXPECT_EQ(notifications_, c.notifications);
}

constexpr WORD kChange = EN_CHANGE;
constexpr WORD kMax = EN_MAXTEXT;
constexpr bool kShift = true;

INSTANTIATE_TEST_SUITE_P(
    Cases, EditKeys,
    ::testing::Values(
        KeysCase{"TypingInserts", 0, L"ab", 0, {1, 1}, {{'X'}, {'Y'}}, L"axyb", {3, 3}, {kChange, kChange}},
        KeysCase{"TypingReplacesTheSelection", 0, L"abcdef", 0, {1, 4}, {{'Z'}}, L"azef", {2, 2}, {kChange}},
        KeysCase{"BackspaceDeletesBefore", 0, L"abc", 0, {2, 2}, {{VK_BACK}}, L"ac", {1, 1}, {kChange}},
        KeysCase{"BackspaceAtTheStartDoesNothing", 0, L"abc", 0, {0, 0}, {{VK_BACK}}, L"abc", {0, 0}, {}},
        KeysCase{"BackspaceDeletesTheSelection", 0, L"abcdef", 0, {4, 1}, {{VK_BACK}}, L"aef", {1, 1}, {kChange}},
        KeysCase{"DeleteDeletesAfter", 0, L"abc", 0, {1, 1}, {{VK_DELETE}}, L"ac", {1, 1}, {kChange}},
        KeysCase{"DeleteAtTheEndDoesNothing", 0, L"abc", 0, {3, 3}, {{VK_DELETE}}, L"abc", {3, 3}, {}},
        KeysCase{"HomeAndEnd", 0, L"abc", 0, {1, 1}, {{VK_HOME}, {'X'}, {VK_END}, {'Y'}}, L"xabcy", {5, 5},
                 {kChange, kChange}},
        KeysCase{"ShiftLeftSelectsAndTypingReplaces", 0, L"abcdef", 0, {4, 4},
                 {{VK_LEFT, kShift}, {VK_LEFT, kShift}, {'Z'}}, L"abzef", {3, 3}, {kChange}},
        KeysCase{"ShiftRightSelects", 0, L"abcdef", 0, {1, 1}, {{VK_RIGHT, kShift}, {VK_RIGHT, kShift}}, L"abcdef",
                 {1, 3}, {}},
        // The anchor stays where the selection began: Shift+Home then
        // Shift+End selects from there to the end.
        KeysCase{"ShiftHomeThenShiftEnd", 0, L"abcdef", 0, {3, 3}, {{VK_HOME, kShift}, {VK_END, kShift}}, L"abcdef",
                 {3, 6}, {}},
        KeysCase{"LeftCollapsesToTheSelectionsStart", 0, L"abcdef", 0, {1, 4}, {{VK_LEFT}}, L"abcdef", {1, 1}, {}},
        KeysCase{"RightCollapsesToTheSelectionsEnd", 0, L"abcdef", 0, {1, 4}, {{VK_RIGHT}}, L"abcdef", {4, 4}, {}},
        KeysCase{"ArrowsStopAtTheEnds", 0, L"ab", 0, {0, 0}, {{VK_LEFT}, {VK_END}, {VK_RIGHT}}, L"ab", {2, 2}, {}},
        KeysCase{"NumberRefusesLetters", ES_NUMBER, L"12", 0, {2, 2}, {{'A'}, {'3'}, {VK_SPACE}}, L"123", {3, 3},
                 {kChange}},
        KeysCase{"LimitStopsTypingAndSaysSo", ES_NUMBER, L"12", 3, {2, 2}, {{'3'}, {'4'}}, L"123", {3, 3},
                 {kChange, kMax}},
        KeysCase{"AFullFieldStillTakesAReplacement", 0, L"abc", 3, {0, 3}, {{'Z'}}, L"z", {1, 1}, {kChange}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The character a key types is the one the keyboard's layout gives, as the
// display reports it: Shift+1 types '!' and a key of another layout its own
// letter; a key the display gave no character for falls back to its letter.
TEST_F(EditControl, TypedCharactersComeFromTheDisplaysLayout) {
    HWND edit = MakeEdit(0, L"");
    display_.then([](display::HeadlessDisplay& d) { d.key('1', display::Modifiers{true, false, false}, U'!'); });
    display_.then([](display::HeadlessDisplay& d) { d.key('E', {}, U'é'); });
    display_.then([](display::HeadlessDisplay& d) { d.key('Q', {}, U'й'); });
    display_.then([](display::HeadlessDisplay& d) { d.key('K'); });
    Serve();
    EXPECT_EQ(Text(edit), L"!éйk");
}

// Keys that arrive together type what they type one by one: each key's
// character and Shift state travel with its own message, not with the last
// key read.
TEST_F(EditControl, KeysInOneBurstTypeTheirOwnCharacters) {
    HWND edit = MakeEdit(0, L"");
    display_.then([](display::HeadlessDisplay& d) {
        d.key('A', {}, U'a');
        d.key('A', display::Modifiers{true, false, false}, U'A');
        d.key('B');
        d.key('B', display::Modifiers{true, false, false});
        d.key('1', display::Modifiers{true, false, false}, U'!');
        d.key('1', {}, U'1');
    });
    Serve();
    EXPECT_EQ(Text(edit), L"aAbB!1");
}

TEST_F(EditControl, SetTextNotifiesAndPutsTheCaretAtTheStart) {
    HWND edit = MakeEdit(0, L"abc");
    SendMessageW(edit, EM_SETSEL, 3, 3);
    notifications_.clear();
    SetWindowTextW(edit, L"hello");
    EXPECT_EQ(Text(edit), L"hello");
    EXPECT_EQ(Selection(edit), (std::pair<int, int>{0, 0}));
    EXPECT_EQ(notifications_, std::vector<WORD>{kChange});
}

TEST_F(EditControl, TheMousePlacesTheCaretAndDragsASelection) {
    HWND edit = MakeEdit(0, L"abcdef");
    std::pair<int, int> after_click{-1, -1};
    std::pair<int, int> beyond_edge{-1, -1};
    // A press just past the boundary after "abc" puts the caret there.
    display_.then([&](display::HeadlessDisplay& d) {
        const POINT p = OnScreen(edit, BoundaryX(edit, 3) + 1);
        d.click(p.x, p.y);
    });
    display_.then([&](display::HeadlessDisplay& d) {
        after_click = Selection(edit);
        // A drag from after "a" to before "f", passing beyond the right edge and back.
        const POINT from = OnScreen(edit, BoundaryX(edit, 1));
        d.press(from.x, from.y);
    });
    display_.then([&](display::HeadlessDisplay& d) {
        const POINT beyond = OnScreen(edit, 400);
        d.move_pointer(beyond.x, beyond.y);
    });
    display_.then([&](display::HeadlessDisplay& d) {
        beyond_edge = Selection(edit);
        const POINT to = OnScreen(edit, BoundaryX(edit, 5) - 1);
        d.move_pointer(to.x, to.y);
    });
    display_.then([&](display::HeadlessDisplay& d) {
        const POINT to = OnScreen(edit, BoundaryX(edit, 5) - 1);
        d.release(to.x, to.y);
    });
    Serve();

    EXPECT_EQ(after_click, (std::pair<int, int>{3, 3}));
    EXPECT_EQ(beyond_edge, (std::pair<int, int>{1, 6}));
    EXPECT_EQ(Selection(edit), (std::pair<int, int>{1, 5}));
    EXPECT_TRUE(notifications_.empty()) << "the mouse changes no text";
}

}  // namespace
}  // namespace velmora::testing
