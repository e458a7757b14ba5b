// What the colour dialog's files share: control ids, the private messages
// between the dialog and its own child controls, class names and layout.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "ui/dialogs/colour_hls.h"
#include "ui/dialogs/template_writer.h"

namespace velmora::ui::colour {

// Control ids, as the platform's colour dialog numbers them.
constexpr int kLumBar = 702;
constexpr int kHueEdit = 703;
constexpr int kSatEdit = 704;
constexpr int kLumEdit = 705;
constexpr int kRedEdit = 706;
constexpr int kGreenEdit = 707;
constexpr int kBlueEdit = 708;
constexpr int kSample = 709;
constexpr int kSpectrum = 710;
constexpr int kAddCustom = 712;
constexpr int kDefineCustom = 719;
constexpr int kBasicGrid = 720;
constexpr int kCustomGrid = 721;
constexpr int kHueLabel = 723;
constexpr int kSatLabel = 724;
constexpr int kLumLabel = 725;
constexpr int kRedLabel = 726;
constexpr int kGreenLabel = 727;
constexpr int kBlueLabel = 728;
constexpr int kBasicLabel = 729;
constexpr int kSampleLabel = 730;
constexpr int kCustomLabel = 732;

// The six fields in the order hue, sat, lum, red, green, blue.
constexpr std::array<int, 6> kFields = {kHueEdit, kSatEdit, kLumEdit, kRedEdit, kGreenEdit, kBlueEdit};

// Child classes of the dialog's own.
constexpr wchar_t kGridClass[] = L"VelmoraColourGrid";
constexpr wchar_t kSpectrumClass[] = L"VelmoraColourSpectrum";
constexpr wchar_t kLumBarClass[] = L"VelmoraColourLumBar";
constexpr wchar_t kSampleClass[] = L"VelmoraColourSample";

// Asked of the dialog by its children.
// wParam the grid's id, lParam a box index: the box's colour.
constexpr UINT kMsgBoxColour = WM_USER + 0x300;
// wParam the grid's id: the index of the box that holds the chosen colour, or -1.
constexpr UINT kMsgMarkedBox = WM_USER + 0x301;
// The current colour, as hue | lum << 8 | sat << 16 (each 0..240).
constexpr UINT kMsgCurrentHls = WM_USER + 0x302;
// The current colour as the COLORREF that OK would return.
constexpr UINT kMsgCurrentColour = WM_USER + 0x305;
// Told to the dialog by its children.
// wParam the grid's id, lParam the box index: a box was chosen.
constexpr UINT kMsgBoxChosen = WM_USER + 0x303;
// lParam packed as kMsgCurrentHls: the spectrum or the bar moved the colour.
constexpr UINT kMsgHlsPicked = WM_USER + 0x304;
// Asked of a grid: wParam the box to give the focus mark to; answers the box that has it.
constexpr UINT kMsgGridSetFocusBox = WM_USER + 0x310;
constexpr UINT kMsgGridFocusBox = WM_USER + 0x311;

inline LPARAM pack(const Hls& hls) { return hls.hue | (hls.lum << 8) | (hls.sat << 16); }
inline Hls unpack(LRESULT packed) {
    auto v = static_cast<DWORD>(packed);
    return Hls{static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF)};
}

// The 48 basic colours, row by row, 8 to a row.
constexpr int kBasicColumns = 8;
constexpr int kBasicRows = 6;
constexpr int kCustomRows = 2;
constexpr int kCustomCount = 16;
extern const std::array<COLORREF, kBasicColumns * kBasicRows> kBasicColours;

// Widths in dialog units: the left part alone, and the whole dialog.
constexpr int kLeftWidth = 152;
constexpr int kFullWidth = 322;
constexpr int kHeight = 184;

// The template, with its texts in the user-interface language.
TemplateWriter build_template();

// Box geometry inside a grid's client area, at a scale: each box sits in its
// cell with room around it for three lines (its sunken edge, the chosen
// colour's mark and the focus rectangle).
RECT box_rect(const RECT& client, int columns, int rows, int index, double scale);
int box_at(const RECT& client, int columns, int rows, POINT p);

}  // namespace velmora::ui::colour

namespace velmora::ui::colour {

void register_grid_class();
void register_picture_classes();
// Repaints the parts of the spectrum under the crosshair's old and new places.
void invalidate_crosshair(HWND spectrum, const Hls& from, const Hls& to);

}  // namespace velmora::ui::colour
