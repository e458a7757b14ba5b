// Opening the display: what a user is told when it cannot be had, and the
// pixel formats it accepts, written exactly.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "x11/x11_display_fixture.h"

namespace velmora::testing {
namespace {

using display::x11::OpenOptions;
using display::x11::X11Display;

// Takes the first number from 90 to 199 with no socket file where local X servers listen: with X90
// and X91 present it gives ":92". It looks without reserving the number.
std::string unused_display_name() {
    for (int number = 90; number < 200; ++number)
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) return ":" + std::to_string(number);
    return ":199";
}

// A newline anywhere fails, even one at the end of the text.
void expect_one_line(const std::string& text) {
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find('\n'), std::string::npos) << text;
}

TEST(X11Open, NoServerSaysSoInOneLine) {
    const std::string name = unused_display_name();
    OpenOptions options;
    options.display_name = name.c_str();
    std::string error;
    EXPECT_EQ(X11Display::open(options, error), nullptr);
    expect_one_line(error);
    EXPECT_NE(error.find("no X server is running at " + name), std::string::npos) << error;
}

TEST(X11Open, UnsetDisplayIsNamed) {
    // The value is copied into a string before unsetenv, which may invalidate the pointer getenv
    // returned.
    const std::string saved = std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "";
    unsetenv("DISPLAY");
    std::string error;
    EXPECT_EQ(X11Display::open({}, error), nullptr);
    // Restored before the checks, so that a failing one cannot leave the variable unset for later
    // tests in this process.
    if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
    expect_one_line(error);
    EXPECT_NE(error.find("DISPLAY is not set"), std::string::npos) << error;
}

// A host name that does not resolve is said to be one: the connection's own
// failure cannot tell it from a server that refused. (".invalid" never
// resolves; a machine without a name server says it cannot look it up.)
TEST(X11Open, UnknownHostIsNamed) {
    OpenOptions options;
    options.display_name = "nosuchhost.invalid:0";
    std::string error;
    EXPECT_EQ(X11Display::open(options, error), nullptr);
    expect_one_line(error);
    EXPECT_NE(error.find("cannot open display nosuchhost.invalid:0: the host name nosuchhost.invalid "),
              std::string::npos)
        << error;
    EXPECT_EQ(error.find("refused"), std::string::npos) << error;
}

TEST(X11Open, MissingScreenIsNamed) {
    std::string error;
    auto server = TestServer::xvfb("320x200x24", {}, error);
    ASSERT_NE(server, nullptr) << error;
    // The suffix picks screen 5 of a server started with screen 0 alone: the connection itself can
    // succeed, and the error must be about the screen.
    const std::string name = server->name() + ".5";
    OpenOptions options;
    options.display_name = name.c_str();
    EXPECT_EQ(X11Display::open(options, error), nullptr);
    expect_one_line(error);
    EXPECT_NE(error.find("has no screen 5"), std::string::npos) << error;
}

TEST(X11Open, ScreenWithoutTrueColourIsRefusedInOneLine) {
    std::string error;
    // At depth 8 the server runs, as the assertion below confirms, so the refusal comes from its
    // visuals and not from a failed connection.
    auto server = TestServer::xvfb("320x200x8", {}, error);
    ASSERT_NE(server, nullptr) << error;
    EXPECT_EQ(X11Display::open({}, error), nullptr);
    expect_one_line(error);
    EXPECT_NE(error.find("no TrueColor visual"), std::string::npos) << error;
}

TEST(X11Open, ServerGoneWhileRunningEndsWithAReason) {
    std::string error;
    auto server = TestServer::xvfb("320x200x24", {}, error);
    ASSERT_NE(server, nullptr) << error;
    auto display = X11Display::open({}, error);
    ASSERT_NE(display, nullptr) << error;
    const auto window = display->create_window({0, 0, 50, 50});
    display->set_visible(window, true);
    server->kill_now();
    std::vector<display::Event> seen;
    // The loss must arrive as an ordinary Quit event through the event queue; the reason is then
    // read from fatal_error().
    const auto quit = wait_for(*display, [](const display::Event& e) { return e.kind == display::EventKind::Quit; },
                               seen);
    ASSERT_TRUE(quit.has_value()) << describe(seen);
    EXPECT_NE(display->fatal_error().find("lost"), std::string::npos) << display->fatal_error();
    // Calls after the loss do nothing harmful.
    display->present(window, pattern_surface(50, 50));
    std::string ignored;
    EXPECT_FALSE(display->make_window({{0, 0, 10, 10}}, ignored).has_value());
    display->destroy_window(window);
}

// Each depth the display accepts, with hand-written pixel values of colours
// that exist in it: the picture read back must hold exactly those.
struct DepthCase {
    const char* screen;
    std::uint32_t rgb;
    // The pixel as the server holds it, compared after the bits above the depth are masked off.
    std::uint32_t raw;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DepthCase; a failing case then prints its screen and colour instead of raw bytes.
void PrintTo(const DepthCase& c, std::ostream* out) { *out << c.screen << " rgb " << std::hex << c.rgb; }

// Each case starts a server of its own, because the depth is fixed when the server starts.
class X11Depths : public ::testing::TestWithParam<DepthCase> {};

TEST_P(X11Depths, ColoursThatExistArriveExactly) {
    const DepthCase& c = GetParam();
    std::string error;
    auto server = TestServer::xvfb(c.screen, {}, error);
    ASSERT_NE(server, nullptr) << error;
    auto display = X11Display::open({}, error);
    ASSERT_NE(display, nullptr) << error;
    pixels::Surface surface;
    surface.resize(8, 4);
    std::fill(surface.pixels.begin(), surface.pixels.end(), c.rgb);
    const auto window = display->create_window({0, 0, 8, 4});
    display->set_visible(window, true);
    display->present(window, surface);
    // The picture is sent on the display's connection and read back on the server's: without this
    // round trip the read could overtake it.
    settle(*display);
    const auto pixels = server->read_raw(window, 8, 4);
    // 8 times 4 pixels. It has to stop the test here, since the loop below would pass over an
    // empty result without comparing anything.
    ASSERT_EQ(pixels.size(), 32u);
    // Depth 16 keeps the low 16 bits. Both other depths keep 30, so at depth 24 bits 24 to 29 must
    // also be zero.
    const std::uint32_t depth_mask = std::string(c.screen).ends_with("x16") ? 0xFFFF : 0x3FFFFFFF;
    for (std::uint32_t p : pixels) ASSERT_EQ(p & depth_mask, c.raw) << std::hex << "rgb " << c.rgb << " got " << p;
}

// Depth 16 packs 5, 6 and 5 bits: 0x84828C gives 132 / 8 = 16, 130 / 4 = 32 and 140 / 8 = 17.
// Depth 30 has 10 bits a channel, the top two bits repeated at the bottom: 0x80 becomes 0x200 + 2
// = 0x202, and multiplying by 0x100401 copies it into all three channels.
INSTANTIATE_TEST_SUITE_P(
    Depths, X11Depths,
    ::testing::Values(DepthCase{"64x64x16", 0xFFFFFF, 0xFFFF}, DepthCase{"64x64x16", 0x000000, 0x0000},
                      DepthCase{"64x64x16", 0xFF0000, 0xF800}, DepthCase{"64x64x16", 0x00FF00, 0x07E0},
                      DepthCase{"64x64x16", 0x84828C, (16u << 11) | (32u << 5) | 17u},
                      DepthCase{"64x64x30", 0xFFFFFF, 0x3FFFFFFF}, DepthCase{"64x64x30", 0x0000FF, 0x3FF},
                      DepthCase{"64x64x30", 0x00FF00, 0x3FFu << 10}, DepthCase{"64x64x30", 0x808080, 0x202u * 0x100401u},
                      DepthCase{"64x64x24", 0x806000, 0x806000}),
    [](const ::testing::TestParamInfo<DepthCase>& depth_case) {
        char name[48];
        // Dropping six characters removes "64x64x" and leaves the depth, as in
        // "depth16_rgbFF0000"; a screen size of another length would break this. Test names must
        // be unique, so no depth and colour pair may appear twice above.
        std::snprintf(name, sizeof name, "depth%s_rgb%06X", std::string(depth_case.param.screen).substr(6).c_str(),
                      depth_case.param.rgb);
        return std::string(name);
    });

}  // namespace
}  // namespace velmora::testing
