// The platform's own drawing at the scale of the monitor it is on: frames,
// captions and their close boxes, push buttons, menus and the colour dialog
// grow, their lines max(1, round(scale)) pixels wide. Each case is measured
// on the screen (hit tests, window rectangles, pixels) at its scale, and
// where text sizes a part, against the same part at scale 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "gdi/dc_target.h"
#include "ui/dialogs/colour_dialog_parts.h"
#include "ui/ui.h"
#include "ui_host_window.h"

namespace velmora::testing {
namespace {

struct ScaleCase {
    const char* name;
    double scale;
};

std::ostream& operator<<(std::ostream& out, const ScaleCase& c) { return out << c.name; }

constexpr ScaleCase kScales[] = {{"At96Dpi", 1.0}, {"At144Dpi", 1.5}, {"At192Dpi", 2.0}};

std::uint32_t sys(int index) { return gdi::pixel_from_colorref(GetSysColor(index)); }
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kCaptionBlue = 0x000080;
constexpr std::uint32_t kClientGreen = 0x00C800;
constexpr COLORREF kClientGreenRef = RGB(0, 200, 0);

// How many pixels of one colour follow each other on a top-level window's
// surface, from `from` (window coordinates) in steps of (dx, dy).
int run_of(HWND top, POINT from, int dx, int dy, std::uint32_t colour) {
    gdi::flush_pending_drawing();
    const gdi::Surface* surface = ui::top_level_surface(top);
    if (!surface) return -1;
    int n = 0;
    for (int x = from.x, y = from.y; x >= 0 && y >= 0 && x < surface->width && y < surface->height && surface->at(x, y) == colour;
         x += dx, y += dy)
        ++n;
    return n;
}

std::uint32_t pixel(HWND top, int x, int y) {
    gdi::flush_pending_drawing();
    return ui::top_level_surface(top)->at(x, y);
}

// The smallest rectangle (top-level window coordinates) around every pixel
// inside `within` of one colour (or, with `other_than`, of any other);
// empty when there is none.
enum class Matching { Colour, OtherThan };
RECT bounds_of(HWND top, const RECT& within, std::uint32_t colour, Matching matching = Matching::Colour) {
    gdi::flush_pending_drawing();
    const gdi::Surface* surface = ui::top_level_surface(top);
    RECT found{within.right, within.bottom, within.left, within.top};
    for (int y = within.top; y < within.bottom; ++y)
        for (int x = within.left; x < within.right; ++x)
            if ((surface->at(x, y) == colour) == (matching == Matching::Colour)) {
                found.left = std::min<LONG>(found.left, x);
                found.top = std::min<LONG>(found.top, y);
                found.right = std::max<LONG>(found.right, x + 1);
                found.bottom = std::max<LONG>(found.bottom, y + 1);
            }
    return found.right > found.left ? found : RECT{};
}

// A window's rectangle in its top-level window's coordinates.
RECT in_top_level(HWND hwnd, HWND top_level) {
    RECT r{};
    RECT top{};
    GetWindowRect(hwnd, &r);
    GetWindowRect(top_level, &top);
    return RECT{r.left - top.left, r.top - top.top, r.right - top.left, r.bottom - top.top};
}

class Scaled : public HostWindowTest, public ::testing::WithParamInterface<ScaleCase> {
protected:
    void SetUp() override {
        display_.set_scale(GetParam().scale);
        ui::start(display_);
        background_ = CreateSolidBrush(kClientGreenRef);
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcW;
        wc.hbrBackground = background_;
        wc.lpszClassName = L"ScaledHost";
        ASSERT_NE(RegisterClassExW(&wc), 0);
    }
    void TearDown() override {
        HostWindowTest::TearDown();
        DeleteObject(background_);
    }

    HWND Make(DWORD style, RECT r, HWND parent = nullptr, LPCWSTR cls = L"ScaledHost", LPCWSTR text = L"") {
        return CreateWindowExW(0, cls, text, style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent, nullptr,
                               nullptr, nullptr);
    }

    double scale() const { return GetParam().scale; }
    int line() const { return ui::line_width(scale()); }
    int px(int length96) const { return ui::scaled(length96, scale()); }

    HBRUSH background_ = nullptr;
};

// The client area follows the frame and caption, and what the frame adds
// comes back from AdjustWindowRectExForDpi; the close box is where hit tests
// find it, and the frame, caption and box are drawn at those sizes.
TEST_P(Scaled, CaptionFrameAndCloseBoxGrow) {
    constexpr DWORD kStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    HWND w = Make(kStyle, RECT{100, 100, 500, 400});
    ASSERT_NE(w, nullptr);
    const int frame = 3 * line();
    const int caption = px(18);

    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    EXPECT_EQ(origin.x, 100 + frame);
    EXPECT_EQ(origin.y, 100 + frame + caption);
    RECT client{};
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 400 - 2 * frame);
    EXPECT_EQ(client.bottom, 300 - 2 * frame - caption);
    RECT outer = client;
    ASSERT_TRUE(AdjustWindowRectExForDpi(&outer, kStyle, FALSE, 0, GetDpiForWindow(w)));
    EXPECT_EQ(outer.right - outer.left, 400);
    EXPECT_EQ(outer.bottom - outer.top, 300);

    RECT box{400, 300, 0, 0};  // window coordinates, grown around each hit
    for (int y = 100; y < 160; ++y)
        for (int x = 300; x < 500; ++x)
            if (SendMessageW(w, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y))) == HTCLOSE) {
                box = RECT{std::min<LONG>(box.left, x - 100), std::min<LONG>(box.top, y - 100),
                           std::max<LONG>(box.right, x + 1 - 100), std::max<LONG>(box.bottom, y + 1 - 100)};
            }
    EXPECT_EQ(box.right, 400 - frame - px(2));
    EXPECT_EQ(box.top, frame + px(2));
    EXPECT_EQ(box.right - box.left, px(16));
    EXPECT_EQ(box.bottom - box.top, px(14));

    display_.then([&](display::HeadlessDisplay&) {
        const int middle = 150;
        // Face, highlight, face on the left; face, shadow, face on the right.
        EXPECT_EQ(run_of(w, POINT{0, middle}, 1, 0, sys(COLOR_3DFACE)), line());
        EXPECT_EQ(run_of(w, POINT{line(), middle}, 1, 0, sys(COLOR_3DHIGHLIGHT)), line());
        EXPECT_EQ(run_of(w, POINT{2 * line(), middle}, 1, 0, sys(COLOR_3DFACE)), line());
        EXPECT_EQ(run_of(w, POINT{frame, middle}, 1, 0, kClientGreen), client.right);
        EXPECT_EQ(run_of(w, POINT{399, middle}, -1, 0, sys(COLOR_3DFACE)), line());
        EXPECT_EQ(run_of(w, POINT{399 - line(), middle}, -1, 0, sys(COLOR_3DSHADOW)), line());
        EXPECT_EQ(run_of(w, POINT{frame + 1, frame}, 0, 1, kCaptionBlue), caption);
        // The box's raised edge: highlight at the top, dark shadow then shadow at the right.
        const int box_middle = (box.top + box.bottom) / 2;
        EXPECT_EQ(run_of(w, POINT{box.left + 2 * line(), box.top}, 0, 1, sys(COLOR_3DHIGHLIGHT)), line());
        EXPECT_EQ(run_of(w, POINT{box.right - 1, box_middle}, -1, 0, sys(COLOR_3DDKSHADOW)), line());
        EXPECT_EQ(run_of(w, POINT{box.right - 1 - line(), box_middle}, -1, 0, sys(COLOR_3DSHADOW)), line());
    });
    RunScript();
}

// The caption's text is in the GUI font of the scale: its ink about as much
// taller and wider than at 96 dpi as the scale.
TEST_P(Scaled, CaptionTextIsInTheFontOfTheScale) {
    constexpr DWORD kStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME;
    const auto ink = [&](HWND w, double at) {
        const int frame = 3 * ui::line_width(at);
        return bounds_of(w, RECT{frame, frame, 300, frame + ui::scaled(18, at)}, kCaptionBlue, Matching::OtherThan);
    };
    HWND window = nullptr;
    RECT at_96{};
    RECT here{};
    display_.then([&](display::HeadlessDisplay& d) {
        d.set_scale(1.0);
        window = Make(kStyle, RECT{100, 100, 500, 400}, nullptr, L"ScaledHost", L"Hgx");
    });
    display_.then([&](display::HeadlessDisplay& d) {
        at_96 = ink(window, 1.0);
        DestroyWindow(window);
        d.set_scale(scale());
        window = Make(kStyle, RECT{100, 100, 500, 400}, nullptr, L"ScaledHost", L"Hgx");
    });
    display_.then([&](display::HeadlessDisplay&) { here = ink(window, scale()); });
    RunScript();
    const int width_96 = at_96.right - at_96.left;
    const int height_96 = at_96.bottom - at_96.top;
    ASSERT_GT(height_96, 5) << "no caption text at 96 dpi";
    EXPECT_NEAR(here.right - here.left, width_96 * scale(), width_96 * scale() * 0.15) << width_96 << " at 96 dpi";
    EXPECT_NEAR(here.bottom - here.top, height_96 * scale(), height_96 * scale() * 0.15) << height_96 << " at 96 dpi";
}

// A default push button with the focus: the black frame, the raised edge and
// the focus rectangle, scaled(3) inside the face, each a line wide.
TEST_P(Scaled, PushButtonEdgesAndFocusRectangleAreALineWide) {
    HWND host = Make(WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 200});
    HWND button = Make(WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, RECT{20, 20, 220, 80}, host, L"Button", L"OK");
    ASSERT_NE(button, nullptr);
    SetFocus(button);
    display_.then([&](display::HeadlessDisplay&) {
        const RECT b = in_top_level(button, host);
        const int y = (b.top + b.bottom) / 2;
        EXPECT_EQ(run_of(host, POINT{b.left, y}, 1, 0, kBlack), line()) << "the default frame";
        EXPECT_EQ(run_of(host, POINT{b.left + line(), y}, 1, 0, sys(COLOR_3DHIGHLIGHT)), line());
        EXPECT_EQ(run_of(host, POINT{b.right - 1, y}, -1, 0, kBlack), 2 * line()) << "default frame, dark shadow";
        EXPECT_EQ(run_of(host, POINT{b.right - 1 - 2 * line(), y}, -1, 0, sys(COLOR_3DSHADOW)), line());
        EXPECT_EQ(run_of(host, POINT{(b.left + b.right) / 2, b.top}, 0, 1, kBlack), line()) << "the default frame, at the top";

        // The focus rectangle's band: every column of it inverted on one of
        // two rows (its dots alternate), the face on either side.
        const std::uint32_t face = sys(COLOR_3DFACE);
        const std::uint32_t dot = face ^ 0xFFFFFF;
        const int band = b.left + line() + px(3);
        for (int row : {y, y + 1}) {
            EXPECT_EQ(pixel(host, band - 1, row), face) << "just outside the band, row " << row - y;
            EXPECT_EQ(pixel(host, band + line(), row), face) << "just inside the band, row " << row - y;
        }
        for (int x = band; x < band + line(); ++x)
            EXPECT_TRUE(pixel(host, x, y) == dot || pixel(host, x, y + 1) == dot) << "no dot in column " << x - band;
    });
    RunScript();
}

// The system menu opened by Alt+Space: its window, an entry and the
// separator, and its frame and separator lines by pixels.
struct MenuSeen {
    SIZE window{};
    int entry_height = 0;
    int separator_height = 0;
};

TEST_P(Scaled, SystemMenuGrowsWithItsFrameAndSeparatorLines) {
    HWND host = Make(WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 300});
    ASSERT_NE(host, nullptr);
    auto open_menu = [&](MenuSeen& seen, bool check_lines) {
        display_.then([](display::HeadlessDisplay& d) { d.key(VK_SPACE, display::Modifiers{false, false, true}, U' '); });
        display_.then([&, check_lines](display::HeadlessDisplay& d) {
            HMENU menu = GetSystemMenu(host, FALSE);
            HWND window = nullptr;
            for (HWND top : ui::top_level_windows())
                if (top != host && IsWindowVisible(top)) window = top;
            ASSERT_NE(window, nullptr) << "no menu";
            RECT r{};
            GetWindowRect(window, &r);
            seen.window = SIZE{r.right - r.left, r.bottom - r.top};
            RECT entry{};
            RECT separator{};
            ASSERT_TRUE(GetMenuItemRect(host, menu, 0, &entry));
            ASSERT_TRUE(GetMenuItemRect(host, menu, 5, &separator));
            seen.entry_height = entry.bottom - entry.top;
            seen.separator_height = separator.bottom - separator.top;
            if (check_lines) {
                const int y = seen.window.cy / 2;
                EXPECT_EQ(run_of(window, POINT{seen.window.cx - 1, y}, -1, 0, sys(COLOR_3DDKSHADOW)), line());
                EXPECT_EQ(run_of(window, POINT{seen.window.cx - 1 - line(), y}, -1, 0, sys(COLOR_3DSHADOW)), line());
                EXPECT_EQ(run_of(window, POINT{0, y}, 1, 0, sys(COLOR_3DLIGHT)), line());
                EXPECT_EQ(run_of(window, POINT{line(), y}, 1, 0, sys(COLOR_3DHIGHLIGHT)), line());
                // The etched separator: a shadow line over a highlight line.
                const POINT mid{(separator.left + separator.right) / 2 - r.left,
                                (separator.top + separator.bottom) / 2 - r.top};
                const int shadow_top = mid.y - line();
                EXPECT_EQ(run_of(window, POINT{mid.x, shadow_top}, 0, 1, sys(COLOR_3DSHADOW)), line());
                EXPECT_EQ(run_of(window, POINT{mid.x, shadow_top + line()}, 0, 1, sys(COLOR_3DHIGHLIGHT)), line());
                EXPECT_EQ(pixel(window, mid.x, shadow_top - 1), sys(COLOR_MENU));
                EXPECT_EQ(pixel(window, mid.x, shadow_top + 2 * line()), sys(COLOR_MENU));
            }
            d.key(VK_ESCAPE);
        });
    };
    // The menu at 96 dpi first, on the same monitor made 96 dpi for a moment.
    MenuSeen at_96;
    MenuSeen here;
    display_.then([](display::HeadlessDisplay& d) { d.set_scale(1.0); });
    open_menu(at_96, false);
    display_.then([this](display::HeadlessDisplay& d) { d.set_scale(scale()); });
    open_menu(here, true);
    serve_script(display_, true);  // Alt+Space reaches the window as a system character

    ASSERT_GT(at_96.window.cx, 0);
    // The text in the font of the scale: about as much larger as the scale.
    EXPECT_NEAR(here.window.cx, at_96.window.cx * scale(), at_96.window.cx * scale() * 0.1)
        << "at 96 dpi " << at_96.window.cx;
    EXPECT_NEAR(here.window.cy, at_96.window.cy * scale(), at_96.window.cy * scale() * 0.1)
        << "at 96 dpi " << at_96.window.cy;
    EXPECT_NEAR(here.entry_height, at_96.entry_height * scale(), at_96.entry_height * scale() * 0.1)
        << "at 96 dpi " << at_96.entry_height;
    EXPECT_EQ(here.separator_height, px(9));
}

// The colour dialog, opened over an owner in the screen's bottom-right
// corner: wholly on the screen, the spectrum's and the luminance bar's sunken
// frames a line wide, the crosshair and the luminance pointer grown.
TEST_P(Scaled, ColourDialogSpectrumCrosshairAndPointerGrowOnTheScreen) {
    using namespace ui::colour;
    HWND owner = Make(WS_POPUP | WS_VISIBLE, RECT{1700, 900, 1920, 1080});
    ASSERT_NE(owner, nullptr);
    std::array<COLORREF, 16> custom{};
    CHOOSECOLORW record{};
    record.lStructSize = sizeof record;
    record.hwndOwner = owner;
    record.lpCustColors = custom.data();
    record.Flags = CC_RGBINIT | CC_FULLOPEN;
    // Hue 140, saturation about 120: the crosshair well inside the spectrum.
    record.rgbResult = RGB(64, 128, 192);
    bool looked = false;
    display_.then([&](display::HeadlessDisplay& d) {
        HWND dialog = ui::top_level_windows().back();
        ASSERT_NE(dialog, owner);
        looked = true;
        RECT placed{};
        GetWindowRect(dialog, &placed);
        EXPECT_GE(placed.left, 0);
        EXPECT_GE(placed.top, 0);
        EXPECT_LE(placed.right, 1920);
        EXPECT_LE(placed.bottom, 1080);

        const RECT spectrum = in_top_level(GetDlgItem(dialog, kSpectrum), dialog);
        const int y = (spectrum.top + spectrum.bottom) / 2;
        EXPECT_EQ(run_of(dialog, POINT{spectrum.left, y}, 1, 0, sys(COLOR_3DSHADOW)), line());
        EXPECT_EQ(run_of(dialog, POINT{spectrum.right - 1, y}, -1, 0, sys(COLOR_3DHIGHLIGHT)), line());
        // Nothing else in the spectrum is black: it is drawn at middle luminance.
        const RECT cross = bounds_of(dialog, spectrum, kBlack);
        const int arm = px(10);
        EXPECT_EQ(cross.right - cross.left, 2 * arm + 1);
        EXPECT_EQ(cross.bottom - cross.top, 2 * arm + 1);
        const POINT centre{cross.left + arm, cross.top + arm};
        EXPECT_NE(pixel(dialog, centre.x, centre.y), kBlack) << "the crosshair's hole";
        EXPECT_EQ(run_of(dialog, POINT{cross.left, cross.top}, 0, 1, kBlack), 0);
        const int stroke_top = centre.y - px(3) / 2;
        EXPECT_EQ(run_of(dialog, POINT{cross.left, stroke_top}, 0, 1, kBlack), px(3)) << "the arm's thickness";
        EXPECT_EQ(run_of(dialog, POINT{centre.x - px(3) - 1, centre.y}, -1, 0, kBlack), arm - px(3)) << "the left arm";

        // The pointer beside the bar, away from the bar's black bottom.
        RECT bar = in_top_level(GetDlgItem(dialog, kLumBar), dialog);
        bar.bottom = bar.top + (bar.bottom - bar.top) * 3 / 4;
        const RECT pointer = bounds_of(dialog, bar, kBlack);
        EXPECT_EQ(pointer.bottom - pointer.top, 2 * px(6) + 1);
        EXPECT_EQ(pointer.right - pointer.left, px(6) + 1);
        d.key(VK_ESCAPE);
    });
    EXPECT_FALSE(ChooseColorW(&record));
    EXPECT_TRUE(looked);
    EXPECT_TRUE(display_.script_done());
}

INSTANTIATE_TEST_SUITE_P(Scales, Scaled, ::testing::ValuesIn(kScales),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace velmora::testing
