// Conversions between the platform's wide text (wchar_t, one code point each)
// and UTF-8, as file names, font names and window titles need.
#pragma once

#include <string>
#include <string_view>

namespace velmora::gdi {

// Code points that are not Unicode scalar values become U+FFFD.
std::string utf8_from_wide(std::wstring_view text);
// Malformed sequences become U+FFFD.
std::wstring wide_from_utf8(std::string_view text);

}  // namespace velmora::gdi
