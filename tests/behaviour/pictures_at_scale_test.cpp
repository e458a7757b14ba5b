// The program's pictures at the monitor's scale: the panel's picture grows
// with it and is drawn from the icon group's image chosen for its size, and
// the window manager is offered the window's icon at the sizes it may want.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>

#include "embedded_resources.h"
#include "program_harness.h"
#include "resource.h"
#include "ui/resources/icon_sizing.h"

namespace velmora::testing {
namespace {

// These are the standard Windows resource type numbers for a single icon image and for an icon
// group. A group holds no pixels, only entries that name the images by id, so a lookup needs both
// types.
constexpr std::uint16_t kTypeIcon = 3;
constexpr std::uint16_t kTypeGroupIcon = 14;

// Rounds to the nearest whole pixel, halves away from zero: 32 at 1.25 gives 40, 48 at 1.5 gives
// 72.
int side_at(int side, double scale) { return static_cast<int>(std::lround(side * scale)); }

// What the group's chosen image, brought to the size, looks like.
std::optional<gdi::IconBitmap> expected_icon(std::uint16_t group_id, int side) {
    // Goes from the group to its entries, to the chosen entry, to that entry's image, reading the
    // embedded resources directly and not the running program. Any step that fails yields nullopt,
    // which the callers assert against.
    const auto file = res::ResourceFile::parse(res::embedded_resource_image());
    if (!file) return std::nullopt;
    const auto* group = file->find(res::ResName::number(kTypeGroupIcon), res::ResName::number(group_id), {});
    if (!group) return std::nullopt;
    const auto entries = res::parse_icon_group(group->data);
    if (!entries) return std::nullopt;
    const res::IconChoice choice = res::choose_icon_image(*entries, side, side);
    // A negative entry means no image was chosen. It has to be ruled out before the cast to size_t
    // below, which would turn it into a huge index.
    if (choice.entry < 0) return std::nullopt;
    const auto* image = file->find(res::ResName::number(kTypeIcon),
                                   res::ResName::number((*entries)[static_cast<std::size_t>(choice.entry)].icon_id), {});
    if (!image) return std::nullopt;
    const auto decoded = res::decode_icon_image(image->data);
    if (!decoded) return std::nullopt;
    // The chosen image may have another size than the one asked for, so it is scaled here: for a
    // side of 40 the 48 pixel image is brought down to 40.
    return res::fit_icon(*decoded, side, side);
}

// The shift selects the channel: 16 is red, 8 green, 0 blue.
int channel(std::uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

// Opaque pixels of the picture are on the screen exactly; transparent ones
// show one background colour; the partly transparent ones lie between the
// two, channel by channel.
void expect_picture_at(const gdi::Surface& shown, POINT origin, const gdi::IconBitmap& icon) {
    // The background colour is not known beforehand; the first fully transparent pixel supplies
    // it. That is why there are two passes: a partly transparent pixel can come before any
    // transparent one in row order.
    std::optional<std::uint32_t> background;
    int wrong = 0;
    std::ostringstream first_wrong;
    const auto fault = [&](int x, int y, std::uint32_t got, const char* what) {
        // Every wrong pixel is counted, but only the first five are described, which keeps the
        // failure message readable.
        if (wrong++ < 5) first_wrong << " (" << x << "," << y << ") 0x" << std::hex << got << std::dec << " " << what << ";";
    };
    for (int y = 0; y < icon.height; ++y) {
        for (int x = 0; x < icon.width; ++x) {
            const std::uint32_t want = icon.argb[static_cast<std::size_t>(y) * icon.width + x];
            const std::uint32_t got = shown.at(origin.x + x, origin.y + y);
            const unsigned alpha = want >> 24;
            if (alpha == 0xFF) {
                // The wanted pixel carries alpha in its top byte and the shown one is compared
                // without it, so the alpha is masked off.
                if (got != (want & 0xFFFFFF)) fault(x, y, got, "is not the picture's opaque pixel");
            } else if (alpha == 0) {
                if (!background) background = got;
                if (got != *background) fault(x, y, got, "is not the background");
            }
        }
    }
    // The second pass dereferences the background, so it must not run without one. The assertion
    // returns from this helper only, not from the calling test.
    ASSERT_TRUE(background.has_value()) << "the picture has transparent corners to show the background by";
    for (int y = 0; y < icon.height; ++y) {
        for (int x = 0; x < icon.width; ++x) {
            const std::uint32_t want = icon.argb[static_cast<std::size_t>(y) * icon.width + x];
            const unsigned alpha = want >> 24;
            if (alpha == 0 || alpha == 0xFF) continue;
            const std::uint32_t got = shown.at(origin.x + x, origin.y + y);
            for (int shift : {16, 8, 0}) {
                // One step of slack on either side allows for rounding in the blend: a picture
                // channel of 200 over a background of 240 accepts 199 to 241.
                const int low = std::min(channel(want, shift), channel(*background, shift)) - 1;
                const int high = std::max(channel(want, shift), channel(*background, shift)) + 1;
                if (channel(got, shift) < low || channel(got, shift) > high) {
                    fault(x, y, got, "is not between the picture and the background");
                    // Leaving the channel loop counts a pixel once even if several of its channels
                    // are off.
                    break;
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "pixels unlike the picture:" << first_wrong.str();
}

class PanelPictureAtScale : public ::testing::TestWithParam<double> {};

TEST_P(PanelPictureAtScale, IsThirtyTwoTimesTheScaleAndDrawnFromTheChosenImage) {
    const double scale = GetParam();
    const int side = side_at(32, scale);
    const auto expected = expected_icon(IDI_PANEL_ICON, side);
    ASSERT_TRUE(expected.has_value());
    ASSERT_EQ(expected->width, side);

    ProgramRun program;
    program.display.set_scale(scale);
    // A failed ASSERT inside the step returns from the lambda only, and a step that never runs
    // reports nothing. This flag, set after the comparison, proves that it was reached.
    bool checked = false;
    program.then([&](auto& d) {
        HWND dlg = main_window();
        HWND picture = GetDlgItem(dlg, IDC_PANEL_ICON);
        ASSERT_NE(picture, nullptr);
        RECT client{};
        GetClientRect(picture, &client);
        EXPECT_EQ(client.right, side);
        EXPECT_EQ(client.bottom, side);
        POINT origin{0, 0};
        // Going through screen coordinates turns the control's client corner into the dialog's
        // client pixels, by which the shown picture is indexed.
        ClientToScreen(picture, &origin);
        ScreenToClient(dlg, &origin);
        // With exactly one native window, begin() below can only be the dialog's.
        ASSERT_EQ(d.windows().size(), 1u);
        expect_picture_at(d.windows().begin()->second.shown, origin, *expected);
        checked = true;
        press_escape(d);
    });
    program.run();
    EXPECT_TRUE(checked);
}

// 1.25 asks for 40 pixels, which no image has: the 48 one is scaled down.
INSTANTIATE_TEST_SUITE_P(Scales, PanelPictureAtScale, ::testing::Values(1.0, 1.25, 1.5, 2.0));

TEST(WindowIconAtScale, OffersSixteenThirtyTwoAndFortyEightScaledAndTheGroupsOwnSizesUpTo128) {
    struct Case {
        double scale;
        std::vector<int> sides;
    };
    // Each list merges the group's own sizes 16, 24, 32, 48, 64 and 128 with 16, 32 and 48 times
    // the scale. At 1.5 those are 24, 48 and 72, so only 72 is new; at 2.0 they are 32, 64 and 96,
    // so only 96 is.
    const Case cases[] = {
        {1.0, {16, 24, 32, 48, 64, 128}},
        {1.5, {16, 24, 32, 48, 64, 72, 128}},
        {2.0, {16, 24, 32, 48, 64, 96, 128}},
        // Beyond 128 pixels only what the scale asks for, made from the 256 image.
        {3.0, {16, 24, 32, 48, 64, 96, 128, 144}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "scale " << c.scale);
        ProgramRun program;
        program.display.set_scale(c.scale);
        program.then([&](auto& d) {
            ASSERT_EQ(d.windows().size(), 1u);
            const std::vector<display::IconImage>& offered = d.windows().begin()->second.icon;
            std::vector<int> sides;
            for (const display::IconImage& image : offered) {
                EXPECT_EQ(image.width, image.height);
                sides.push_back(image.width);
            }
            // Comparing whole vectors also checks the order, smallest first, and that a size
            // wanted for both reasons is offered once.
            EXPECT_EQ(sides, c.sides);
            // The one at 48 times the scale is the group's chosen image at that size.
            const int large = side_at(48, c.scale);
            const auto expected = expected_icon(IDR_MAINFRAME, large);
            ASSERT_TRUE(expected.has_value());
            for (const display::IconImage& image : offered) {
                // No match here would go unnoticed, but the comparison of sides above already
                // requires this size: 48, 72, 96 and 144 each stand in their scale's list.
                if (image.width == large) {
                    EXPECT_EQ(image.argb, expected->argb);
                }
            }
            press_escape(d);
        });
        program.run();
    }
}

}  // namespace
}  // namespace velmora::testing
