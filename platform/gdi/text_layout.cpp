/*
 * Prepares text for drawing and splits it into measured lines. prepare_text resolves prefixes
 * first; lay_out then cuts the result at line breaks and hands each non-empty paragraph to
 * wrap_paragraph when word breaking is on. Lines are index ranges into the text given to lay_out,
 * not copies, so they match the mnemonic index only if that text is the prepared one. Wrapping and
 * measuring both use char_advance, with tab stops counted from the start of the line.
 */
#include "gdi/text_layout.h"

namespace velmora::gdi {
namespace {

// Han, kana, CJK punctuation, full-width forms and Hangul: a line may break
// before or after any of them, as Japanese text has no spaces to break at.
bool is_cjk(wchar_t c) {
    const auto v = static_cast<std::uint32_t>(c);
    return (v >= 0x2E80 && v <= 0x9FFF) || (v >= 0xAC00 && v <= 0xD7AF) || (v >= 0xF900 && v <= 0xFAFF) ||
           (v >= 0xFF00 && v <= 0xFFEF) || (v >= 0x20000 && v <= 0x3FFFF);
}

// Needs i >= 1, as it looks at the character before. In a run of spaces the only break is after
// the last one, so a new line starts with a visible character.
bool can_break_before(std::wstring_view text, std::size_t i) {
    const wchar_t before = text[i - 1];
    const wchar_t here = text[i];
    if (before == L' ') return here != L' ';
    return here != L' ' && (is_cjk(before) || is_cjk(here));
}

void wrap_paragraph(std::wstring_view text, std::size_t begin, std::size_t end, const FontFace& face,
                    const LayoutOptions& options, std::vector<TextLine>& lines) {
    std::size_t start = begin;
    // The caller passes a non-empty range. Each pass moves forward, because stop is either `end`
    // or a break found beyond `start`.
    do {
        std::size_t candidate = start;  // last place the line may end, start if none yet
        bool overflowing = false;
        std::size_t stop = end;
        int pen = 0;
        for (std::size_t i = start; i < end; ++i) {
            if (i > start && can_break_before(text, i)) {
                // The word was too wide and had no earlier break, so the line runs on to the first
                // break after it.
                if (overflowing) {
                    stop = i;
                    break;
                }
                candidate = i;
            }
            const int next = pen + char_advance(face, text[i], pen, options.tab_width);
            // Spaces may hang past the edge: they are trimmed at the break anyway.
            if (next > options.max_width && text[i] != L' ') {
                // With 10-pixel characters and a width of 50, "aaa bbb" overflows at the second
                // 'b'; the candidate is 4, so the line becomes [0, 3) once its space is trimmed
                // and the next starts at 4.
                if (candidate > start) {
                    stop = candidate;
                    break;
                }
                overflowing = true;
            }
            pen = next;
        }
        std::size_t line_end = stop;
        // Only a wrapped line loses its trailing spaces; those at the paragraph's end stay and
        // count in the width.
        if (stop < end) {
            while (line_end > start && text[line_end - 1] == L' ') --line_end;
        }
        // The width is measured afresh because `pen` may include trimmed spaces or characters that
        // go to the next line.
        lines.push_back(TextLine{start, line_end, run_width(face, text.substr(start, line_end - start),
                                                            options.tab_width)});
        start = stop;
        while (start < end && text[start] == L' ') ++start;
    } while (start < end);
}

}  // namespace

// "&File && &Edit" in process mode becomes "File & Edit" with mnemonic 0; the later lone '&' is
// dropped without marking anything.
PreparedText prepare_text(std::wstring_view text, PrefixMode prefixes, LineMode lines) {
    PreparedText out;
    out.text.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (lines == LineMode::single && (c == L'\r' || c == L'\n')) continue;
        if (c == L'&' && prefixes == PrefixMode::process) {
            if (i + 1 >= text.size()) break;
            if (text[i + 1] == L'&') {
                out.text += L'&';
                ++i;
                continue;
            }
            // The character after a lone '&' is the mnemonic; the first one wins.
            if (!out.mnemonic) out.mnemonic = out.text.size();
            continue;
        }
        out.text += c;
    }
    // The mnemonic is set before its character is appended, and that may never happen: "a&\n" in
    // single mode leaves "a" with mnemonic 1, past the end.
    if (out.mnemonic && *out.mnemonic >= out.text.size()) out.mnemonic.reset();
    return out;
}

int char_advance(const FontFace& face, wchar_t c, int pen, int tab_width) {
    // A tab advances to the next stop strictly beyond `pen`: with stops every 20, 25 advances by
    // 15 and 40 by a full 20.
    if (c == L'\t') return tab_width > 0 ? (pen / tab_width + 1) * tab_width - pen : 0;
    if (c == L'\r' || c == L'\n') return 0;
    return face.text_width(std::wstring_view(&c, 1));
}

int run_width(const FontFace& face, std::wstring_view text, int tab_width) {
    // Without tabs or line breaks the font measures the run as a whole; otherwise each advance
    // depends on the position reached so far.
    if (text.find_first_of(L"\t\r\n") == std::wstring_view::npos) return face.text_width(text);
    int pen = 0;
    for (wchar_t c : text) pen += char_advance(face, c, pen, tab_width);
    return pen;
}

std::vector<TextLine> lay_out(std::wstring_view text, const FontFace& face, const LayoutOptions& options) {
    std::vector<TextLine> lines;
    if (options.lines == LineMode::single) {
        lines.push_back(TextLine{0, text.size(), run_width(face, text, options.tab_width)});
        return lines;
    }
    std::size_t begin = 0;
    while (true) {
        std::size_t end = text.find_first_of(L"\r\n", begin);
        const bool last = end == std::wstring_view::npos;
        if (last) end = text.size();
        if (options.word_break && end > begin) {
            wrap_paragraph(text, begin, end, face, options, lines);
        } else {
            // Empty paragraphs get a line too, so blank lines keep their place and empty text
            // still yields one line.
            lines.push_back(TextLine{begin, end, run_width(face, text.substr(begin, end - begin), options.tab_width)});
        }
        if (last) break;
        begin = end + 1;
        // "\r\n" counts as one break, whereas "\n\r" counts as two.
        if (text[end] == L'\r' && begin < text.size() && text[begin] == L'\n') ++begin;
        // A break at the very end starts no further line.
        if (begin >= text.size()) break;
    }
    return lines;
}

}  // namespace velmora::gdi
