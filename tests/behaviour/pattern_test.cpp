// The test pattern on the headless display, pixel by pixel, through the real
// dialog and its paint handler.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "gdi/dc_target.h"
#include "koravel_dlg.h"
#include "pixel_rule.h"
#include "program_harness.h"

namespace velmora::testing {
namespace {

// The border colour lives in the dialog; tests set it as the colour choice would.
struct BorderColourAccess : CKORAVELDlg {
    using CKORAVELDlg::m_colorBorder;
    using CKORAVELDlg::m_hIcon;
};
constexpr COLORREF CKORAVELDlg::*kBorderColour = &BorderColourAccess::m_colorBorder;

CKORAVELDlg* main_dialog() { return dynamic_cast<CKORAVELDlg*>(CWnd::FromHandlePermanent(main_window())); }

const gdi::Surface& surface() {
    gdi::flush_pending_drawing();
    return *ui::top_level_surface(main_window());
}

// Writes actual and expected pictures side by side for a failing size.
void write_images(int w, int h, std::uint32_t border) {
    const auto& s = surface();
    std::ostringstream name;
    name << "pattern_" << w << "x" << h;
    for (bool expected : {false, true}) {
        std::ofstream out(name.str() + (expected ? "_expected.ppm" : "_actual.ppm"), std::ios::binary);
        out << "P6\n" << w << " " << h << "\n255\n";
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint32_t p = expected ? expected_pattern_pixel(w, h, x, y, border) : s.at(x, y);
                char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
                out.write(rgb, 3);
            }
    }
}

// Counts the pixels of the client area that break the rule.
int mismatches(int w, int h, std::uint32_t border) {
    const auto& s = surface();
    if (s.width < w || s.height < h) return -1;
    int bad = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (s.at(x, y) != expected_pattern_pixel(w, h, x, y, border)) ++bad;
    if (bad) write_images(w, h, border);
    return bad;
}

// Sizes the dialog and has it paint once, reading the pattern before the controls repaint over it.
void paint_at(int w, int h) {
    MoveWindow(main_window(), 0, 0, w, h, TRUE);
    SendMessageW(main_window(), WM_PAINT, 0, 0);
}

TEST(Pattern, EverySmallSizeFollowsThePixelRule) {
    ProgramRun program;
    int checked = 0;
    program.then([&](auto& d) {
        for (int w = 0; w <= 24; ++w)
            for (int h = 0; h <= 24; ++h) {
                paint_at(w, h);
                EXPECT_EQ(mismatches(w, h, kRed), 0) << w << " x " << h;
                ++checked;
            }
        press_escape(d);
    });
    program.run();
    EXPECT_EQ(checked, 25 * 25);
}

struct SizeCase {
    int w;
    int h;
    COLORREF border;  // as the program holds it (0x00BBGGRR)
};

class PatternAtSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PatternAtSize, FollowsThePixelRule) {
    const auto c = GetParam();
    ProgramRun program(3840, 2160);
    int bad = -2;
    program.then([&](auto& d) {
        main_dialog()->*kBorderColour = c.border;
        paint_at(c.w, c.h);
        bad = mismatches(c.w, c.h, gdi::pixel_from_colorref(c.border));
        press_escape(d);
    });
    program.run();
    EXPECT_EQ(bad, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PatternAtSize,
                         ::testing::Values(SizeCase{400, 240, 0x0000FF}, SizeCase{401, 240, 0x0000FF},
                                           SizeCase{1920, 1080, 0x0000FF}, SizeCase{3840, 2160, 0x0000FF},
                                           SizeCase{400, 240, 0x806000}, SizeCase{7, 5, 0x123456}),
                         [](const auto& test_case) {
                             char name[40];
                             std::snprintf(name, sizeof name, "%dx%d_border%06X", test_case.param.w, test_case.param.h,
                                           static_cast<unsigned>(test_case.param.border));
                             return std::string(name);
                         });

// The small sizes as the rule spells them out, row by row (B border, W white, G green, K black).
TEST(Pattern, SmallSizeTable) {
    struct Row {
        int w, h;
        const char* rows;
    };
    const Row table[] = {
        {1, 1, "W"},
        {2, 2, "WW|WW"},
        {3, 3, "GGG|GKG|GGG"},
        {4, 4, "BBBB|BGGB|BGGB|BBBB"},
        {5, 5, "BBBBB|BWWWB|BWWWB|BWWWB|BBBBB"},
        {7, 7, "BBBBBBB|BWWWWWB|BWGGGWB|BWGKGWB|BWGGGWB|BWWWWWB|BBBBBBB"},
        {1, 6, "B|W|G|G|W|B"},
        {6, 1, "BWGGWB"},
        {3, 6, "BBB|BWB|GGG|GGG|BWB|BBB"},
        {6, 3, "BBGGBB|BWGGWB|BBGGBB"},
    };
    ProgramRun program;
    program.then([&](auto& d) {
        for (const auto& row : table) {
            paint_at(row.w, row.h);
            std::string actual;
            for (int y = 0; y < row.h; ++y) {
                if (y) actual += '|';
                for (int x = 0; x < row.w; ++x) {
                    std::uint32_t p = surface().at(x, y);
                    actual += p == kRed ? 'B' : p == kWhite ? 'W' : p == kGreen ? 'G' : p == kBlack ? 'K' : '?';
                }
            }
            EXPECT_EQ(actual, row.rows) << row.w << " x " << row.h;
        }
        press_escape(d);
    });
    program.run();
}

// A small invalid part still brings back the whole pattern, over the controls too.
TEST(Pattern, SmallInvalidationRepaintsEverything) {
    ProgramRun program;
    int bad = -2;
    program
        .then([&](auto&) {
            auto& s = *ui::top_level_surface(main_window());
            gdi::flush_pending_drawing();
            std::fill(s.pixels.begin(), s.pixels.end(), 0x123456u);
            RECT corner{1, 1, 3, 3};
            InvalidateRect(main_window(), &corner, TRUE);
        })
        .then([&](auto& d) {
            bad = mismatches(1920, 1080, kRed);
            press_escape(d);
        });
    program.run();
    EXPECT_EQ(bad, 0);
}

// A pen or a paint cycle that cannot be had ends the paint quietly: no message
// box, nothing left invalid, every drawing object given back.
TEST(Pattern, ResourceFailureEndsThePaintQuietly) {
    for (std::size_t spare : {0u, 1u, 2u, 3u}) {
        ProgramRun program;
        std::size_t baseline = 0;
        int validations = 0;
        bool still_invalid = true;
        std::size_t after = 0;
        program
            .then([&](auto&) {
                HWND dlg = main_window();
                // Only the dialog's own paint is under test: the controls are painted and left valid.
                for (HWND kid = GetWindow(dlg, GW_CHILD); kid; kid = GetWindow(kid, GW_HWNDNEXT)) ValidateRect(kid, nullptr);
                baseline = gdi::object_count();
                gdi::set_object_quota(baseline + spare);
                ui::set_trace([&validations, dlg](const ui::TraceEvent& e) {
                    if (e.kind == ui::TraceEvent::Kind::Validate && e.window == dlg) ++validations;
                });
                RECT corner{1, 1, 3, 3};
                InvalidateRect(dlg, &corner, FALSE);
            })
            .then([&](auto&) {
                still_invalid = GetUpdateRect(main_window(), nullptr, FALSE) != FALSE;
                after = gdi::object_count();
            })
            .then([&](auto& d) {
                ui::set_trace(nullptr);
                gdi::set_object_quota(gdi::kDefaultObjectQuota);
                press_escape(d);
            });
        program.run();
        gdi::set_object_quota(gdi::kDefaultObjectQuota);
        EXPECT_FALSE(still_invalid) << spare;
        EXPECT_EQ(after, baseline) << "drawing objects leaked with " << spare << " spare";
        EXPECT_EQ(program.display.windows_created(), 1) << "a message box appeared with " << spare << " spare";
        // The failure reached the framework, which validated the window once and showed nothing.
        EXPECT_EQ(validations, 1) << spare;
    }
}

TEST(Pattern, MinimisedWindowDrawsTheIconCentredOnItsEmptyClientArea) {
    ProgramRun program;
    std::vector<std::tuple<HICON, int, int>> drawn;
    HICON app_icon = nullptr;
    HICON drag_icon = nullptr;
    program
        .then([&](auto&) {
            app_icon = main_dialog()->*(&BorderColourAccess::m_hIcon);
            drag_icon = reinterpret_cast<HICON>(SendMessageW(main_window(), WM_QUERYDRAGICON, 0, 0));
            // The shared application icon, as the resource loader hands it out.
            EXPECT_EQ(app_icon, LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME)));
            gdi::set_draw_icon_hook([&](HDC, int x, int y, HICON icon) { drawn.emplace_back(icon, x, y); });
            ShowWindow(main_window(), SW_MINIMIZE);
        })
        .then([&](auto& d) {
            gdi::set_draw_icon_hook(nullptr);
            press_escape(d);
        });
    program.run();
    ASSERT_NE(app_icon, nullptr);
    EXPECT_EQ(drag_icon, app_icon);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back(), std::make_tuple(app_icon, -15, -15));
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

// The screen only ever receives whole pictures: nothing waits for WM_PAINT
// when a frame is presented, and the first frame already carries the pattern
// and the panel.
TEST(Presenting, EveryPresentedFrameIsWhole) {
    ProgramRun program;
    int presents = 0;
    std::uint32_t first_corner = 0;
    std::uint32_t first_inner = 0;
    program.display.on_present = [&](display::NativeWindow window) {
        EXPECT_EQ(ui::window_needing_paint(), nullptr) << "presented while a paint was pending";
        if (presents++ == 0) {
            const auto& shown = program.display.windows().at(window).shown;
            first_corner = shown.at(0, 0);
            first_inner = shown.at(2, 2);
        }
    };
    program
        .then([](auto& d) {
            RECT corner{1, 1, 3, 3};
            InvalidateRect(main_window(), &corner, TRUE);
            d.advance(5000);
        })
        .then([](auto& d) { press_escape(d); });
    program.run();
    EXPECT_GE(presents, 2);
    EXPECT_EQ(first_corner, kRed);
    EXPECT_EQ(first_inner, kGreen);
}

// A window whose picture was lost on the screen is shown again, whole.
TEST(Presenting, ExposureShowsTheWindowAgain) {
    ProgramRun program;
    int presents_before = 0;
    int presents_after = 0;
    program
        .then([&](auto& d) {
            const auto& native = *d.windows().begin();
            presents_before = native.second.presents;
            d.expose(native.first);
        })
        .then([&](auto& d) {
            presents_after = d.windows().begin()->second.presents;
            press_escape(d);
        });
    program.run();
    EXPECT_EQ(presents_after, presents_before + 1);
}

}  // namespace
}  // namespace velmora::testing
