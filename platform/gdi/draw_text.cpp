// DrawTextW: alignment, clipping, the opaque background and the mnemonic underline.
#include <windows.h>

#include <algorithm>
#include <cwchar>

#include "gdi/object_table.h"
#include "gdi/pixel_ops.h"
#include "gdi/text_layout.h"

using namespace velmora::gdi;

namespace {

constexpr int kTabStopChars = 8;

// Draws the parts of one laid-out line in surface pixels. The clip is already cut to what may be
// touched, and tab_width is 0 unless tabs are being expanded.
struct LinePainter {
    const Canvas& canvas;
    const FontFace& face;
    PixelRect clip;
    std::uint32_t text_pixel;
    int tab_width;

    // Draws text[begin, end) with its cell's top-left at surface (x, y), tab
    // stops counted from x.
    void draw(std::wstring_view text, int x, int y) const {
        // pen is the distance in pixels from x, and run is the first character not yet drawn. For
        // "ab\tc", the tab at index 2 draws "ab", moves pen on to where the tab ends and sets run
        // to 3; the last flush then draws "c".
        int pen = 0;
        std::size_t run = 0;
        auto flush = [&](std::size_t upto) {
            if (upto > run) {
                const std::wstring_view piece = text.substr(run, upto - run);
                face.draw(*canvas.surface, clip, x + pen, y, piece, text_pixel);
                pen += face.text_width(piece);
            }
        };
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != L'\t') continue;
            flush(i);
            pen += char_advance(face, L'\t', pen, tab_width);
            run = i + 1;
        }
        flush(text.size());
    }

    void underline(int x, int y, int width) const {
        // The line goes one row below the baseline, or on it if the face has no descent. With y
        // 100, ascent 12 and descent 3 that is row 113.
        const int row = y + face.ascent() + std::min(1, face.descent());
        // Pixels are written straight into the row, so both the columns and the row have to be
        // held inside the clip here.
        for (int px = std::max(x, clip.left); px < std::min(x + width, clip.right); ++px) {
            if (row >= clip.top && row < clip.bottom) canvas.surface->row(row)[px] = text_pixel;
        }
    }
};

}  // namespace

int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format) {
    const DcData* data = find_dc(dc);
    if (!data || !text || !rect) return 0;
    const FontFace* face = selected_face(*data);
    if (!face) return 0;
    // A negative count means the text ends at its null character.
    const std::size_t length = count < 0 ? std::wcslen(text) : static_cast<std::size_t>(count);

    const LineMode line_mode = (format & DT_SINGLELINE) ? LineMode::single : LineMode::multi;
    const PreparedText prepared = prepare_text(std::wstring_view(text, length),
                                               (format & DT_NOPREFIX) ? PrefixMode::keep : PrefixMode::process,
                                               line_mode);
    LayoutOptions options;
    options.lines = line_mode;
    options.word_break = (format & DT_WORDBREAK) != 0;
    options.max_width = rect->right - rect->left;
    options.tab_width = (format & DT_EXPANDTABS) ? kTabStopChars * face->average_char_width() : 0;
    const std::vector<TextLine> lines = lay_out(prepared.text, *face, options);

    const int line_height = face->height();
    const int total_height = line_height * static_cast<int>(lines.size());
    // Measuring returns before anything is drawn and moves only the right and bottom edges. The
    // old width has already served as the wrapping limit, so the caller must set it beforehand.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const TextLine& line : lines) widest = std::max(widest, line.width);
        rect->right = rect->left + widest;
        rect->bottom = rect->top + total_height;
        return total_height;
    }

    // Vertical placement applies to a single line only.
    int offset = 0;
    if (line_mode == LineMode::single && (format & DT_VCENTER)) {
        offset = (rect->bottom - rect->top - line_height) / 2;
    } else if (line_mode == LineMode::single && (format & DT_BOTTOM)) {
        offset = rect->bottom - rect->top - line_height;
    }

    const Canvas canvas = canvas_of(data->target);
    // Without a drawable surface the drawing is skipped, but the height is still returned.
    if (canvas.drawable()) {
        const PixelRect bounds = surface_rect(canvas, rect->left, rect->top, rect->right, rect->bottom);
        const LinePainter painter{canvas, *face, (format & DT_NOCLIP) ? canvas.clip : intersect(canvas.clip, bounds),
                                  pixel_from_colorref(data->text_color), options.tab_width};
        const bool opaque = data->bk_mode == OPAQUE;
        const bool show_mnemonic = prepared.mnemonic && !(format & DT_HIDEPREFIX);
        int y = bounds.top + offset;
        for (const TextLine& line : lines) {
            int x = bounds.left;
            if (format & DT_CENTER) {
                x += (bounds.width() - line.width) / 2;
            } else if (format & DT_RIGHT) {
                x = bounds.right - line.width;
            }
            // The background covers just the cells of each line, not the whole rectangle, and goes
            // down first because the glyphs are blended over it. The coordinates are surface
            // pixels already, hence the canvas with origin 0, 0.
            if (opaque) {
                const Canvas cell_canvas{canvas.surface, painter.clip, 0, 0};
                fill_surface_rect(cell_canvas, PixelRect{x, y, x + line.width, y + line_height},
                                  pixel_from_colorref(data->bk_color));
            }
            const std::wstring_view content = std::wstring_view(prepared.text).substr(line.begin, line.end - line.begin);
            painter.draw(content, x, y);
            // The mnemonic is an index into the prepared text, so it is underlined on whichever
            // line holds it. The text before it is measured with the same tab width that draw
            // uses, which keeps the underline beneath its character after a tab.
            if (show_mnemonic && *prepared.mnemonic >= line.begin && *prepared.mnemonic < line.end) {
                const std::size_t at = *prepared.mnemonic - line.begin;
                const int before = run_width(*face, content.substr(0, at), options.tab_width);
                const int width = char_advance(*face, content[at], before, options.tab_width);
                painter.underline(x + before, y, width);
            }
            y += line_height;
        }
    }
    // The result runs from the top of the rectangle to the bottom of the last line, so it includes
    // the vertical offset.
    return offset + total_height;
}
