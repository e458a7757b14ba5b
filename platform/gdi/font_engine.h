// Fonts through fontconfig (matching) and FreeType (metrics and glyphs).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "gdi/surface.h"

namespace velmora::gdi {

struct FontRequest {
    std::wstring face;       // face name as a template or LOGFONT gives it, e.g. L"MS UI Gothic"
    int em_pixels = 12;      // character height in pixels (9 pt at 96 DPI is 12)
    int weight = 0;          // 0 or 400 regular, 700 bold
    bool italic = false;
    std::string lang = "ja"; // fontconfig language the match must cover
};

class FontFace {
public:
    virtual ~FontFace() = default;
    // Cell metrics in pixels, as a text-metric record gives them.
    virtual int ascent() const = 0;
    virtual int descent() const = 0;
    int height() const { return ascent() + descent(); }
    virtual int average_char_width() const = 0;
    virtual int max_char_width() const = 0;
    // The em height the face was rendered at; height() - em_pixels() is the internal leading.
    virtual int em_pixels() const = 0;
    // Horizontal dialog base unit: (width of "A".."Z" "a".."z" / 26 + 1) / 2.
    virtual int dialog_base_width() const = 0;
    virtual int text_width(std::wstring_view text) const = 0;
    // Draws one line with the cell's top-left at (x, top), in `rgb` (0x00RRGGBB),
    // grey-scale antialiased over what is there, nothing outside `clip`.
    virtual void draw(Surface& surface, const PixelRect& clip, int x, int top, std::wstring_view text,
                      std::uint32_t rgb) const = 0;
    virtual std::string family() const = 0;
    // Whether the face has every character of `text` (line breaks and other
    // control characters aside), by fontconfig's character set of the
    // matched face: text it lacks would be drawn as empty boxes.
    virtual bool shows(std::wstring_view text) const = 0;
};

// The matched face, shared and cached by request; nullptr if nothing matches.
std::shared_ptr<const FontFace> open_font(const FontRequest& request);

// The em height at which the face matched for `request` has a cell (ascent +
// descent) of `cell_pixels`: a positive LOGFONT height asks for the cell.
int em_pixels_for_cell(const FontRequest& request, int cell_pixels);

}  // namespace velmora::gdi
