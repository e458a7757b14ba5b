// CString: the framework's wide-character string. Characters are wchar_t
// (UTF-32 here); the text is always terminated, so GetString() and the
// implicit conversion to LPCWSTR can be handed straight to API calls.
#pragma once

#include <windows.h>

#include <cstdarg>
#include <string>

#include "afx_types.h"

class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    // A null pointer gives an empty string; a resource number made with
    // MAKEINTRESOURCE loads that string from the string table, as the
    // framework does.
    CString(LPCWSTR psz);
    CString(LPCWSTR pch, int nLength);
    explicit CString(wchar_t ch, int nRepeat = 1);
    ~CString() = default;

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(LPCWSTR psz);
    CString& operator=(wchar_t ch);

    int GetLength() const { return static_cast<int>(m_str.size()); }
    BOOL IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    LPCWSTR GetString() const { return m_str.c_str(); }
    operator LPCWSTR() const { return m_str.c_str(); }

    wchar_t GetAt(int nIndex) const { return m_str.at(static_cast<std::size_t>(nIndex)); }
    wchar_t operator[](int nIndex) const { return GetAt(nIndex); }
    void SetAt(int nIndex, wchar_t ch) { m_str.at(static_cast<std::size_t>(nIndex)) = ch; }

    CString& operator+=(const CString& str);
    CString& operator+=(LPCWSTR psz);
    CString& operator+=(wchar_t ch);

    // Ordinal comparison: negative, zero or positive.
    int Compare(LPCWSTR psz) const;

    // Direct access for API calls that write text. GetBuffer(n) gives room
    // for at least n characters plus a terminator and keeps the current text;
    // ReleaseBuffer(-1) then takes the length up to the first terminator,
    // ReleaseBuffer(n) takes exactly n characters. Nothing else may be done
    // with the string between the two.
    LPWSTR GetBuffer();
    LPWSTR GetBuffer(int nMinBufferLength);
    LPWSTR GetBufferSetLength(int nNewLength);
    void ReleaseBuffer(int nNewLength = -1);

    // printf-style formatting with the framework's conventions in a wide
    // string: %s and %c take wide text, %S and %C (or %hs, %hc) narrow text,
    // %ls and %lc wide text, %I64 a 64-bit integer. The result is never
    // truncated. Arguments that are strings must be passed as LPCWSTR
    // (GetString() or a cast), not as CString objects. If the arguments cannot
    // be formatted (an invalid narrow character), the string is left as it was.
    void Format(LPCWSTR pszFormat, ...);
    void FormatV(LPCWSTR pszFormat, va_list args);
    void AppendFormat(LPCWSTR pszFormat, ...);
    void AppendFormatV(LPCWSTR pszFormat, va_list args);

    // Loads string nID from the string table, in the language that the
    // resource loader picks. Returns FALSE, and leaves the text as it was,
    // when the table has no such string or the string is empty.
    BOOL LoadString(UINT nID);
    BOOL LoadString(HINSTANCE hInstance, UINT nID);

    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, LPCWSTR b);
    friend CString operator+(LPCWSTR a, const CString& b);
    friend CString operator+(const CString& a, wchar_t b);
    friend CString operator+(wchar_t a, const CString& b);

    // != and the mirrored forms (LPCWSTR == CString) come from the language's
    // rewriting of ==; declaring them here would make mixed comparisons ambiguous.
    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, LPCWSTR b) { return a.Compare(b) == 0; }
    friend bool operator<(const CString& a, const CString& b) { return a.m_str < b.m_str; }

private:
    // Formats into a fresh string; false when the arguments cannot be formatted.
    static bool FormatInto(std::wstring& out, LPCWSTR pszFormat, va_list args);

    std::wstring m_str;
};

using CStringW = CString;
