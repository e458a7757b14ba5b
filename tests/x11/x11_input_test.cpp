// Keyboard and pointer input from a real server through XTest, as the
// platform's events.
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include "x11/x11_display_fixture.h"

namespace velmora::testing {
namespace {

using display::Event;
using display::EventKind;

// One row of the key table: the keys to press, then what the KeyDown event must carry. A text of 0
// means the key produces no character.
struct KeyCase {
    const char* name;
    std::vector<std::uint32_t> held;  // modifier keys held, pressed in order
    std::uint32_t keysym;
    unsigned virtual_key;
    char32_t text;
    bool shift;
    bool alt;
};

// The rows share the suite's one server while each gets a fresh display, so a key left pressed by
// one row would still be down in the next.
class X11Keys : public X11DisplayTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(X11Keys, KeyArrivesWithItsCodeCharacterAndModifiers) {
    const KeyCase& k = GetParam();
    const auto window = show_window({0, 0, 100, 100});
    server().move_pointer(50, 50);
    for (std::uint32_t held : k.held) server().press_key(held, true);
    server().press_key(k.keysym, true);
    server().press_key(k.keysym, false);
    // Modifiers are released in reverse order and after the key, so they are held for both its
    // press and its release.
    for (auto it = k.held.rbegin(); it != k.held.rend(); ++it) server().press_key(*it, false);
    std::vector<Event> seen;
    // A held modifier sends its own KeyDown first, so the wait goes by key code and passes over
    // the others, leaving them in seen for the failure message.
    const auto down = wait_for(display(), [&](const Event& e) {
        return e.kind == EventKind::KeyDown && e.key == k.virtual_key;
    }, seen);
    ASSERT_TRUE(down.has_value()) << describe(seen);
    EXPECT_EQ(down->window, window);
    // The key code ignores Shift but the text does not: shifted_digit expects key '1' with the
    // text '!'.
    EXPECT_EQ(down->text, k.text);
    EXPECT_EQ(down->modifiers.shift, k.shift);
    EXPECT_EQ(down->modifiers.alt, k.alt);
    EXPECT_FALSE(down->repeat);
    // This wait goes on from where the first one stopped, so a release delivered before its press
    // would not be found.
    const auto up = wait_for(display(), [&](const Event& e) {
        return e.kind == EventKind::KeyUp && e.key == k.virtual_key;
    }, seen);
    ASSERT_TRUE(up.has_value()) << describe(seen);
}

// In alt_f4, Alt is held while F4 is pressed, and the event must have key 0x73, no text and alt
// set. The alt_space and alt_access_key rows show that Alt alone does not remove the character.
INSTANTIATE_TEST_SUITE_P(
    Keys, X11Keys,
    ::testing::Values(KeyCase{"letter", {}, XKB_KEY_a, 'A', U'a', false, false},
                      KeyCase{"shifted_digit", {XKB_KEY_Shift_L}, XKB_KEY_1, '1', U'!', true, false},
                      KeyCase{"alt_f4", {XKB_KEY_Alt_L}, XKB_KEY_F4, 0x73, 0, false, true},
                      KeyCase{"alt_space", {XKB_KEY_Alt_L}, XKB_KEY_space, 0x20, U' ', false, true},
                      KeyCase{"alt_access_key", {XKB_KEY_Alt_L}, XKB_KEY_x, 'X', U'x', false, true},
                      KeyCase{"escape", {}, XKB_KEY_Escape, 0x1B, 0x1B, false, false},
                      KeyCase{"enter", {}, XKB_KEY_Return, 0x0D, U'\r', false, false}),
    [](const ::testing::TestParamInfo<KeyCase>& key_case) { return std::string(key_case.param.name); });

TEST_F(X11DisplayTest, HeldKeyRepeatsAsPressesAlone) {
    show_window({0, 0, 100, 100});
    server().press_key(XKB_KEY_b, true);
    // The server's own auto-repeat starts after its delay (660 ms by default).
    std::vector<Event> seen;
    const auto repeated = wait_for(display(), [](const Event& e) { return e.kind == EventKind::KeyDown && e.repeat; },
                                   seen, 3000);
    // The key is released before anything is asserted, since a failed assertion would return with
    // it still down on the shared server.
    server().press_key(XKB_KEY_b, false);
    ASSERT_TRUE(repeated.has_value()) << describe(seen);
    // The wait succeeded, so seen has at least the repeated press in it and front() is valid.
    EXPECT_FALSE(seen.front().repeat);
    // X servers may send auto-repeat as pairs of release and press. The real release was sent
    // after the wait ended, so a KeyUp in seen can only come from a repeat.
    for (const Event& e : seen) EXPECT_NE(e.kind, EventKind::KeyUp) << "a repeat came as release and press";
}

TEST_F(X11DisplayTest, ButtonsAndMovesArriveAtScreenPositions) {
    const auto window = show_window({40, 30, 200, 100});
    server().move_pointer(140, 80);
    server().press_button(1, true);
    server().press_button(1, false);
    server().press_button(3, true);
    std::vector<Event> seen;
    const auto right = wait_for(display(), [](const Event& e) {
        return e.kind == EventKind::ButtonDown && e.button == display::MouseButton::Right;
    }, seen);
    ASSERT_TRUE(right.has_value()) << describe(seen);
    // The wait stopped at the right button's press, so this release is not in seen; it leaves no
    // button down for the next test.
    server().press_button(3, false);
    std::vector<Event> kinds;
    for (const Event& e : seen) {
        if (e.kind == EventKind::PointerMove || e.kind == EventKind::ButtonDown || e.kind == EventKind::ButtonUp) {
            EXPECT_EQ(e.window, window);
            // The window starts at (40, 30), so a position relative to it would be (100, 50); the
            // events must give the screen's (140, 80).
            EXPECT_EQ(e.x, 140);
            EXPECT_EQ(e.y, 80);
            kinds.push_back(e);
        }
    }
    ASSERT_GE(kinds.size(), 3u) << describe(seen);
    // The number of moves before the clicks is not fixed, so the order is checked from the end:
    // left down, left up, right down. The size check above keeps these unsigned indices from
    // wrapping.
    EXPECT_EQ(kinds[kinds.size() - 3].kind, EventKind::ButtonDown);
    EXPECT_EQ(kinds[kinds.size() - 2].kind, EventKind::ButtonUp);
}

// Clicks are stamped with the server's time of the click, not the time they
// were read: a double-click read late is still one, and two slow clicks read
// together are not.
TEST_F(X11DisplayTest, ClickTimesAreTheServersNotTheReadingTimes) {
    show_window({0, 0, 100, 100});
    server().move_pointer(10, 10);
    xcb_connection_t* c = server().c();
    // The raw XTest request is used here because it takes a delay in milliseconds as its fourth
    // argument.
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, 0, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, 0, XCB_NONE, 0, 0, 0);
    // The server waits 400 ms before the second press (XTest's delay).
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, 400, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, 0, XCB_NONE, 0, 0, 0);
    // The server holds back this client's later requests during the delay, so the sync returns
    // only after both clicks have happened and they are then read together.
    server().sync();
    std::vector<Event> seen;
    // The predicate accepts nothing, so the wait runs its full 100 ms and collects every event.
    wait_for(display(), [](const Event&) { return false; }, seen, 100);
    std::vector<std::uint64_t> presses;
    for (const Event& e : seen)
        if (e.kind == EventKind::ButtonDown) presses.push_back(e.time_ms);
    ASSERT_EQ(presses.size(), 2u) << describe(seen);
    // Stamped when read, the two presses would be almost 0 ms apart. The upper bound leaves room
    // for a slow machine.
    EXPECT_GE(presses[1] - presses[0], 400u);
    EXPECT_LT(presses[1] - presses[0], 1000u);
}

TEST_F(X11DisplayTest, PointerStateIsReadFromTheServer) {
    show_window({0, 0, 100, 100});
    server().move_pointer(77, 33);
    server().press_button(1, true);
    int x = 0;
    int y = 0;
    bool left = false;
    // The state is asked for directly, with no events read beforehand, so it must already include
    // the move and press just made.
    ASSERT_TRUE(display().pointer_state(x, y, left));
    EXPECT_EQ(x, 77);
    EXPECT_EQ(y, 33);
    EXPECT_TRUE(left);
    server().press_button(1, false);
    ASSERT_TRUE(display().pointer_state(x, y, left));
    EXPECT_FALSE(left);
}

TEST_F(X11DisplayTest, GrabbedPointerReportsEventsOutsideTheWindow) {
    const auto window = show_window({0, 0, 100, 100});
    ASSERT_TRUE(display().grab_pointer(window).ok);
    // This point is well outside the 100 x 100 window, so only the grab can bring the click to it.
    server().move_pointer(400, 300);
    server().press_button(1, true);
    server().press_button(1, false);
    std::vector<Event> seen;
    const auto up = wait_for(display(), [](const Event& e) { return e.kind == EventKind::ButtonUp; }, seen);
    ASSERT_TRUE(up.has_value()) << describe(seen);
    EXPECT_EQ(up->window, window);
    EXPECT_EQ(up->x, 400);
    display().release_pointer();
    int x = 0;
    int y = 0;
    bool left = false;
    ASSERT_TRUE(display().pointer_state(x, y, left));  // the release has reached the server
    server().press_button(1, true);
    server().press_button(1, false);
    seen.clear();
    // The same click at the same place must now go unreported; when it does, the wait takes its
    // full 200 ms.
    EXPECT_FALSE(wait_for(display(), [](const Event& e) { return e.kind == EventKind::ButtonUp; }, seen, 200));
}

}  // namespace
}  // namespace velmora::testing
