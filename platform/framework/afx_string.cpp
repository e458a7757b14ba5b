#include "afx_string.h"

#include <wchar.h>  // open_wmemstream

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

namespace {

// The C library's wide printf reads %s and %c as narrow text; the framework's
// wide Format reads them as wide text. Rewrites the framework's conventions
// into the C library's: %s -> %ls, %c -> %lc, %S/%hs -> %s, %C/%hc -> %c,
// %ws -> %ls, %I64 -> %ll, %I32 -> (none), %I -> %z. Everything else is copied.
std::wstring TranslateFormat(LPCWSTR format) {
    std::wstring out;
    const std::size_t length = std::wcslen(format);
    out.reserve(length + 8);
    std::size_t i = 0;
    while (i < length) {
        const wchar_t c = format[i++];
        out += c;
        if (c != L'%') {
            continue;
        }
        // Flags, width and precision pass through unchanged.
        while (i < length && std::wcschr(L"-+ #0123456789.*", format[i]) != nullptr) {
            out += format[i++];
        }
        enum class Width { Default, Narrow, Wide } textWidth = Width::Default;
        std::wstring lengthModifier;
        while (i < length) {
            const wchar_t m = format[i];
            if (m == L'h') {
                textWidth = Width::Narrow;
                lengthModifier += m;
                ++i;
            } else if (m == L'l' || m == L'w') {
                textWidth = Width::Wide;
                lengthModifier += L'l';
                ++i;
            } else if (m == L'L' || m == L'z' || m == L'j' || m == L't' || m == L'q') {
                lengthModifier += m;
                ++i;
            } else if (m == L'I') {
                if (format[i + 1] == L'6' && format[i + 2] == L'4') {
                    lengthModifier += L"ll";
                    i += 3;
                } else if (format[i + 1] == L'3' && format[i + 2] == L'2') {
                    i += 3;
                } else {
                    lengthModifier += L'z';
                    ++i;
                }
            } else {
                break;
            }
        }
        if (i >= length) {
            out += lengthModifier;
            break;
        }
        const wchar_t conversion = format[i++];
        switch (conversion) {
        case L's':
        case L'c':
            out += textWidth == Width::Narrow ? L"" : L"l";
            out += conversion;
            break;
        case L'S':
        case L'C':
            out += textWidth == Width::Wide ? L"l" : L"";
            out += conversion == L'S' ? L's' : L'c';
            break;
        default:
            out += lengthModifier;
            out += conversion;
            break;
        }
    }
    return out;
}

}  // namespace

CString::CString(LPCWSTR psz) {
    if (psz == nullptr) {
        return;
    }
    if (IS_INTRESOURCE(psz)) {
        LoadString(LOWORD(reinterpret_cast<ULONG_PTR>(psz)));
        return;
    }
    m_str = psz;
}

CString::CString(LPCWSTR pch, int nLength) {
    if (pch != nullptr && nLength > 0) {
        m_str.assign(pch, static_cast<std::size_t>(nLength));
    }
}

CString::CString(wchar_t ch, int nRepeat) {
    if (nRepeat > 0) {
        m_str.assign(static_cast<std::size_t>(nRepeat), ch);
    }
}

CString& CString::operator=(LPCWSTR psz) {
    if (psz == nullptr) {
        m_str.clear();
    } else {
        m_str = psz;  // std::wstring copes with psz pointing into m_str
    }
    return *this;
}

CString& CString::operator=(wchar_t ch) {
    m_str.assign(1, ch);
    return *this;
}

CString& CString::operator+=(const CString& str) {
    m_str += str.m_str;
    return *this;
}

CString& CString::operator+=(LPCWSTR psz) {
    if (psz != nullptr) {
        m_str += psz;
    }
    return *this;
}

CString& CString::operator+=(wchar_t ch) {
    m_str += ch;
    return *this;
}

int CString::Compare(LPCWSTR psz) const { return m_str.compare(psz != nullptr ? psz : L""); }

LPWSTR CString::GetBuffer() { return m_str.data(); }

LPWSTR CString::GetBuffer(int nMinBufferLength) {
    if (nMinBufferLength > GetLength()) {
        m_str.resize(static_cast<std::size_t>(nMinBufferLength));
    }
    return m_str.data();
}

LPWSTR CString::GetBufferSetLength(int nNewLength) {
    m_str.resize(static_cast<std::size_t>(std::max(nNewLength, 0)));
    return m_str.data();
}

void CString::ReleaseBuffer(int nNewLength) {
    const std::size_t length = nNewLength < 0 ? std::wcslen(m_str.c_str())
                                              : std::min(static_cast<std::size_t>(nNewLength), m_str.size());
    m_str.resize(length);
}

bool CString::FormatInto(std::wstring& out, LPCWSTR pszFormat, va_list args) {
    if (pszFormat == nullptr) {
        return false;
    }
    const std::wstring format = TranslateFormat(pszFormat);
    // A stream that grows as it is written: the result is never cut short and
    // never overflows. (A fixed buffer retried at growing sizes cannot work
    // here: vswprintf fails in the same way, errno included, for a buffer that
    // is too small and for a narrow character that cannot be converted.)
    wchar_t* text = nullptr;
    std::size_t length = 0;
    FILE* stream = open_wmemstream(&text, &length);
    if (stream == nullptr) {
        return false;
    }
    va_list attempt;
    va_copy(attempt, args);
    const int written = std::vfwprintf(stream, format.c_str(), attempt);
    va_end(attempt);
    const bool closed = std::fclose(stream) == 0;
    const bool ok = written >= 0 && closed && text != nullptr;
    if (ok) {
        out.assign(text, length);
    }
    std::free(text);
    return ok;
}

void CString::FormatV(LPCWSTR pszFormat, va_list args) {
    std::wstring result;
    if (FormatInto(result, pszFormat, args)) {
        m_str = std::move(result);
    }
}

void CString::Format(LPCWSTR pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::AppendFormatV(LPCWSTR pszFormat, va_list args) {
    std::wstring result;
    if (FormatInto(result, pszFormat, args)) {
        m_str += result;
    }
}

void CString::AppendFormat(LPCWSTR pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    AppendFormatV(pszFormat, args);
    va_end(args);
}

BOOL CString::LoadString(UINT nID) { return LoadString(nullptr, nID); }

BOOL CString::LoadString(HINSTANCE hInstance, UINT nID) {
    // With no room given, LoadStringW hands out a read-only pointer to the
    // text in the string table and its length, so nothing is ever cut short.
    const wchar_t* text = nullptr;
    const int length = ::LoadStringW(hInstance, nID, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || text == nullptr) {
        return FALSE;
    }
    m_str.assign(text, static_cast<std::size_t>(length));
    return TRUE;
}

CString operator+(const CString& a, const CString& b) {
    CString result(a);
    result += b;
    return result;
}

CString operator+(const CString& a, LPCWSTR b) {
    CString result(a);
    result += b;
    return result;
}

CString operator+(LPCWSTR a, const CString& b) {
    CString result(a);
    result += b;
    return result;
}

CString operator+(const CString& a, wchar_t b) {
    CString result(a);
    result += b;
    return result;
}

CString operator+(wchar_t a, const CString& b) {
    CString result(a);
    result += b;
    return result;
}
