// The system colours: a plain classic palette, and one brush for each colour.
#include <windows.h>

#include <array>

#include "gdi/object_table.h"
#include "gdi/surface.h"

using namespace velmora::gdi;

namespace {

constexpr int kColorCount = 31;

constexpr std::array<COLORREF, kColorCount> kPalette = [] {
    std::array<COLORREF, kColorCount> c{};
    c[0] = 0xC0C0C0;   // scroll bar
    c[1] = 0x808000;   // desktop
    c[2] = 0x800000;   // active caption
    c[3] = 0x808080;   // inactive caption
    c[4] = 0xC0C0C0;   // menu
    c[COLOR_WINDOW] = 0xFFFFFF;
    c[6] = 0x000000;   // window frame
    c[7] = 0x000000;   // menu text
    c[COLOR_WINDOWTEXT] = 0x000000;
    c[9] = 0xFFFFFF;   // caption text
    c[10] = 0xC0C0C0;  // active border
    c[11] = 0xC0C0C0;  // inactive border
    c[12] = 0x808080;  // application workspace
    c[13] = 0x800000;  // highlight (navy)
    c[14] = 0xFFFFFF;  // highlight text
    c[COLOR_3DFACE] = 0xC0C0C0;
    c[COLOR_3DSHADOW] = 0x808080;
    c[COLOR_GRAYTEXT] = 0x808080;
    c[COLOR_BTNTEXT] = 0x000000;
    c[19] = 0xC0C0C0;  // inactive caption text
    c[COLOR_3DHIGHLIGHT] = 0xFFFFFF;
    c[COLOR_3DDKSHADOW] = 0x000000;
    c[COLOR_3DLIGHT] = 0xC0C0C0;
    c[23] = 0x000000;  // tooltip text
    c[24] = 0xE1FFFF;  // tooltip background
    c[26] = 0x800000;  // hot-tracked item
    c[27] = 0x800000;  // gradient of the active caption
    c[28] = 0x808080;  // gradient of the inactive caption
    c[29] = 0x800000;  // menu highlight
    c[30] = 0xC0C0C0;  // menu bar
    return c;
}();

}  // namespace

DWORD GetSysColor(int index) {
    if (index < 0 || index >= kColorCount) return 0;
    return kPalette[static_cast<std::size_t>(index)];
}

HBRUSH GetSysColorBrush(int index) {
    if (index < 0 || index >= kColorCount) return nullptr;
    // Made on first request and kept for the process, like stock objects.
    static std::array<HGDIOBJ, kColorCount> brushes{};
    HGDIOBJ& brush = brushes[static_cast<std::size_t>(index)];
    if (!brush) {
        const COLORREF color = kPalette[static_cast<std::size_t>(index)];
        brush = add_object(BrushData{false, color, pixel_from_colorref(color)}, Lifetime::stock);
    }
    return static_cast<HBRUSH>(brush);
}
