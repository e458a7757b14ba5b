// Turning a DrawText string into lines: '&' prefixes, line breaks, word wrap, tabs.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gdi/font_engine.h"

namespace velmora::gdi {

struct PreparedText {
    std::wstring text;                     // what is drawn, prefixes resolved
    std::optional<std::size_t> mnemonic;   // index into text of the character to underline
};

enum class PrefixMode { process, keep };
enum class LineMode { multi, single };

// "&&" becomes "&", "&X" becomes X marked as the mnemonic, a trailing '&' is
// dropped (all only in PrefixMode::process). In LineMode::single carriage
// returns and line feeds are dropped.
PreparedText prepare_text(std::wstring_view text, PrefixMode prefixes, LineMode lines);

struct TextLine {
    std::size_t begin = 0;
    std::size_t end = 0;  // exclusive
    int width = 0;
};

struct LayoutOptions {
    LineMode lines = LineMode::multi;
    bool word_break = false;
    int max_width = 0;  // the rectangle's width, for word breaking
    int tab_width = 0;  // distance of tab stops; 0 makes a tab take no room
};

// Splits at '\n' ("\r\n" and a lone '\r' too) and, with word breaking, after
// spaces and around CJK characters where the rectangle's width runs out. A
// word wider than the rectangle keeps a line of its own.
std::vector<TextLine> lay_out(std::wstring_view text, const FontFace& face, const LayoutOptions& options);

// Width of a run drawn from a tab-stop origin, expanding tabs.
int run_width(const FontFace& face, std::wstring_view text, int tab_width);

// Advance of one character at horizontal offset `pen` from the line start.
int char_advance(const FontFace& face, wchar_t c, int pen, int tab_width);

}  // namespace velmora::gdi
