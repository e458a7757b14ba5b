// Input through the SDL display: synthetic devices (XTest) on a real X
// server, read back as the platform's events and pointer state.
#include <X11/keysym.h>

#include <string>
#include <vector>

#include "unit/sdl_test_fixture.h"

namespace velmora::testing {
namespace {

using display::EventKind;
using display::MouseButton;

// Virtual-key codes as the platform numbers them.
constexpr unsigned kVkBack = 0x08, kVkTab = 0x09, kVkReturn = 0x0D, kVkShift = 0x10, kVkControl = 0x11,
                   kVkMenu = 0x12, kVkEscape = 0x1B, kVkSpace = 0x20, kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27,
                   kVkDown = 0x28, kVkDelete = 0x2E, kVkF1 = 0x70, kVkF4 = 0x73, kVkF12 = 0x7B;

// Serves both to leave keys out of the pointer tests and to pick them out in the keyboard tests.
bool is_key(const display::Event& e) { return e.kind == EventKind::KeyDown || e.kind == EventKind::KeyUp; }

// Asks for the pointer's state directly instead of waiting for events; the test shows no window
// that could receive any.
TEST_F(SdlDisplayTest, PointerStateIsReadFromTheServer) {
    struct Case {
        int x;
        int y;
        bool warp;  // XWarpPointer instead of an XTest motion
    };
    const Case cases[] = {{123, 45, false}, {0, 0, false}, {639, 479, false}, {300, 200, true}, {17, 401, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << (c.warp ? " warped" : " moved"));
        if (c.warp) {
            XWarpPointer(server().x(), None, DefaultRootWindow(server().x()), 0, 0, 0, 0, c.x, c.y);
            // Xlib only queues the warp. XSync sends it and waits until the server has handled it,
            // so the query below cannot read the old position.
            XSync(server().x(), False);
        } else {
            server().move_pointer(c.x, c.y);
        }
        // Each starting value differs from the expected one, so a call that returns true without
        // filling in its results fails the checks.
        int x = -1;
        int y = -1;
        bool left_down = true;
        ASSERT_TRUE(display().pointer_state(x, y, left_down));
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_FALSE(left_down);
    }

    for (const bool down : {true, false}) {
        // The press comes before the release, so the button is up again when the test ends.
        server().press_button(1, down);
        int x = -1;
        int y = -1;
        bool left_down = !down;
        ASSERT_TRUE(display().pointer_state(x, y, left_down));
        EXPECT_EQ(left_down, down);
    }
}

TEST_F(SdlDisplayTest, PointerEventsCarryScreenCoordinates) {
    // Parks the pointer outside the window, which covers 10 to 209 across and 20 to 119 down, so
    // that the move to 60,70 below really enters it.
    server().move_pointer(600, 400);
    const auto window = show_window({10, 20, 200, 100});
    std::vector<display::Event> seen;
    auto next_pointer_event = [&] {
        // Only keys and exposures are passed over. Any other kind ends the wait, so an unexpected
        // event fails the checks on its kind instead of being skipped silently.
        return wait_for(
            display(), [](const display::Event& e) { return !is_key(e) && e.kind != EventKind::Exposed; }, seen);
    };

    // Relative to the window at 10,20 this point would be 50,50, so the checks for 60,70 tell
    // screen coordinates from window coordinates.
    server().move_pointer(60, 70);
    auto moved = next_pointer_event();
    ASSERT_TRUE(moved) << describe(seen);
    EXPECT_EQ(moved->kind, EventKind::PointerMove);
    EXPECT_EQ(moved->window, window.native);
    EXPECT_EQ(moved->x, 60);
    EXPECT_EQ(moved->y, 70);

    struct Press {
        unsigned x_button;
        MouseButton button;
    };
    // X numbers the middle button 2 and the right button 3, so the numbers do not follow the left,
    // right, middle order used here.
    for (const auto& press : {Press{1, MouseButton::Left}, Press{3, MouseButton::Right}, Press{2, MouseButton::Middle}}) {
        SCOPED_TRACE(press.x_button);
        // Each button is let go before the next is pressed. The pointer stays put, so both events
        // must still carry 60,70.
        for (const bool down : {true, false}) {
            server().press_button(press.x_button, down);
            const auto event = next_pointer_event();
            ASSERT_TRUE(event) << describe(seen);
            EXPECT_EQ(event->kind, down ? EventKind::ButtonDown : EventKind::ButtonUp);
            EXPECT_EQ(event->button, press.button);
            EXPECT_EQ(event->window, window.native);
            EXPECT_EQ(event->x, 60);
            EXPECT_EQ(event->y, 70);
        }
    }

    // After a move the window's new place is what counts.
    display().set_geometry(window.native, {300, 200, 200, 100});
    // This is 10,15 inside the moved window. Adding the old origin 10,20 to that would give 20,35,
    // so a stale window position shows up in the checks.
    server().move_pointer(310, 215);
    // Waits for a pointer move only, since changing the geometry can bring events of other kinds
    // first.
    moved = wait_for(
        display(), [](const display::Event& e) { return e.kind == EventKind::PointerMove; }, seen);
    ASSERT_TRUE(moved) << describe(seen);
    EXPECT_EQ(moved->x, 310);
    EXPECT_EQ(moved->y, 215);
}

// The keysyms are what is pressed on the server, the virtual keys what the events must report.
// Both modifier lists run in the same order, one entry for one. A text of 0 means the text is not
// checked, not that none is expected.
struct KeyCase {
    const char* what;
    std::vector<unsigned long> modifier_keysyms;
    unsigned long keysym;
    std::vector<unsigned> modifier_vks;
    unsigned vk;
    display::Modifiers modifiers;
    char32_t text;  // checked when not 0
};

// Presses the modifiers, then the key, and lets go in reverse order.
void type(TestXServer& server, const KeyCase& c) {
    for (const auto modifier : c.modifier_keysyms) {
        server.press_key(modifier, true);
    }
    server.press_key(c.keysym, true);
    server.press_key(c.keysym, false);
    // The expected sequence in the test below is built in this same reverse order, so the two must
    // change together.
    for (auto it = c.modifier_keysyms.rbegin(); it != c.modifier_keysyms.rend(); ++it) {
        server.press_key(*it, false);
    }
}

// Writes the key events as one comparable string and leaves out all others: pressing and releasing
// the A key gives "down 65; up 65; ". A missing, extra or swapped event then shows in a single
// comparison.
std::string key_sequence(const std::vector<display::Event>& events) {
    std::string text;
    for (const auto& e : events) {
        if (is_key(e)) {
            text += (e.kind == EventKind::KeyDown ? "down " : "up ") + std::to_string(e.key) + "; ";
        }
    }
    return text;
}

TEST_F(SdlDisplayTest, KeysArriveAsVirtualKeysWithModifiers) {
    const display::Modifiers none{};
    const display::Modifiers shift{true, false, false};
    const display::Modifiers ctrl{false, true, false};
    const display::Modifiers alt{false, false, true};
    const KeyCase cases[] = {
        {"letter", {}, XK_a, {}, 'A', none, U'a'},
        {"shifted letter", {XK_Shift_L}, XK_a, {kVkShift}, 'A', shift, U'A'},
        {"digit", {}, XK_7, {}, '7', none, U'7'},
        {"return", {}, XK_Return, {}, kVkReturn, none, 0},
        {"escape", {}, XK_Escape, {}, kVkEscape, none, 0},
        {"tab", {}, XK_Tab, {}, kVkTab, none, 0},
        {"shift tab", {XK_Shift_L}, XK_Tab, {kVkShift}, kVkTab, shift, 0},
        {"space", {}, XK_space, {}, kVkSpace, none, U' '},
        {"backspace", {}, XK_BackSpace, {}, kVkBack, none, 0},
        {"delete", {}, XK_Delete, {}, kVkDelete, none, 0},
        {"left", {}, XK_Left, {}, kVkLeft, none, 0},
        {"up", {}, XK_Up, {}, kVkUp, none, 0},
        {"right", {}, XK_Right, {}, kVkRight, none, 0},
        {"down", {}, XK_Down, {}, kVkDown, none, 0},
        {"F1", {}, XK_F1, {}, kVkF1, none, 0},
        {"F12", {}, XK_F12, {}, kVkF12, none, 0},
        {"alt F4", {XK_Alt_L}, XK_F4, {kVkMenu}, kVkF4, alt, 0},
        {"alt space", {XK_Alt_L}, XK_space, {kVkMenu}, kVkSpace, alt, 0},
        {"ctrl letter", {XK_Control_L}, XK_c, {kVkControl}, 'C', ctrl, 0},
        {"right shift", {XK_Shift_R}, XK_b, {kVkShift}, 'B', shift, U'B'},
    };
    server().move_pointer(600, 400);  // the keyboard focus, not the pointer, decides
    const auto window = show_window({10, 20, 200, 100});
    // One window serves all the cases, so each pass must read its events up to the last release;
    // leftovers would turn up in the next case's sequence.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        type(server(), c);

        // Expected: each modifier down, the key down and up, each modifier up.
        std::string expected;
        for (const auto vk : c.modifier_vks) {
            expected += "down " + std::to_string(vk) + "; ";
        }
        // For "shift tab" the finished string is "down 16; down 9; up 9; up 16; ".
        expected += "down " + std::to_string(c.vk) + "; up " + std::to_string(c.vk) + "; ";
        for (auto it = c.modifier_vks.rbegin(); it != c.modifier_vks.rend(); ++it) {
            expected += "up " + std::to_string(*it) + "; ";
        }
        // The first modifier pressed is the last one released, so its release ends the sequence.
        // Without modifiers it is the key's own: "shifted letter" waits for 16 to go up, "letter"
        // for 65.
        const unsigned last_vk = c.modifier_vks.empty() ? c.vk : c.modifier_vks.front();
        // Declared inside the loop, so that the sequence compared holds this case's events alone.
        std::vector<display::Event> seen;
        ASSERT_TRUE(wait_for(
            display(), [&](const display::Event& e) { return e.kind == EventKind::KeyUp && e.key == last_vk; }, seen))
            << describe(seen);
        EXPECT_EQ(key_sequence(seen), expected);

        for (const auto& e : seen) {
            if (is_key(e)) {
                EXPECT_EQ(e.window, window.native);
            }
            // Modifiers and text are checked on the press of the main key only, when all the
            // modifiers of the case are held.
            if (e.kind == EventKind::KeyDown && e.key == c.vk) {
                EXPECT_EQ(e.modifiers.shift, c.modifiers.shift);
                EXPECT_EQ(e.modifiers.ctrl, c.modifiers.ctrl);
                EXPECT_EQ(e.modifiers.alt, c.modifiers.alt);
                EXPECT_FALSE(e.repeat);
                if (c.text != 0) {
                    EXPECT_EQ(e.text, c.text);
                }
            }
        }
    }
}

// The dialog is shown after its owner and then removed, by hiding or by destroying it. A key
// pressed afterwards must reach the owner, which shows that the focus went back.
TEST_F(SdlDisplayTest, KeyboardFocusReturnsToTheWindowShownBefore) {
    enum class Removal { Hide, Destroy };
    for (const auto removal : {Removal::Hide, Removal::Destroy}) {
        SCOPED_TRACE(removal == Removal::Hide ? "hidden" : "destroyed");
        // Outside both windows, so the pointer's position cannot be what brings the key to the
        // owner.
        server().move_pointer(600, 400);
        const auto owner = show_window({10, 20, 200, 100});
        const auto dialog = show_window({60, 70, 200, 100});
        if (removal == Removal::Hide) {
            display().set_visible(dialog.native, false);
        } else {
            display().destroy_window(dialog.native);
        }

        server().press_key(XK_x, true);
        server().press_key(XK_x, false);
        std::vector<display::Event> seen;
        // Stops at the press. The release may still be unread when the next round starts, but that
        // round also looks for a KeyDown only and passes it over.
        const auto key = wait_for(
            display(), [](const display::Event& e) { return e.kind == EventKind::KeyDown; }, seen);
        ASSERT_TRUE(key) << "the key went nowhere: " << describe(seen);
        EXPECT_EQ(key->window, owner.native);
        // Virtual keys of letters are the codes of the capitals, so XK_x without shift still gives
        // 'X'.
        EXPECT_EQ(key->key, unsigned{'X'});
        // The owner must go before the next round, or it would be another window the focus could
        // return to.
        display().destroy_window(owner.native);
        // In the other round the dialog is already destroyed; only the hidden one still exists
        // here.
        if (removal == Removal::Hide) {
            display().destroy_window(dialog.native);
        }
    }
}

}  // namespace
}  // namespace velmora::testing
