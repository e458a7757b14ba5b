// UTF-8 and wide text: round trips in both scripts, and malformed input.
#include <gtest/gtest.h>

#include "gdi/text_encoding.h"

namespace {

using velmora::gdi::utf8_from_wide;
using velmora::gdi::wide_from_utf8;

// The round trip compares wide text with wide text, so it holds whether wchar_t stores the astral
// character as one unit or as a surrogate pair.
TEST(TextEncoding, RoundTripsEnglishJapaneseAndAstralText) {
    for (std::wstring text : {std::wstring(L"Size: X = 400"), std::wstring(L"ウィンドウ表示"), std::wstring(L"\U0001F5A5 ok")})
        EXPECT_EQ(wide_from_utf8(utf8_from_wide(text)), text);
    // Pins the actual bytes, since two conversions that were wrong in matching ways would still
    // pass the round trip.
    EXPECT_EQ(utf8_from_wide(L"終了"), "\xE7\xB5\x82\xE4\xBA\x86");
}

TEST(TextEncoding, MalformedInputBecomesReplacementCharacters) {
    struct Case {
        std::string bytes;
        std::wstring text;
    };
    // Each undecodable byte gives its own U+FFFD, so the two bytes of a cut-off sequence become
    // two characters.
    const Case cases[] = {
        {"\xE7\xB5", L"\xFFFD\xFFFD"},             // cut off
        {"a\x80z", L"a\xFFFDz"},                    // stray continuation byte
        {"\xED\xA0\x80", L"\xFFFD\xFFFD\xFFFD"},    // a surrogate
        {"\xF8\x88\x80\x80\x80", std::wstring(5, L'\xFFFD')},
    };
    for (const auto& c : cases) EXPECT_EQ(wide_from_utf8(c.bytes), c.text);
    // EF BF BD is U+FFFD in UTF-8.
    EXPECT_EQ(utf8_from_wide(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");
}

}  // namespace
