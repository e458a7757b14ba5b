// Every caption of every dialog the program shows fits its control, in both
// languages: a push button's text stays inside its focus rectangle, a static's
// text inside the control, measured with the control's own font.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_harness.h"
#include "resource.h"

namespace velmora::testing {
namespace {

// The focus rectangle is drawn 3 pixels inside the button's face, and the face
// lies a line inside a default button's black frame; a caption keeps clear of
// the focus rectangle's dotted line across, and its line of text (leading
// included) stays within the focus rectangle from top to bottom. All of it
// grows with the scale.
int push_button_margin_x(double scale) {
    return ui::line_width(scale) + ui::scaled(3, scale) + ui::line_width(scale);
}
int push_button_margin_y(double scale) { return ui::line_width(scale) + ui::scaled(3, scale); }

std::wstring class_of(HWND hwnd) {
    wchar_t name[32] = {};
    GetClassNameW(hwnd, name, 32);
    return name;
}

// The size DrawText gives `text` in the control's font, at most `width` wide
// when the control wraps words.
SIZE text_size(HWND control, const std::wstring& text, UINT format, int width) {
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT r{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// Describes each captioned control of `dialog` whose text does not fit.
std::vector<std::wstring> captions_that_overflow(HWND dialog) {
    std::vector<std::wstring> overflowing;
    for (HWND kid = GetWindow(dialog, GW_CHILD); kid; kid = GetWindow(kid, GW_HWNDNEXT)) {
        const std::wstring text = window_text(kid);
        if (text.empty() || !IsWindowVisible(kid)) continue;
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(kid, GWL_STYLE));
        RECT client{};
        GetClientRect(kid, &client);
        const std::wstring cls = class_of(kid);
        bool fits = true;
        if (cls == L"Button" && (style & BS_TYPEMASK) <= BS_DEFPUSHBUTTON) {
            const SIZE s = text_size(kid, text, DT_SINGLELINE, 0);
            const double scale = ui::window_scale(kid);
            fits = s.cx <= client.right - 2 * push_button_margin_x(scale) &&
                   s.cy <= client.bottom - 2 * push_button_margin_y(scale);
        } else if (cls == L"Button" && (style & BS_TYPEMASK) == BS_GROUPBOX) {
            const SIZE s = text_size(kid, text, DT_SINGLELINE, 0);
            fits = s.cx <= client.right - 2 * s.cy;
        } else if (cls == L"Static" && (style & SS_TYPEMASK) <= SS_RIGHT) {
            const SIZE s = text_size(kid, text, DT_WORDBREAK, client.right);
            fits = s.cx <= client.right && s.cy <= client.bottom;
        } else if (cls == L"Static" && (style & SS_TYPEMASK) == SS_LEFTNOWORDWRAP) {
            const SIZE s = text_size(kid, text, DT_SINGLELINE, 0);
            fits = s.cx <= client.right && s.cy <= client.bottom;
        }
        if (!fits) overflowing.push_back(text);
    }
    return overflowing;
}

// The dialog open over the main window (the colour dialog or the about box).
HWND second_dialog() {
    auto tops = ui::top_level_windows();
    return tops.size() > 1 ? tops.back() : nullptr;
}

// Controls of the restored main dialog that stick out of its client area.
std::vector<int> controls_outside(HWND dialog) {
    RECT client{};
    GetClientRect(dialog, &client);
    ClientToScreen(dialog, reinterpret_cast<POINT*>(&client.left));
    ClientToScreen(dialog, reinterpret_cast<POINT*>(&client.right));
    std::vector<int> outside;
    for (HWND kid = GetWindow(dialog, GW_CHILD); kid; kid = GetWindow(kid, GW_HWNDNEXT)) {
        RECT r{};
        GetWindowRect(kid, &r);
        if (r.left < client.left || r.top < client.top || r.right > client.right || r.bottom > client.bottom)
            outside.push_back(GetDlgCtrlID(kid));
    }
    return outside;
}

struct CaptionCase {
    const char* lang;
    double scale;
};

class CaptionsFit : public ::testing::TestWithParam<CaptionCase> {};

// At every scale the captions fit their controls, and the whole panel lies
// inside the restored window, which grows with it.
TEST_P(CaptionsFit, InTheMainDialogInBothStatesTheColourDialogAndTheAboutBox) {
    UiLanguage language(GetParam().lang);
    ProgramRun program;
    program.display.set_scale(GetParam().scale);
    std::vector<int> outside_restored;
    std::vector<std::wstring> maximised, restored, colour, about;
    bool colour_seen = false;
    bool about_seen = false;
    program.then([&](auto& d) {
               maximised = captions_that_overflow(main_window());
               const POINT p = centre_of(IDC_MAXIMIZE);
               d.click(p.x, p.y);
           })
        .then([&](auto& d) {
            EXPECT_FALSE(IsZoomed(main_window()));
            restored = captions_that_overflow(main_window());
            outside_restored = controls_outside(main_window());
            const POINT p = centre_of(IDC_BORDER_COLOR);
            d.click(p.x, p.y);
        })
        .then([&](auto& d) {
            HWND dialog = second_dialog();
            colour_seen = dialog != nullptr;
            if (dialog) colour = captions_that_overflow(dialog);
            d.key(VK_ESCAPE);
        })
        .then([&](auto&) { PostMessageW(main_window(), WM_SYSCOMMAND, IDM_ABOUTBOX, 0); })
        .then([&](auto& d) {
            HWND dialog = second_dialog();
            about_seen = dialog != nullptr;
            if (dialog) about = captions_that_overflow(dialog);
            d.key(VK_ESCAPE);
        })
        .then([&](auto& d) { press_escape(d); });
    program.run();

    EXPECT_TRUE(colour_seen);
    EXPECT_TRUE(about_seen);
    EXPECT_EQ(maximised, std::vector<std::wstring>{});
    EXPECT_EQ(restored, std::vector<std::wstring>{});
    EXPECT_EQ(colour, std::vector<std::wstring>{});
    EXPECT_EQ(about, std::vector<std::wstring>{});
    EXPECT_EQ(outside_restored, std::vector<int>{}) << "controls outside the restored window";
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndScales, CaptionsFit,
                         ::testing::Values(CaptionCase{"en_US.UTF-8", 1.0}, CaptionCase{"ja_JP.UTF-8", 1.0},
                                           CaptionCase{"en_US.UTF-8", 1.5}, CaptionCase{"ja_JP.UTF-8", 1.5},
                                           CaptionCase{"en_US.UTF-8", 2.0}, CaptionCase{"ja_JP.UTF-8", 2.0}),
                         [](const auto& test) {
                             return std::string(test.param.lang).substr(0, 2) + "_at_" +
                                    std::to_string(static_cast<int>(test.param.scale * 100));
                         });

}  // namespace
}  // namespace velmora::testing
