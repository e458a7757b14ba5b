// Logical fonts and text measurement.
#include <windows.h>

#include <cwchar>
#include <string_view>

#include "gdi/object_table.h"

using namespace velmora::gdi;

// Only the request is stored here. FontData::resolve() matches a face on first use, so a name that
// nothing matches still gets a handle; null comes back for a null record or when add_object()
// refuses.
HFONT CreateFontIndirectW(const LOGFONTW* font) {
    if (!font) return nullptr;
    FontData data;
    // The name may fill all LF_FACESIZE characters with no terminator, so the scan stops at the
    // array's end.
    std::size_t length = 0;
    while (length < LF_FACESIZE && font->lfFaceName[length] != L'\0') ++length;
    data.request.face.assign(font->lfFaceName, length);
    data.request.weight = font->lfWeight;
    data.request.italic = font->lfItalic != 0;
    // Negative: the em height; positive: the cell height; zero: the default size.
    if (font->lfHeight < 0) {
        // A height of -12 gives an em of 12. INT32_MIN has no positive int counterpart, and
        // negating it would overflow.
        data.request.em_pixels = font->lfHeight == INT32_MIN ? 0 : -font->lfHeight;
    } else if (font->lfHeight > 0) {
        // em_pixels keeps its default until resolve() works out the em that gives this cell
        // height.
        data.cell_height = font->lfHeight;
    }
    return static_cast<HFONT>(add_object(std::move(data), Lifetime::counted));
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size) {
    const DcData* data = find_dc(dc);
    // Null text is accepted only with a count of zero.
    if (!data || !size || count < 0 || (!text && count > 0)) return FALSE;
    const FontFace* face = selected_face(*data);
    if (!face) return FALSE;
    size->cx = face->text_width(std::wstring_view(text ? text : L"", static_cast<std::size_t>(count)));
    size->cy = face->height();
    return TRUE;
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics) {
    const DcData* data = find_dc(dc);
    if (!data || !metrics) return FALSE;
    const FontFace* face = selected_face(*data);
    if (!face) return FALSE;
    metrics->tmHeight = face->height();
    metrics->tmAscent = face->ascent();
    metrics->tmDescent = face->descent();
    metrics->tmInternalLeading = face->height() - face->em_pixels();
    metrics->tmExternalLeading = 0;
    metrics->tmAveCharWidth = face->average_char_width();
    metrics->tmMaxCharWidth = face->max_char_width();
    return TRUE;
}
