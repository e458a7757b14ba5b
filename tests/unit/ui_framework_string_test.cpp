// CString: formatting, string-table loading, buffers and operators.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "afx_string.h"

namespace {

// Strings 9999 and above are not in the string table.
constexpr UINT kMissingString = 9999;
// The Restore caption: present in the table in every UI language.
constexpr UINT kPresentString = 200;

CString Formatted(LPCWSTR format, ...) {
    CString result;
    va_list args;
    va_start(args, format);
    result.FormatV(format, args);
    va_end(args);
    return result;
}

TEST(CStringFormat, ConversionsFollowTheFrameworkConventions) {
    struct Case {
        CString actual;
        std::wstring expected;
    };
    const Case cases[] = {
        {Formatted(L"%d", 0), L"0"},
        {Formatted(L"%d", -1), L"-1"},
        {Formatted(L"%d", INT_MIN), L"-2147483648"},
        {Formatted(L"%d", INT_MAX), L"2147483647"},
        {Formatted(L"%u", 4294967295u), L"4294967295"},
        {Formatted(L"%x|%X", 0xdeadbeefu, 0xabcu), L"deadbeef|ABC"},
        {Formatted(L"%05d|%-4d|%4d", -42, 7, 7), L"-0042|7   |   7"},
        {Formatted(L"%I64d", static_cast<long long>(INT64_MIN)), L"-9223372036854775808"},
        // %s and %c are wide in a wide string, including text outside ASCII.
        {Formatted(L"[%s]", L"Gr\u00f6\u00dfe \u65e5\u672c"), L"[Gr\u00f6\u00dfe \u65e5\u672c]"},
        {Formatted(L"%c%c", L'\u00e9', L'\u65e5'), L"\u00e9\u65e5"},
        {Formatted(L"%ls|%ws", L"a", L"b"), L"a|b"},
        // %S, %hs and %C take narrow text.
        {Formatted(L"%S|%hs|%C", "abc", "de", 'f'), L"abc|de|f"},
        {Formatted(L"100%% %d%%", 5), L"100% 5%"},
        {Formatted(L"%.3s|%5s", L"abcdef", L"ab"), L"abc|   ab"},
        {Formatted(L"X: %d  Y: %d", 1920, -1080), L"X: 1920  Y: -1080"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::wstring(c.actual.GetString()), c.expected);
        EXPECT_EQ(c.actual.GetLength(), static_cast<int>(c.expected.size()));
    }
}

TEST(CStringFormat, LongResultsAreNeverTruncated) {
    // Far beyond any first guess at the buffer size, with text after the long part.
    for (const int length : {255, 256, 257, 1000, 100000}) {
        const std::wstring long_text(static_cast<std::size_t>(length), L'x');
        CString s;
        s.Format(L"<%s>%d|%s", long_text.c_str(), INT_MIN, L"end");
        const std::wstring expected = L"<" + long_text + L">-2147483648|end";
        EXPECT_EQ(s.GetLength(), static_cast<int>(expected.size())) << length;
        EXPECT_EQ(std::wstring(s.GetString()), expected) << length;
    }
}

TEST(CStringFormat, MayFormatItsOwnText) {
    CString s = L"abc";
    s.Format(L"%s-%s", s.GetString(), s.GetString());
    EXPECT_EQ(s, L"abc-abc");
    s.AppendFormat(L"/%d", 12);
    EXPECT_EQ(s, L"abc-abc/12");
}

TEST(CStringFormat, UnformattableArgumentsLeaveTheTextAsItWas) {
    // Narrow text that is no character in the C or a UTF-8 locale.
    CString s = L"kept";
    s.Format(L"%S", "\xff\xfe");
    EXPECT_EQ(s, L"kept");
    s.Format(L"%d %C", 1, '\xe9');
    EXPECT_EQ(s, L"kept");
    s.AppendFormat(L"%hs", "\xff");
    EXPECT_EQ(s, L"kept");
}

TEST(CStringLoad, MissingStringReturnsFalseAndKeepsTheText) {
    CString s = L"previous caption";
    EXPECT_FALSE(s.LoadString(kMissingString));
    EXPECT_EQ(s, L"previous caption");

    CString empty;
    EXPECT_FALSE(empty.LoadString(kMissingString));
    EXPECT_TRUE(empty.IsEmpty());

    // The framework's resource-number constructor loads too, and a missing
    // string leaves it empty.
    EXPECT_TRUE(CString(MAKEINTRESOURCEW(kMissingString)).IsEmpty());
}

TEST(CStringLoad, PresentStringMatchesTheStringTable) {
    wchar_t buffer[256] = {};
    const int length = ::LoadStringW(nullptr, kPresentString, buffer, 256);
    ASSERT_GT(length, 0);

    CString s = L"something much longer than any caption in the table";
    ASSERT_TRUE(s.LoadString(kPresentString));
    EXPECT_EQ(s.GetLength(), length);
    EXPECT_EQ(s, buffer);
    EXPECT_EQ(CString(MAKEINTRESOURCEW(kPresentString)), buffer);
}

TEST(CStringBuffer, ReleaseBufferTakesTheWrittenLength) {
    CString s = L"abc";
    LPWSTR p = s.GetBuffer(10);
    EXPECT_EQ(std::wstring(p, 3), L"abc");  // the text is kept
    wcscpy(p, L"0123456789");
    s.ReleaseBuffer();
    EXPECT_EQ(s, L"0123456789");

    s.GetBuffer(0);
    s.ReleaseBuffer(4);
    EXPECT_EQ(s, L"0123");

    p = s.GetBufferSetLength(2);
    p[1] = L'!';
    s.ReleaseBuffer();
    EXPECT_EQ(s, L"0!");
}

TEST(CStringOperators, ConcatenateCompareAndCopy) {
    CString a = L"ab";
    const CString b = a + L"cd" + L'e' + CString(L"f");
    EXPECT_EQ(b, L"abcdef");
    EXPECT_EQ(L"x" + a, L"xab");
    EXPECT_EQ(L'x' + a, L"xab");
    EXPECT_TRUE(L"ab" == a);
    EXPECT_TRUE(a != L"abc");
    EXPECT_TRUE(a != b);
    EXPECT_EQ(a.Compare(L"ab"), 0);
    EXPECT_LT(a.Compare(L"b"), 0);

    // Copies are independent.
    CString copy = a;
    a += L"++";
    EXPECT_EQ(copy, L"ab");
    EXPECT_EQ(a, L"ab++");

    CString moved = std::move(a);
    EXPECT_EQ(moved, L"ab++");

    // Assigning a pointer into the string's own text.
    moved = static_cast<LPCWSTR>(moved) + 2;
    EXPECT_EQ(moved, L"++");

    moved.Empty();
    EXPECT_TRUE(moved.IsEmpty());
    EXPECT_EQ(moved.GetLength(), 0);
    EXPECT_EQ(moved.GetString()[0], L'\0');

    EXPECT_TRUE(CString(static_cast<LPCWSTR>(nullptr)).IsEmpty());
    EXPECT_EQ(CString(L"abcdef", 3), L"abc");
    EXPECT_EQ(CString(L'-', 3), L"---");
}

}  // namespace
