// The rule that picks the real display from WAYLAND_DISPLAY, XDG_RUNTIME_DIR
// and DISPLAY, with openers that record what they were asked and succeed or
// fail as each case says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/display_choice.h"
#include "display/headless/headless_display.h"

namespace velmora::display {
namespace {

// Which back ends connect, and what each was asked to connect to.
struct FakeBackEnds {
    // The two flags stand first because the test fills them by position, as in FakeBackEnds{true,
    // false}, and leaves the rest at their defaults. Both are bool, so swapping them would still
    // compile.
    bool wayland_connects = true;
    bool x11_connects = true;
    std::vector<std::string> asked;  // "wayland:<path>" or "x11:<name>", in order
    // Neither pointer owns its display. Each is set just before ownership goes to the caller, so
    // it is good only while the returned display lives, and it stays null when that opener was not
    // asked or refused.
    Display* wayland_display = nullptr;
    Display* x11_display = nullptr;

    // Both lambdas capture this, so the FakeBackEnds must outlive the openers and stay where it is
    // while they may be called.
    DisplayOpeners openers() {
        DisplayOpeners o;
        o.wayland = [this](const std::string& path, std::string& error) -> std::unique_ptr<Display> {
            // Noted before the outcome is known, so a refused attempt is listed too and a fallback
            // case shows both back ends in order.
            asked.push_back("wayland:" + path);
            if (!wayland_connects) {
                error = "cannot connect to " + path;
                return nullptr;
            }
            auto display = std::make_unique<HeadlessDisplay>(1000, 500);
            // The address is taken while the pointer is still held here; the return moves it out
            // as a Display.
            wayland_display = display.get();
            return display;
        };
        o.x11 = [this](const std::string& name, std::string& error) -> std::unique_ptr<Display> {
            asked.push_back("x11:" + name);
            if (!x11_connects) {
                error = "cannot open display " + name;
                return nullptr;
            }
            auto display = std::make_unique<HeadlessDisplay>(600, 400);
            x11_display = display.get();
            return display;
        };
        return o;
    }
};

enum class Chosen { Wayland, X11, None };

// The rows below fill these fields by position, so a new field in the middle shifts each value
// after it.
struct ChoiceCase {
    const char* name;
    DisplayEnvironment environment;
    DisplayOrder order;
    bool wayland_connects;
    bool x11_connects;
    Chosen chosen;
    // Compared whole, so an extra attempt fails the case as surely as a missing one; empty means
    // that no opener may be called.
    std::vector<std::string> asked;
    std::vector<std::string> error_parts;  // each in the one line when nothing is chosen
};

class DisplayChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(DisplayChoice, PicksAsTheEnvironmentSays) {
    const ChoiceCase& c = GetParam();
    FakeBackEnds back_ends{c.wayland_connects, c.x11_connects};
    std::string error;
    const auto display = choose_display(c.environment, c.order, back_ends.openers(), error);
    // Checked ahead of the switch, since a failing ASSERT_NE there leaves the test before the
    // attempts could be reported.
    EXPECT_EQ(back_ends.asked, c.asked);
    switch (c.chosen) {
        case Chosen::Wayland:
            ASSERT_NE(display, nullptr) << error;
            // Both openers build a HeadlessDisplay, so the type cannot tell which one was chosen;
            // the address can.
            EXPECT_EQ(display.get(), back_ends.wayland_display);
            break;
        case Chosen::X11:
            ASSERT_NE(display, nullptr) << error;
            EXPECT_EQ(display.get(), back_ends.x11_display);
            break;
        case Chosen::None:
            EXPECT_EQ(display, nullptr);
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
            // Each part is searched for on its own, which leaves the order and the words between
            // them free.
            for (const std::string& part : c.error_parts) EXPECT_NE(error.find(part), std::string::npos) << error;
            break;
    }
}

// The expected strings follow from these values: "/run/user/7" and "wayland-1" are joined by a
// slash, and the "x11:" prefix before ":3" gives "x11::3".
const DisplayEnvironment kBoth{"wayland-1", "/run/user/7", ":3"};

// The last argument turns each row's name into the test's name, so names must be unique and hold
// only letters, digits or underscores. Where a variable is missing or empty the flags stay true,
// which shows that the opener was passed over and not that it failed.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayChoice,
    ::testing::Values(
        ChoiceCase{"BothSetPicksWayland", kBoth, DisplayOrder::WaylandFirst, true, true, Chosen::Wayland,
                   {"wayland:/run/user/7/wayland-1"}, {}},
        ChoiceCase{"WaylandNamingNothingFallsBackToX11", kBoth, DisplayOrder::WaylandFirst, false, true, Chosen::X11,
                   {"wayland:/run/user/7/wayland-1", "x11::3"}, {}},
        ChoiceCase{"AbsoluteSocketPathIsTakenAsItIs", {"/tmp/sway/wl-0", std::nullopt, std::nullopt},
                   DisplayOrder::WaylandFirst, true, true, Chosen::Wayland, {"wayland:/tmp/sway/wl-0"}, {}},
        ChoiceCase{"RuntimeDirWithTrailingSlash", {"wl", "/run/x/", std::nullopt}, DisplayOrder::WaylandFirst, true,
                   true, Chosen::Wayland, {"wayland:/run/x/wl"}, {}},
        ChoiceCase{"NameWithoutRuntimeDirIsNoSocket", {"wayland-1", std::nullopt, ":3"}, DisplayOrder::WaylandFirst,
                   true, true, Chosen::X11, {"x11::3"}, {}},
        ChoiceCase{"UnsetWaylandPicksX11", {std::nullopt, "/run/user/7", ":3"}, DisplayOrder::WaylandFirst, true,
                   true, Chosen::X11, {"x11::3"}, {}},
        ChoiceCase{"EmptyVariablesCountAsUnset", {"", "/run/user/7", ""}, DisplayOrder::WaylandFirst, true, true,
                   Chosen::None, {}, {"WAYLAND_DISPLAY is not set", "DISPLAY is not set"}},
        ChoiceCase{"NeitherSetNamesBothReasons", {std::nullopt, std::nullopt, std::nullopt},
                   DisplayOrder::WaylandFirst, true, true, Chosen::None, {},
                   {"Wayland: WAYLAND_DISPLAY is not set", "X11: DISPLAY is not set"}},
        ChoiceCase{"BothFailingNamesBothReasons", kBoth, DisplayOrder::WaylandFirst, false, false, Chosen::None,
                   {"wayland:/run/user/7/wayland-1", "x11::3"},
                   {"Wayland: cannot connect to /run/user/7/wayland-1", "X11: cannot open display :3"}},
        ChoiceCase{"X11FirstPrefersTheXServer", kBoth, DisplayOrder::X11First, true, true, Chosen::X11, {"x11::3"},
                   {}},
        ChoiceCase{"X11FirstFallsBackToWayland", kBoth, DisplayOrder::X11First, true, false, Chosen::Wayland,
                   {"x11::3", "wayland:/run/user/7/wayland-1"}, {}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace velmora::display
