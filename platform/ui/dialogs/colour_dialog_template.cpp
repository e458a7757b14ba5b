// The colour dialog's template, built in memory: the basic and custom
// colour grids with the buttons under them on the left, the spectrum,
// luminance bar, sample and the six fields on the right. Its texts follow the
// user-interface language.
#include "ui/dialogs/colour_dialog_parts.h"
#include "ui/resources/resources.h"
#include "ui/ui.h"

namespace velmora::ui::colour {

// Supplies the dialog's basic palette, its texts in two languages, its template and the geometry
// of its grids. build_template picks the texts and writes the header and then the controls, whose
// ids the dialog and its children later use to reach one another. The palette, box_rect and box_at
// share one numbering, row by row from the top left, so the index found under a click is also the
// index of the colour drawn there.
const std::array<COLORREF, kBasicColumns * kBasicRows> kBasicColours = {
    RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),
    RGB(128, 255, 255), RGB(0, 128, 255),   RGB(255, 128, 192), RGB(255, 128, 255),
    RGB(255, 0, 0),     RGB(255, 255, 0),   RGB(128, 255, 0),   RGB(0, 255, 64),
    RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192), RGB(255, 0, 255),
    RGB(128, 64, 64),   RGB(255, 128, 64),  RGB(0, 255, 0),     RGB(0, 128, 128),
    RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),
    RGB(128, 0, 0),     RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),
    RGB(0, 0, 255),     RGB(0, 0, 160),     RGB(128, 0, 128),   RGB(128, 0, 255),
    RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),      RGB(0, 64, 64),
    RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),
    RGB(0, 0, 0),       RGB(128, 128, 0),   RGB(128, 128, 64),  RGB(128, 128, 128),
    RGB(64, 128, 128),  RGB(192, 192, 192), RGB(64, 0, 64),     RGB(255, 255, 255),
};

namespace {

// Both tables fill this by position, so a member added or moved here must be added or moved in
// each of them.
struct Texts {
    const wchar_t* title;
    const wchar_t* basic;
    const wchar_t* custom;
    const wchar_t* define;
    const wchar_t* ok;
    const wchar_t* cancel;
    const wchar_t* sample;
    const wchar_t* hue;
    const wchar_t* sat;
    const wchar_t* lum;
    const wchar_t* red;
    const wchar_t* green;
    const wchar_t* blue;
    const wchar_t* add;
};

// Each & marks an access key. The letters B, C, D, O, E, S, L, R, G, U and A are used once each,
// so a new text needs another letter.
constexpr Texts kEnglish{L"Color",  L"&Basic colors:", L"&Custom colors:", L"&Define Custom Colors >>",
                         L"OK",     L"Cancel",         L"Color|S&olid",    L"Hu&e:",
                         L"&Sat:",  L"&Lum:",          L"&Red:",           L"&Green:",
                         L"Bl&ue:", L"&Add to Custom Colors"};
// The access keys are the same letters as in English, put in brackets because the Japanese words
// do not contain them.
constexpr Texts kJapanese{L"色の設定",     L"基本色(&B):",   L"作成した色(&C):", L"色の作成(&D) >>",
                          L"OK",           L"キャンセル",    L"色|純色(&O)",     L"色合い(&E):",
                          L"鮮やかさ(&S):", L"明るさ(&L):",   L"赤(&R):",         L"緑(&G):",
                          L"青(&U):",      L"色の追加(&A)"};

// Predefined class ordinals of the dialog template format; the dialog's own controls are given by
// class name instead.
constexpr std::uint16_t kButton = 0x0080;
constexpr std::uint16_t kEdit = 0x0081;
constexpr std::uint16_t kStatic = 0x0082;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// Written in the header ahead of the items, so it must equal the number of item calls: 7 on the
// left, 4 for the spectrum to the sample label, 12 for the fields and 1 for the add button.
constexpr int kControlCount = 24;

}  // namespace

TemplateWriter build_template() {
    // The low ten bits are the primary language: 0x0411 gives 0x11 and takes the Japanese texts,
    // while 0x0409 gives 0x09 and, like other languages, takes the English ones.
    const Texts& t = (ui_language() & 0x3FF) == 0x11 ? kJapanese : kEnglish;
    TemplateWriter w;
    w.header(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, kControlCount, kFullWidth, kHeight, t.title, 9,
             L"MS UI Gothic");
    // Left: the grids, Define Custom Colors, OK and Cancel.
    w.item(kChild | SS_LEFT, 4, 4, 140, 9, kBasicLabel, kStatic, t.basic);
    // Item order is tab order, and a label's access key moves to the next control that can take
    // the focus, so each grid must directly follow its label.
    w.item(kChild | WS_TABSTOP | WS_GROUP, 4, 14, 140, 86, kBasicGrid, kGridClass, L"");
    w.item(kChild | SS_LEFT, 4, 106, 140, 9, kCustomLabel, kStatic, t.custom);
    w.item(kChild | WS_TABSTOP | WS_GROUP, 4, 116, 140, 28, kCustomGrid, kGridClass, L"");
    w.item(kChild | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 4, 150, 140, 14, kDefineCustom, kButton, t.define);
    // Wide enough for "キャンセル" inside the focus rectangle.
    w.item(kChild | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 4, 166, 52, 14, IDOK, kButton, t.ok);
    // Without WS_GROUP, Cancel shares OK's group and the arrow keys move between the two.
    w.item(kChild | WS_TABSTOP | BS_PUSHBUTTON, 60, 166, 52, 14, IDCANCEL, kButton, t.cancel);
    // Right: spectrum, luminance bar, sample and the fields.
    w.item(kChild | WS_GROUP, 152, 4, 130, 116, kSpectrum, kSpectrumClass, L"");
    w.item(kChild, 290, 4, 20, 116, kLumBar, kLumBarClass, L"");
    w.item(kChild, 152, 124, 44, 26, kSample, kSampleClass, L"");
    w.item(kChild | SS_CENTER, 152, 152, 44, 9, kSampleLabel, kStatic, t.sample);
    const struct {
        int label_id;
        const wchar_t* label;
        int edit_id;
        int x, label_width, y;
    } fields[] = {
        {kHueLabel, t.hue, kHueEdit, 198, 50, 124},     {kSatLabel, t.sat, kSatEdit, 198, 50, 138},
        {kLumLabel, t.lum, kLumEdit, 198, 50, 152},     {kRedLabel, t.red, kRedEdit, 270, 30, 124},
        {kGreenLabel, t.green, kGreenEdit, 270, 30, 138}, {kBlueLabel, t.blue, kBlueEdit, 270, 30, 152},
    };
    for (const auto& f : fields) {
        // The 9-unit label sits 2 units lower to centre on the 12-unit field: for y = 124 it spans
        // 126 to 135 beside 124 to 136.
        w.item(kChild | SS_RIGHT, f.x, f.y + 2, f.label_width, 9, f.label_id, kStatic, f.label);
        // In the right-hand column the field starts at 270 + 30 + 2 = 302 and ends at 320, just
        // inside kFullWidth.
        w.item(kChild | WS_TABSTOP | WS_GROUP | WS_BORDER | ES_NUMBER | ES_AUTOHSCROLL, f.x + f.label_width + 2, f.y,
               18, 12, f.edit_id, kEdit, L"");
    }
    w.item(kChild | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 152, 166, 166, 14, kAddCustom, kButton, t.add);
    return w;
}

RECT box_rect(const RECT& client, int columns, int rows, int index, double scale) {
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    // With 8 columns, index 19 is column 3 of row 2.
    const int column = index % columns;
    const int row = index / columns;
    // Each box sits in its cell with a margin that leaves room for the marks.
    const int margin = 3 * line_width(scale);
    // Multiplying before dividing spreads the spare pixels: 283 pixels over 8 columns put the
    // edges at 0, 35, 70, 106 and so on, and neighbouring cells share an edge without gaps.
    const int left = client.left + width * column / columns;
    const int right = client.left + width * (column + 1) / columns;
    const int top = client.top + height * row / rows;
    const int bottom = client.top + height * (row + 1) / rows;
    return RECT{left + margin, top + margin, right - margin, bottom - margin};
}

int box_at(const RECT& client, int columns, int rows, POINT p) {
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    // An empty client area would mean dividing by zero below. Leaving out the right and bottom
    // edges keeps column and row below their counts.
    if (width <= 0 || height <= 0 || p.x < client.left || p.y < client.top || p.x >= client.right ||
        p.y >= client.bottom)
        return -1;
    // The whole cell counts, margin included. In a client area of 280 by 180 with 8 columns and 6
    // rows, the point (100, 50) gives column 2 and row 1, which is box 10.
    const int column = (p.x - client.left) * columns / width;
    const int row = (p.y - client.top) * rows / height;
    return row * columns + column;
}

}  // namespace velmora::ui::colour
