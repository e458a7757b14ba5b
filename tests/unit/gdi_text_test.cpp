// Fonts and text: matching, metrics, Japanese glyphs, DrawTextW layout and prefixes.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "gdi/font_engine.h"
#include "unit/gdi_test_support.h"

namespace velmora::gdi {
namespace {

using testing::ink_bounds;
using testing::TestCanvas;

constexpr std::uint32_t kWhite = 0xFFFFFF;

HFONT make_font(LONG height, const wchar_t* face = L"MS UI Gothic") {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    std::wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectW(&lf);
}

// A white canvas with the default GUI font, black text, drawn transparently
// unless a test asks otherwise.
class GdiText : public ::testing::Test {
protected:
    GdiText() : canvas_(160, 60) {
        canvas_.clear(kWhite);
        SetBkMode(canvas_.dc, TRANSPARENT);
    }
    int width_of(const wchar_t* text) {
        SIZE size{};
        EXPECT_TRUE(GetTextExtentPoint32W(canvas_.dc, text, static_cast<int>(std::wcslen(text)), &size));
        return size.cx;
    }
    RECT calc(const wchar_t* text, UINT format, int width = 1000) {
        RECT rect{10, 10, 10 + width, 10};
        DrawTextW(canvas_.dc, text, -1, &rect, format | DT_CALCRECT);
        return rect;
    }
    TestCanvas canvas_;
};

// The platform's face names find a face of their own kind: the UI and "P"
// gothics are proportional, the plain gothic fixed-pitch (fontconfig alone
// gives the fixed one for all of them).
TEST(GdiFontEngine, PlatformFaceNamesMatchAFaceOfTheirPitch) {
    struct Case {
        const wchar_t* face;
        const char* family;
        bool proportional;
    };
    for (const Case& c : {Case{L"MS UI Gothic", "IPAPGothic", true}, Case{L"ms pgothic", "IPAPGothic", true},
                          Case{L"ＭＳ Ｐゴシック", "IPAPGothic", true}, Case{L"MS Gothic", "IPAGothic", false}}) {
        const auto face = open_font(FontRequest{c.face, 12});
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->family(), c.family);
        EXPECT_EQ(face->text_width(L"i") < face->text_width(L"W"), c.proportional) << face->family();
    }
}

// The template font's cell and dialog base units, which every dialog's layout
// in pixels follows.
TEST(GdiFontEngine, MsUiGothicHasSevenByThirteenBaseUnits) {
    const auto face = open_font(FontRequest{L"MS UI Gothic", 12});
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->dialog_base_width(), 7);
    EXPECT_EQ(face->height(), 13);
    EXPECT_EQ(face->ascent() + face->descent(), 13);
    EXPECT_EQ(open_font(FontRequest{L"MS UI Gothic", 12}), face);  // cached per request
    EXPECT_EQ(em_pixels_for_cell(FontRequest{L"MS UI Gothic", 12}, 13), 12);
}

// Whether a face can show a text is its own character set: the Japanese
// gothic has kana and kanji and Latin, a Latin face only Latin; line breaks
// are not characters to show.
TEST(GdiFontEngine, AFaceShowsOnlyTheCharactersItHas) {
    const auto gothic = open_font(FontRequest{L"MS UI Gothic", 12});
    const auto latin = open_font(FontRequest{L"DejaVu Sans", 12, 0, false, ""});
    ASSERT_NE(gothic, nullptr);
    ASSERT_NE(latin, nullptr);
    ASSERT_EQ(latin->family(), "DejaVu Sans");
    struct Case {
        const wchar_t* text;
        bool gothic;
        bool latin;
    };
    for (const Case& c : {Case{L"Maximize", true, true}, Case{L"Lumivex\nBrevimark\tVer 1.0.1", true, true},
                          Case{L"ウィンドウ表示", true, false}, Case{L"外枠の色", true, false},
                          Case{L"Lumivexについて(&A)...", true, false}, Case{L"", true, true}}) {
        EXPECT_EQ(gothic->shows(c.text), c.gothic) << "gothic";
        EXPECT_EQ(latin->shows(c.text), c.latin) << "latin";
    }
}

TEST(GdiFontEngine, JapaneseTextHasInkInEveryCharacterCell) {
    const auto face = open_font(FontRequest{L"MS UI Gothic", 12});
    ASSERT_NE(face, nullptr);
    for (const std::wstring text : {L"ウィンドウ表示", L"終了", L"外枠の色"}) {
        Surface surface;
        surface.resize(200, 20);
        surface.pixels.assign(surface.pixels.size(), kWhite);
        face->draw(surface, PixelRect{0, 0, 200, 20}, 0, 0, text, 0x000000);
        int x = 0;
        for (wchar_t c : text) {
            const int advance = face->text_width(std::wstring_view(&c, 1));
            EXPECT_GT(advance, 0);
            int ink = 0;
            for (int y = 0; y < 20; ++y)
                for (int px = x; px < x + advance; ++px) ink += surface.at(px, y) != kWhite;
            EXPECT_GT(ink, 4) << "no glyph for U+" << std::hex << static_cast<unsigned>(c);
            x += advance;
        }
    }
}

TEST(GdiFontEngine, GlyphsAreGreyScaleAntialiased) {
    const auto face = open_font(FontRequest{L"MS UI Gothic", 12});
    ASSERT_NE(face, nullptr);
    Surface surface;
    surface.resize(40, 16);
    surface.pixels.assign(surface.pixels.size(), kWhite);
    face->draw(surface, PixelRect{0, 0, 40, 16}, 0, 0, L"外枠O", 0x000000);
    bool partial = false;
    for (std::uint32_t p : surface.pixels) partial |= p != kWhite && p != 0 && (p & 0xFF) == ((p >> 16) & 0xFF);
    EXPECT_TRUE(partial);
}

TEST_F(GdiText, LogicalFontHeightsAndMetrics) {
    for (LONG height : {-12L, 13L}) {
        HFONT font = make_font(height);
        ASSERT_NE(font, nullptr);
        HGDIOBJ old = SelectObject(canvas_.dc, font);
        TEXTMETRICW tm{};
        ASSERT_TRUE(GetTextMetricsW(canvas_.dc, &tm)) << height;
        EXPECT_EQ(tm.tmHeight, 13) << height;
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, 13);
        EXPECT_EQ(tm.tmInternalLeading, 1);
        SIZE size{};
        ASSERT_TRUE(GetTextExtentPoint32W(canvas_.dc, L"AbcD", 4, &size));
        EXPECT_EQ(size.cx, width_of(L"Ab") + width_of(L"cD"));
        EXPECT_EQ(size.cy, 13);
        SelectObject(canvas_.dc, old);
        EXPECT_TRUE(DeleteObject(font));
    }
}

TEST_F(GdiText, AlignmentPutsTheOpaqueCellWhereExpected) {
    SetBkMode(canvas_.dc, OPAQUE);
    SetBkColor(canvas_.dc, RGB(255, 0, 0));
    const int w = width_of(L"Hi");
    struct Case {
        UINT format;
        PixelRect cell;  // the text cell within rect 20,5 .. 140,55 (120 x 50)
    };
    const std::vector<Case> cases = {
        {DT_LEFT | DT_TOP | DT_SINGLELINE, {20, 5, 20 + w, 18}},
        {DT_CENTER | DT_SINGLELINE, {20 + (120 - w) / 2, 5, 20 + (120 - w) / 2 + w, 18}},
        {DT_RIGHT | DT_SINGLELINE, {140 - w, 5, 140, 18}},
        {DT_LEFT | DT_VCENTER | DT_SINGLELINE, {20, 5 + (50 - 13) / 2, 20 + w, 5 + (50 - 13) / 2 + 13}},
        {DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, {140 - w, 42, 140, 55}},
    };
    for (const Case& c : cases) {
        canvas_.clear(kWhite);
        RECT rect{20, 5, 140, 55};
        const int result = DrawTextW(canvas_.dc, L"Hi", -1, &rect, c.format);
        const PixelRect ink = ink_bounds(canvas_.surface, kWhite);
        EXPECT_EQ(ink.left, c.cell.left) << c.format;
        EXPECT_EQ(ink.top, c.cell.top) << c.format;
        EXPECT_EQ(ink.right, c.cell.right) << c.format;
        EXPECT_EQ(ink.bottom, c.cell.bottom) << c.format;
        EXPECT_EQ(result, c.cell.bottom - 5) << c.format;  // height, or bottom offset when placed vertically
    }
}

TEST_F(GdiText, TransparentTextInkStaysInsideItsCell) {
    RECT rect{30, 20, 130, 40};
    DrawTextW(canvas_.dc, L"Exit 終了", -1, &rect, DT_CENTER | DT_SINGLELINE);
    const int w = width_of(L"Exit 終了");
    const int left = 30 + (100 - w) / 2;
    const PixelRect ink = ink_bounds(canvas_.surface, kWhite);
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.left, left);
    EXPECT_LE(ink.right, left + w);
    EXPECT_GE(ink.top, 20);
    EXPECT_LE(ink.bottom, 33);
    EXPECT_EQ(canvas_.at(31, 25), kWhite);  // the rest of the rectangle keeps its pixels
}

TEST_F(GdiText, AmpersandPrefixes) {
    EXPECT_EQ(calc(L"A&&B", DT_SINGLELINE).right - 10, width_of(L"A&B"));
    EXPECT_EQ(calc(L"&Maximize", DT_SINGLELINE).right - 10, width_of(L"Maximize"));
    EXPECT_EQ(calc(L"&Maximize", DT_SINGLELINE | DT_NOPREFIX).right - 10, width_of(L"&Maximize"));

    // "&M" underlines the M one row below the baseline; DT_HIDEPREFIX does not.
    TEXTMETRICW tm{};
    GetTextMetricsW(canvas_.dc, &tm);
    const int row = 10 + tm.tmAscent + 1;
    const int m = width_of(L"M");
    auto underline_pixels = [&] {
        int n = 0;
        for (int x = 10; x < 10 + m; ++x) n += canvas_.at(x, row) != kWhite;
        return n;
    };
    RECT rect{10, 10, 150, 30};
    DrawTextW(canvas_.dc, L"&Max", -1, &rect, DT_SINGLELINE);
    EXPECT_EQ(underline_pixels(), m);
    canvas_.clear(kWhite);
    DrawTextW(canvas_.dc, L"&Max", -1, &rect, DT_SINGLELINE | DT_HIDEPREFIX);
    EXPECT_EQ(underline_pixels(), 0);
    canvas_.clear(kWhite);
    DrawTextW(canvas_.dc, L"M&ax", -1, &rect, DT_SINGLELINE);
    EXPECT_EQ(underline_pixels(), 0);
}

TEST_F(GdiText, LineBreaksWordWrapAndTabs) {
    const int a = width_of(L"a");
    // '\n' breaks without DT_SINGLELINE; with it the text stays on one line.
    EXPECT_EQ(calc(L"ab\ncd", 0).bottom - 10, 26);
    EXPECT_EQ(calc(L"ab\ncd", DT_SINGLELINE).bottom - 10, 13);
    // Word breaking at spaces when the rectangle is too narrow for the whole.
    RECT wrapped = calc(L"aaa bbb cc", DT_WORDBREAK, 8 * a);
    EXPECT_EQ(wrapped.bottom - 10, 26);       // "aaa bbb" / "cc"
    EXPECT_EQ(wrapped.right - 10, width_of(L"aaa bbb"));  // the widest line
    EXPECT_EQ(calc(L"aaa bbb cc", DT_WORDBREAK, 20 * a).bottom - 10, 13);
    // A word longer than the rectangle keeps a line to itself.
    EXPECT_EQ(calc(L"aaaaaaaaaa b", DT_WORDBREAK, 4 * a).bottom - 10, 26);
    // Japanese breaks between characters.
    EXPECT_EQ(calc(L"外枠の色", DT_WORDBREAK, 2 * width_of(L"外")).bottom - 10, 26);

    TEXTMETRICW tm{};
    GetTextMetricsW(canvas_.dc, &tm);
    EXPECT_EQ(calc(L"a\tb", DT_SINGLELINE | DT_EXPANDTABS).right - 10, 8 * tm.tmAveCharWidth + width_of(L"b"));
}

TEST_F(GdiText, TextIsClippedToTheRectangleUnlessNoClip) {
    const wchar_t* text = L"WWWWWWWWWWWWWWWW";
    RECT rect{10, 10, 40, 30};
    DrawTextW(canvas_.dc, text, -1, &rect, DT_SINGLELINE);
    PixelRect ink = ink_bounds(canvas_.surface, kWhite);
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 40);

    canvas_.clear(kWhite);
    DrawTextW(canvas_.dc, text, -1, &rect, DT_SINGLELINE | DT_NOCLIP);
    ink = ink_bounds(canvas_.surface, kWhite);
    EXPECT_GT(ink.right, 40);
}

TEST_F(GdiText, WithoutAFontTextCallsFailQuietly) {
    HFONT impossible = make_font(-100000);
    ASSERT_NE(impossible, nullptr);
    HGDIOBJ old = SelectObject(canvas_.dc, impossible);
    RECT rect{0, 0, 100, 20};
    EXPECT_EQ(DrawTextW(canvas_.dc, L"text", -1, &rect, 0), 0);
    SIZE size{};
    EXPECT_FALSE(GetTextExtentPoint32W(canvas_.dc, L"text", 4, &size));
    TEXTMETRICW tm{};
    EXPECT_FALSE(GetTextMetricsW(canvas_.dc, &tm));
    EXPECT_TRUE(ink_bounds(canvas_.surface, kWhite).empty());
    SelectObject(canvas_.dc, old);
    DeleteObject(impossible);
}

}  // namespace
}  // namespace velmora::gdi
