// Popup menus on the headless display: TrackPopupMenuEx run by the keyboard
// and by the mouse, where the menu goes, how it is drawn, and that it is off
// the screen before its command arrives while painting and timers go on.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gdi/dc_target.h"
#include "gdi/surface.h"
#include "ui_menu_support.h"

namespace velmora::testing {
namespace {

using display::HeadlessDisplay;
using display::Modifiers;
using display::MouseButton;

// Positions of the test menu's items.
enum Item { kAlpha, kBravo, kSeparator, kCharlie, kDelta, kEcho, kEverest, kItemCount };

// Builds the menu that most tests open. The append order must match Item, because rectangles are
// looked up by position while a choice is reported by command id: kDelta is position 4 with id
// 104, but kEcho is position 5 with id 106. Echo and Everest share the access key E on purpose,
// and Charlie is greyed so that it can be reached but not chosen.
HMENU make_test_menu() {
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 101, L"&Alpha");
    AppendMenuW(menu, MF_STRING, 102, L"&Bravo\tCtrl+B");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING | MF_GRAYED, 103, L"&Charlie");
    AppendMenuW(menu, MF_STRING, 104, L"&Delta");
    AppendMenuW(menu, MF_STRING, 106, L"&Echo");
    AppendMenuW(menu, MF_STRING, 107, L"&Everest");
    return menu;
}

// Each test queues steps with display_.then and then lets RunScript play them. The first step
// opens the menu, the later ones send input or look at the screen while the menu's own loop runs,
// and the last one normally closes it. The outcome is read from tracked_ after RunScript returns.
class PopupMenus : public MenuHostTest {
protected:
    void SetUp() override {
        StartMenuHost(0, 400, 300);
        menu_ = make_test_menu();
    }
    // A popup menu that is attached to no window is not freed along with one, so it is destroyed
    // here, after the base class has finished with the host.
    void TearDown() override {
        MenuHostTest::TearDown();
        DestroyMenu(menu_);
    }

    // Opens the test menu at (x, y), from the host's own message handling.
    void open(int x, int y, UINT flags = TPM_RETURNCMD) {
        // The step runs after open() has returned, so the coordinates and flags are captured by
        // value; references to the parameters would dangle.
        display_.then([=, this](HeadlessDisplay&) { Track(menu_, flags, x, y); });
    }
    // The rectangle is in screen coordinates, the same ones the pointer calls take. Tests call
    // this inside a step, while the menu is up. A failed lookup is recorded as a test failure and
    // yields an empty rectangle at (0, 0), so the caller carries on.
    RECT item(int index) {
        RECT r{};
        EXPECT_TRUE(GetMenuItemRect(host_, menu_, static_cast<UINT>(index), &r)) << "item " << index;
        return r;
    }
    POINT centre(int index) {
        const RECT r = item(index);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Whether the item shows the highlight colour at its top-left inside corner.
    bool highlighted(int index) {
        const RECT r = item(index);
        return MenuPixel(POINT{r.left + 1, r.top + 1}) == SysPixel(COLOR_HIGHLIGHT);
    }

    HMENU menu_ = nullptr;
};

// One key press. The defaults let a plain key be written as {VK_DOWN}: no Alt, and no character
// (text 0).
struct Press {
    unsigned vk;
    bool alt = false;
    char32_t text = 0;
};

// A key sequence and the command id it must end in; chosen is 0 where the menu closes without a
// choice.
struct KeyCase {
    const char* name;
    std::vector<Press> keys;
    UINT_PTR chosen;
};

// Virtual-key codes of letters equal their upper-case ASCII codes, so 'b' gives vk 'B' (0x42)
// while the text stays U'b'. This holds only for c in a to z.
Press letter(char c, bool alt = false) { return Press{static_cast<unsigned>(c - 'a' + 'A'), alt, static_cast<char32_t>(c)}; }

class PopupMenuKeys : public PopupMenus, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PopupMenuKeys, ChoosesWhatTheKeysLeadTo) {
    open(100, 80);
    // All keys of the case are sent from one step. The lambda needs no capture because GetParam()
    // is static.
    display_.then([](HeadlessDisplay& d) {
        for (const Press& p : GetParam().keys) d.key(p.vk, Modifiers{false, false, p.alt}, p.text);
    });
    RunScript();
    // This must be an ASSERT: dereferencing the empty optional on the next line would be
    // undefined.
    ASSERT_TRUE(tracked_.has_value()) << "the menu loop did not end";
    EXPECT_EQ(static_cast<UINT_PTR>(*tracked_), GetParam().chosen);
    EXPECT_EQ(MenuWindow(), nullptr) << "the menu is still on the screen";
}

// Arrow keys pass over the separator but do stop on the greyed item. Home and four Downs therefore
// go Alpha, Bravo, Charlie, Delta, Echo and give 106, while three Downs from nothing end on
// Charlie, where Enter gives 0. An access key that is unique chooses at once, but a shared one
// only moves the highlight: e, e, e goes Echo, Everest, Echo, and Enter then gives 106.
INSTANTIATE_TEST_SUITE_P(
    Keys, PopupMenuKeys,
    ::testing::Values(KeyCase{"DownSelectsTheFirst", {{VK_DOWN}, {VK_RETURN}}, 101},
                      KeyCase{"DownTwice", {{VK_DOWN}, {VK_DOWN}, {VK_RETURN}}, 102},
                      KeyCase{"DownOverTheSeparatorOntoAGreyedItemEnterClosesEmpty",
                              {{VK_DOWN}, {VK_DOWN}, {VK_DOWN}, {VK_RETURN}}, 0},
                      KeyCase{"UpSelectsTheLast", {{VK_UP}, {VK_RETURN}}, 107},
                      KeyCase{"UpWrapsFromTheFirst", {{VK_DOWN}, {VK_UP}, {VK_RETURN}}, 107},
                      KeyCase{"DownWrapsFromTheLast", {{VK_END}, {VK_DOWN}, {VK_RETURN}}, 101},
                      KeyCase{"End", {{VK_END}, {VK_RETURN}}, 107},
                      KeyCase{"HomeThenDownSkipsTheSeparator",
                              {{VK_HOME}, {VK_DOWN}, {VK_DOWN}, {VK_DOWN}, {VK_DOWN}, {VK_RETURN}}, 106},
                      KeyCase{"AccessKey", {letter('b')}, 102},
                      KeyCase{"AccessKeyWithAlt", {letter('d', true)}, 104},
                      KeyCase{"AccessKeyOfAGreyedItemOnlyHighlightsIt", {letter('c'), {VK_DOWN}, {VK_RETURN}}, 104},
                      KeyCase{"SharedAccessKeyHighlightsTheFirst", {letter('e'), {VK_RETURN}}, 106},
                      KeyCase{"SharedAccessKeyAgainTheNext", {letter('e'), letter('e'), {VK_RETURN}}, 107},
                      KeyCase{"SharedAccessKeyGoesRound", {letter('e'), letter('e'), letter('e'), {VK_RETURN}}, 106},
                      KeyCase{"UnknownLetterChangesNothing", {letter('z'), {VK_DOWN}, {VK_RETURN}}, 101},
                      KeyCase{"EnterOnNothingCloses", {{VK_RETURN}}, 0},
                      KeyCase{"Escape", {{VK_DOWN}, {VK_ESCAPE}}, 0},
                      KeyCase{"AltLeavesTheMenu", {{VK_DOWN}, {VK_MENU, true}}, 0}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(PopupMenus, HoverHighlightsAndAClickChooses) {
    open(100, 80);
    // Each flag starts at the opposite of what is expected, so a step that never ran makes the
    // test fail.
    bool alpha_lit = true;
    bool bravo_lit = false;
    bool nothing_lit_outside = false;
    display_.then([&](HeadlessDisplay& d) {
        const POINT p = centre(kBravo);
        d.move_pointer(p.x, p.y);
    });
    // The highlight is read one step after the pointer moved, which gives the menu loop a turn to
    // handle the move first.
    display_.then([&](HeadlessDisplay& d) {
        alpha_lit = highlighted(kAlpha);
        bravo_lit = highlighted(kBravo);
        // Near the bottom-right corner of the 400 x 300 host and clear of the menu.
        d.move_pointer(390, 290);
    });
    display_.then([&](HeadlessDisplay& d) {
        nothing_lit_outside = !highlighted(kAlpha) && !highlighted(kBravo);
        const POINT p = centre(kBravo);
        d.move_pointer(p.x, p.y);
        d.click(p.x, p.y);
    });
    RunScript();
    EXPECT_FALSE(alpha_lit);
    EXPECT_TRUE(bravo_lit);
    EXPECT_TRUE(nothing_lit_outside) << "the highlight stayed with the pointer outside the menu";
    ASSERT_TRUE(tracked_.has_value());
    EXPECT_EQ(*tracked_, 102);
}

TEST_F(PopupMenus, ClicksOnASeparatorOrAGreyedItemChooseNothingAndKeepTheMenuOpen) {
    open(100, 80);
    std::vector<bool> open_after;
    for (int index : {kSeparator, kCharlie}) {
        // The index is captured by value because the loop variable is gone when the step runs;
        // open_after outlives RunScript and can be captured by reference.
        display_.then([&, index](HeadlessDisplay& d) {
            const POINT p = centre(index);
            d.click(p.x, p.y);
        });
        display_.then([&](HeadlessDisplay&) { open_after.push_back(MenuWindow() != nullptr); });
    }
    // Neither click ends the menu, so Escape has to, and the result is then 0.
    display_.then([](HeadlessDisplay& d) { d.key(VK_ESCAPE); });
    RunScript();
    EXPECT_EQ(open_after, (std::vector<bool>{true, true}));
    ASSERT_TRUE(tracked_.has_value());
    EXPECT_EQ(*tracked_, 0);
}

TEST_F(PopupMenus, PressElsewhereClosesTheMenuAndGoesNoFurther) {
    open(100, 80);
    // The point lies over the host but off the menu, so a press that was passed on would show up
    // in host_presses_.
    display_.then([](HeadlessDisplay& d) { d.click(350, 250); });
    RunScript();
    ASSERT_TRUE(tracked_.has_value());
    EXPECT_EQ(*tracked_, 0);
    EXPECT_EQ(host_presses_, 0) << "the press that closed the menu reached the window under it";
}

// The button goes down on Alpha (101), is dragged and comes up on Delta (104). The result shows
// that the release decides, not the press.
TEST_F(PopupMenus, PressOnOneItemAndReleaseOnAnotherChoosesTheOther) {
    open(100, 80);
    display_.then([&](HeadlessDisplay& d) {
        const POINT p = centre(kAlpha);
        d.press(p.x, p.y);
    });
    display_.then([&](HeadlessDisplay& d) {
        const POINT p = centre(kDelta);
        d.move_pointer(p.x, p.y);
    });
    display_.then([&](HeadlessDisplay& d) {
        const POINT p = centre(kDelta);
        d.release(p.x, p.y);
    });
    RunScript();
    ASSERT_TRUE(tracked_.has_value());
    EXPECT_EQ(*tracked_, 104);
}

TEST_F(PopupMenus, RightButtonChoosesOnlyWhenAskedFor) {
    for (UINT flags : {UINT{TPM_RETURNCMD}, UINT{TPM_RETURNCMD | TPM_RIGHTBUTTON}}) {
        // The fixture is used for two rounds; without the reset, a result left from the first
        // could stand in for a missing one in the second.
        tracked_.reset();
        open(100, 80, flags);
        display_.then([&](HeadlessDisplay& d) {
            const POINT p = centre(kBravo);
            d.press(p.x, p.y, MouseButton::Right);
            d.release(p.x, p.y, MouseButton::Right);
        });
        // Without TPM_RIGHTBUTTON the right click is ignored and this Escape ends the menu with 0.
        // With the flag the click has already chosen Bravo, so the result stays 102.
        display_.then([](HeadlessDisplay& d) { d.key(VK_ESCAPE); });
        RunScript();
        ASSERT_TRUE(tracked_.has_value());
        EXPECT_EQ(*tracked_, (flags & TPM_RIGHTBUTTON) ? 102 : 0) << flags;
    }
}

// Without TPM_RETURNCMD the command is posted to the owner, and arrives once
// the menu has gone and what it covered has been shown again.
TEST_F(PopupMenus, CommandArrivesAfterTheMenuHasGone) {
    int presents_at_open = -1;
    open(100, 80, 0);
    display_.then([&](HeadlessDisplay& d) {
        // Taken while the menu is up, as the baseline for the present that must follow its
        // closing.
        presents_at_open = HostRecord().presents;
        d.key('D', {}, U'd');
    });
    RunScript();
    ASSERT_EQ(commands_.size(), 1u);
    EXPECT_EQ(commands_[0].message, static_cast<UINT>(WM_COMMAND));
    EXPECT_EQ(commands_[0].id, 104u);
    EXPECT_EQ(commands_[0].menus_on_screen, 0) << "the command came while the menu was still there";
    EXPECT_GT(commands_[0].host_presents, presents_at_open) << "what the menu covered was not shown again";
    ASSERT_TRUE(tracked_.has_value());
    // Without TPM_RETURNCMD the return value only reports success; the id 104 travels in the
    // WM_COMMAND instead.
    EXPECT_EQ(*tracked_, TRUE);
}

TEST_F(PopupMenus, MenuIsAnOverrideRedirectPopupAboveTheOwnerThatTakesNoActivation) {
    open(100, 80);
    // An ASSERT inside a lambda leaves only the lambda, so this flag is set at the step's end and
    // shows that every check before it was reached.
    bool checked = false;
    display_.then([&](HeadlessDisplay& d) {
        HWND menu = MenuWindow();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(GetActiveWindow(), host_);
        EXPECT_TRUE(GetWindowLongPtrW(menu, GWL_EXSTYLE) & WS_EX_TOPMOST);
        // The list of top-level windows runs from bottom to top, so the last entry is the one in
        // front.
        EXPECT_EQ(ui::top_level_windows().back(), menu) << "the menu is not the topmost window";
        const auto* record = MenuRecord();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->kind, display::WindowKind::Popup);
        EXPECT_TRUE(record->visible);
        // A click on it leaves the owner active.
        const POINT p = centre(kSeparator);
        d.click(p.x, p.y);
        checked = true;
    });
    // The separator was clicked because that keeps the menu open, so activation can be checked
    // again here before Escape closes it.
    display_.then([&](HeadlessDisplay& d) {
        EXPECT_EQ(GetActiveWindow(), host_);
        d.key(VK_ESCAPE);
    });
    RunScript();
    EXPECT_TRUE(checked);
}

TEST_F(PopupMenus, PaintingAndTimersGoOnWhileTheMenuRuns) {
    SetTimer(host_, 7, 100, nullptr);
    open(100, 80);
    int timers_at_open = 0;
    int paints_at_open = 0;
    display_.then([&](HeadlessDisplay& d) {
        // The host may have painted or ticked before the menu opened, so only the growth from
        // these counts is tested.
        timers_at_open = host_timers_;
        paints_at_open = host_paints_;
        InvalidateRect(host_, nullptr, TRUE);
        d.advance(100);
    });
    // Time moves on in two separate steps so that each 100 ms tick can be delivered by itself:
    // Win32 does not pile up WM_TIMER messages for a timer that already has one waiting.
    display_.then([](HeadlessDisplay& d) { d.advance(100); });
    int timers_while_open = 0;
    int paints_while_open = 0;
    display_.then([&](HeadlessDisplay& d) {
        timers_while_open = host_timers_;
        paints_while_open = host_paints_;
        // Checked before Escape, since the counts prove something only if the menu was still
        // running when they were taken.
        EXPECT_NE(MenuWindow(), nullptr);
        d.key(VK_ESCAPE);
    });
    RunScript();
    KillTimer(host_, 7);
    EXPECT_GE(timers_while_open - timers_at_open, 2);
    EXPECT_GE(paints_while_open - paints_at_open, 1);
}

// Where it opens: at the point, on the monitor that holds the point, turned
// to the other side of the point where it would leave the monitor.
TEST_F(PopupMenus, StaysOnTheMonitorOfThePoint) {
    // Two monitors side by side: the first spans x 0 to 1920 with a work area 40 pixels shorter
    // than the screen, the second x 1920 to 3200. Points just either side of x = 1920 must keep
    // their menus on different monitors.
    display_.change_monitors({display::Monitor{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}},
                              display::Monitor{{1920, 0, 1280, 1024}, {1920, 0, 1280, 1024}}});
    struct Case {
        POINT at;
        UINT flags;
    };
    std::vector<RECT> placed;
    std::vector<POINT> points;
    // All six menus are queued before RunScript, each closed by its own Escape before the next one
    // opens, so placed fills in case order.
    for (const Case c : {Case{{100, 80}, 0u}, Case{{1915, 1075}, 0u}, Case{{1925, 5}, 0u}, Case{{3195, 500}, 0u},
                         Case{{500, 500}, TPM_RIGHTALIGN | TPM_BOTTOMALIGN}, Case{{5, 5}, TPM_RIGHTALIGN}}) {
        open(c.at.x, c.at.y, TPM_RETURNCMD | c.flags);
        display_.then([&](HeadlessDisplay& d) {
            RECT r{};
            GetWindowRect(MenuWindow(), &r);
            placed.push_back(r);
            d.key(VK_ESCAPE);
        });
        points.push_back(c.at);
    }
    RunScript();
    // Guards the indexing below, which reaches placed[5].
    ASSERT_EQ(placed.size(), 6u);
    // The first menu has room on every side, so its size serves as the reference; the others must
    // be moved, never shrunk.
    const int w = placed[0].right - placed[0].left;
    const int h = placed[0].bottom - placed[0].top;
    auto expect_at = [&](std::size_t i, int x, int y) {
        EXPECT_EQ(placed[i].left, x) << "case " << i;
        EXPECT_EQ(placed[i].top, y) << "case " << i;
        EXPECT_EQ(placed[i].right - placed[i].left, w) << "case " << i;
        EXPECT_EQ(placed[i].bottom - placed[i].top, h) << "case " << i;
    };
    expect_at(0, 100, 80);
    // Past the right and bottom edges it opens up and to the left of the point,
    // on the monitor's whole rectangle (not only its work area).
    expect_at(1, 1915 - w, 1075 - h);
    expect_at(2, 1925, 5);
    // Only 5 pixels remain to the right of x = 3195, so the menu flips to the left of the point;
    // there is room below, so its top stays at 500.
    expect_at(3, 3195 - w, 500);
    expect_at(4, 500 - w, 500 - h);
    // Aligned to its right edge at the screen's left it is pushed back in.
    expect_at(5, 0, 5);
}

// The classic look: a raised frame, menu colours, an etched separator,
// greyed text embossed, accelerators right-aligned, the access key underlined.
TEST_F(PopupMenus, DrawnInTheClassicStyle) {
    // Items 0 and 1 differ only in the ampersand, so any pixel difference between them comes from
    // the access key. Items 0 and 4 allow a label alone to be compared with one that has an
    // accelerator.
    HMENU plain = CreatePopupMenu();
    AppendMenuW(plain, MF_STRING, 101, L"Alpha");
    AppendMenuW(plain, MF_STRING, 102, L"&Alpha");
    AppendMenuW(plain, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(plain, MF_STRING | MF_GRAYED, 103, L"Greyed");
    AppendMenuW(plain, MF_STRING, 104, L"Keyed\tCtrl+K");
    display_.then([=, this](HeadlessDisplay&) { Track(plain, TPM_RETURNCMD, 50, 40); });
    bool checked = false;
    display_.then([&](HeadlessDisplay& d) {
        HWND menu = MenuWindow();
        ASSERT_NE(menu, nullptr);
        RECT outer{};
        GetWindowRect(menu, &outer);
        const int w = outer.right - outer.left;
        const int h = outer.bottom - outer.top;
        auto at = [&](int x, int y) { return MenuPixel(POINT{outer.left + x, outer.top + y}); };
        // Converts from screen to menu-window coordinates, which is what at() takes.
        auto rect_of = [&](int index) {
            RECT r{};
            EXPECT_TRUE(GetMenuItemRect(host_, plain, static_cast<UINT>(index), &r));
            return RECT{r.left - outer.left, r.top - outer.top, r.right - outer.left, r.bottom - outer.top};
        };
        // The raised edge: light outside, white inside, dark at the bottom and right.
        EXPECT_EQ(at(0, 0), SysPixel(COLOR_3DLIGHT));
        EXPECT_EQ(at(1, 1), SysPixel(COLOR_3DHIGHLIGHT));
        EXPECT_EQ(at(w - 1, h - 1), SysPixel(COLOR_3DDKSHADOW));
        EXPECT_EQ(at(w - 2, h - 2), SysPixel(COLOR_3DSHADOW));
        EXPECT_EQ(at(2, 2), SysPixel(COLOR_MENU));
        // The separator: a shadow line over a highlight line in its middle.
        const RECT sep = rect_of(2);
        // For a separator 9 pixels high this is row 3 (9 / 2 - 1), which puts the highlight line
        // on row 4.
        const int mid = sep.top + (sep.bottom - sep.top) / 2 - 1;
        const int sx = (sep.left + sep.right) / 2;
        EXPECT_EQ(at(sx, mid), SysPixel(COLOR_3DSHADOW));
        EXPECT_EQ(at(sx, mid + 1), SysPixel(COLOR_3DHIGHLIGHT));
        EXPECT_EQ(at(sx, sep.top), SysPixel(COLOR_MENU));
        // Text is drawn smoothed over the menu colour: count its dark and its
        // white pixels, and find where it ends.
        const std::uint32_t background = SysPixel(COLOR_MENU);
        // All three colour channels must pass, so their order in the pixel does not matter; the
        // top byte is ignored.
        auto channels_all = [](std::uint32_t p, auto test) {
            return test(p & 0xFF) && test((p >> 8) & 0xFF) && test((p >> 16) & 0xFF);
        };
        auto count_in = [&](const RECT& r, auto test) {
            int n = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) n += test(at(x, y)) ? 1 : 0;
            return n;
        };
        // The limits leave slack for smoothed glyph edges: dark means each channel is below 80,
        // white means each is above 240.
        auto dark = [&](std::uint32_t p) { return channels_all(p, [](std::uint32_t c) { return c < 0x50; }); };
        auto white = [&](std::uint32_t p) { return channels_all(p, [](std::uint32_t c) { return c > 0xF0; }); };
        const RECT greyed = rect_of(3);
        EXPECT_GT(count_in(greyed, white), 5) << "greyed text is not embossed";
        EXPECT_EQ(count_in(greyed, dark), 0) << "greyed text is drawn in the text colour";
        EXPECT_GT(count_in(greyed, [&](std::uint32_t p) { return p == SysPixel(COLOR_3DSHADOW); }), 5);
        EXPECT_GT(count_in(rect_of(0), dark), 10);
        // The accelerator ends near the item's right end; the label alone ends far from it.
        auto rightmost_text = [&](const RECT& r) {
            // Stays at -1 when nothing differs from the background. That would pass the upper
            // limit checked for item 0 below, but the dark-pixel count above has already shown
            // that item 0 has text.
            int rightmost = -1;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    if (at(x, y) != background) rightmost = std::max(rightmost, x);
            return rightmost;
        };
        const RECT keyed = rect_of(4);
        EXPECT_GT(rightmost_text(keyed), keyed.right - 25);
        EXPECT_LT(rightmost_text(rect_of(0)), keyed.right - 40);
        // "&Alpha" differs from "Alpha" by one row under its first letter: the underline.
        const RECT a = rect_of(0);
        const RECT b = rect_of(1);
        std::vector<POINT> differing;
        for (int y = 0; y < a.bottom - a.top; ++y)
            for (int x = a.left; x < a.right; ++x)
                if (at(x, a.top + y) != at(x, b.top + y)) differing.push_back(POINT{x, y});
        // Has to stop the step here, because front() and back() need a non-empty vector.
        ASSERT_GE(differing.size(), 3u) << "no access key underline";
        for (const POINT& p : differing) EXPECT_EQ(p.y, differing.front().y) << "the difference is not one row";
        EXPECT_LT(differing.back().x - a.left, 40) << "the underline is not under the first letter";
        checked = true;
        d.key(VK_ESCAPE);
    });
    RunScript();
    DestroyMenu(plain);
    EXPECT_TRUE(checked);
}

// A display that shows sizes one to one only in steps (a compositor at a
// scale) gets a menu a little larger than its items need, never smaller,
// whose frame is on its real edges, whose extra pixels are the menu's
// colour and whose highlight still reaches the frame.
class SteppedPopupMenus : public PopupMenus, public ::testing::WithParamInterface<int> {};

TEST_P(SteppedPopupMenus, SizedInTheDisplaysStepAndPaintedToItsEdges) {
    const int step = GetParam();
    SIZE needed{};
    open(100, 80);
    display_.then([&](HeadlessDisplay& d) {
        RECT r{};
        GetWindowRect(MenuWindow(), &r);
        needed = SIZE{r.right - r.left, r.bottom - r.top};
        d.key(VK_ESCAPE);
    });
    display_.then([=, this](HeadlessDisplay& d) {
        d.set_size_step(step);
        Track(menu_, TPM_RETURNCMD, 100, 80);
    });
    display_.then([&](HeadlessDisplay& d) {
        const POINT p = centre(kAlpha);
        d.move_pointer(p.x, p.y);
    });
    RECT outer{};
    std::vector<std::pair<const char*, bool>> checks;
    display_.then([&](HeadlessDisplay& d) {
        GetWindowRect(MenuWindow(), &outer);
        const int w = outer.right - outer.left;
        const int h = outer.bottom - outer.top;
        auto at = [&](int x, int y) { return MenuPixel(POINT{outer.left + x, outer.top + y}); };
        const RECT alpha = item(kAlpha);
        checks = {
            {"bottom-right frame line", at(w - 1, h - 1) == SysPixel(COLOR_3DDKSHADOW)},
            {"inner bottom-right frame line", at(w - 2, h - 2) == SysPixel(COLOR_3DSHADOW)},
            {"the added bottom rows are the menu's colour", at(w / 2, h - 4) == SysPixel(COLOR_MENU)},
            // The frame is the edge's two rings and a line of the menu's colour.
            {"the highlight reaches the right frame", at(w - 4, alpha.top - outer.top + 1) == SysPixel(COLOR_HIGHLIGHT)},
            {"the item reaches the right frame", alpha.right == outer.right - 3},
        };
        const auto* record = MenuRecord();
        checks.push_back({"the native window is the menu's size",
                          record != nullptr && record->rect.width == w && record->rect.height == h});
        d.key(VK_ESCAPE);
    });
    RunScript();
    const int w = outer.right - outer.left;
    const int h = outer.bottom - outer.top;
    EXPECT_EQ(w % step, 0) << w;
    EXPECT_EQ(h % step, 0) << h;
    EXPECT_GE(w, needed.cx);
    EXPECT_LT(w, needed.cx + step);
    EXPECT_GE(h, needed.cy);
    EXPECT_LT(h, needed.cy + step);
    for (const auto& [what, held] : checks) EXPECT_TRUE(held) << what;
    EXPECT_EQ(checks.size(), 6u) << "the menu was never checked";
}

INSTANTIATE_TEST_SUITE_P(Steps, SteppedPopupMenus, ::testing::Values(2, 3, 5, 7));

// The menu's native window, while the display has one.
display::NativeWindow menu_native(const HeadlessDisplay& d) {
    for (const auto& [id, record] : d.windows())
        if (record.kind == display::WindowKind::Popup) return id;
    return 0;
}

// A display that put the menu elsewhere to keep it on the screen (a
// compositor's popup): the menu is where the display says, and a click on
// an item there chooses that item.
TEST_F(PopupMenus, MenuTheDisplayPutElsewhereTakesClicksWhereItShows) {
    open(100, 80);
    POINT offset{};
    RECT after{};
    display_.then([&](HeadlessDisplay& d) {
        RECT before{};
        GetWindowRect(MenuWindow(), &before);
        const POINT p = centre(kBravo);
        offset = POINT{p.x - before.left, p.y - before.top};
        d.place_elsewhere(menu_native(d), 220, 150);
    });
    display_.then([&](HeadlessDisplay& d) {
        GetWindowRect(MenuWindow(), &after);
        d.move_pointer(220 + offset.x, 150 + offset.y);
        d.click(220 + offset.x, 150 + offset.y);
    });
    RunScript();
    EXPECT_EQ(after.left, 220);
    EXPECT_EQ(after.top, 150);
    ASSERT_TRUE(tracked_.has_value());
    EXPECT_EQ(*tracked_, 102);
}

// The display took the menu down itself (a compositor's popup_done): the
// menu ends with no command, and nothing reaches the window beneath.
TEST_F(PopupMenus, DisplaysCloseRequestForTheMenuEndsItWithNoCommand) {
    open(100, 80);
    display_.then([](HeadlessDisplay& d) { d.request_close(menu_native(d)); });
    RunScript();
    ASSERT_TRUE(tracked_.has_value());
    EXPECT_EQ(*tracked_, 0);
    EXPECT_EQ(MenuWindow(), nullptr);
    EXPECT_EQ(MenusOnScreen(), 0);
    EXPECT_TRUE(IsWindow(host_)) << "the close request reached the menu's owner";
    EXPECT_EQ(host_presses_, 0);
}

// EndMenu, called from any handler while the menu runs, closes it with no command.
TEST_F(PopupMenus, EndMenuClosesTheMenuWithNoCommand) {
    open(100, 80);
    BOOL ended = FALSE;
    display_.then([&](HeadlessDisplay& d) {
        // A key is sent first, yet EndMenu must still give 0 and not the id of an item.
        d.key(VK_DOWN);
        ended = EndMenu();
    });
    RunScript();
    EXPECT_TRUE(ended);
    ASSERT_TRUE(tracked_.has_value());
    EXPECT_EQ(*tracked_, 0);
    EXPECT_EQ(MenuWindow(), nullptr);
    EXPECT_FALSE(EndMenu()) << "no menu runs any more";
}

TEST_F(PopupMenus, OneMenuAtATimeAndNoMenuForAnEmptyOrUnknownOne) {
    HMENU empty = CreatePopupMenu();
    // Neither TRUE nor FALSE, so a step that did not run cannot pass for a refusal.
    BOOL nested = -1;
    open(100, 80);
    display_.then([&](HeadlessDisplay& d) {
        // A second menu is refused at once while the first keeps running, which is why Escape is
        // still needed to end that one.
        nested = TrackPopupMenuEx(menu_, TPM_RETURNCMD, 10, 10, host_, nullptr);
        d.key(VK_ESCAPE);
    });
    RunScript();
    EXPECT_EQ(nested, FALSE);
    // These calls run outside any script step: an empty menu, an unknown handle and a missing
    // owner must each be refused immediately, without entering a menu loop that would wait for
    // input.
    EXPECT_EQ(TrackPopupMenuEx(empty, 0, 10, 10, host_, nullptr), FALSE);
    EXPECT_EQ(TrackPopupMenuEx(reinterpret_cast<HMENU>(0x12345), 0, 10, 10, host_, nullptr), FALSE);
    EXPECT_EQ(TrackPopupMenuEx(menu_, 0, 10, 10, nullptr, nullptr), FALSE);
    DestroyMenu(empty);
}

}  // namespace
}  // namespace velmora::testing
