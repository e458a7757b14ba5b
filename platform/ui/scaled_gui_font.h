// The platform's own text (captions, menus) in the stock GUI font at the
// scale of the window it is drawn in.
#pragma once

#include <windows.h>

#include <algorithm>

#include "ui/ui.h"

namespace velmora::ui {

// The stock GUI font itself at scale 1; at any other scale a font of the
// same face, 12 pixels at 96 dpi grown by the scale, held for as long as this
// lives. Where no font can be made (the process holds too many objects) it
// is the stock one after all.
class ScaledGuiFont {
public:
    explicit ScaledGuiFont(double scale) {
        const int pixels = scaled(kStockPixels, scale);
        if (pixels == kStockPixels) return;
        LOGFONTW lf{};
        lf.lfHeight = -pixels;
        std::copy_n(kStockFace, std::size(kStockFace), lf.lfFaceName);
        own_ = CreateFontIndirectW(&lf);
    }
    ~ScaledGuiFont() {
        if (own_) DeleteObject(own_);
    }
    ScaledGuiFont(const ScaledGuiFont&) = delete;
    ScaledGuiFont& operator=(const ScaledGuiFont&) = delete;

    HFONT get() const { return own_ ? own_ : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

private:
    // What the stock GUI font is made of.
    static constexpr wchar_t kStockFace[] = L"MS UI Gothic";
    static constexpr int kStockPixels = 12;

    HFONT own_ = nullptr;
};

}  // namespace velmora::ui
