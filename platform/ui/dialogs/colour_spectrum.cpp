// The colour dialog's right-hand pictures: the hue x saturation spectrum with
// its crosshair, the luminance bar with its pointer, and the sample of the
// current colour. Each asks the dialog for the current colour when it paints
// and reports where the mouse picks, by click and by drag.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "ui/controls/controls.h"
#include "ui/dialogs/colour_dialog_parts.h"
#include "ui/edge_drawing.h"
#include "ui/ui.h"

namespace velmora::ui::colour {

namespace {

// Sizes in pixels at 96 dpi; the dialog's scale grows them.
constexpr int kCrossArm = 10;     // from the centre to an arm's end
constexpr int kCrossHole = 3;     // from the centre to an arm's start
constexpr int kCrossStroke = 3;   // an arm's thickness
constexpr int kPointerSize = 6;   // the pointer's height on either side of its tip, and its width
constexpr int kPointerGap = 2;    // from the bar's picture to the pointer's tip

Hls current_hls(HWND child) { return unpack(SendMessageW(GetParent(child), kMsgCurrentHls, 0, 0)); }

// The picture inside the sunken frame, a line wide.
RECT inner_of(HWND child) {
    RECT r{};
    GetClientRect(child, &r);
    return deflated(r, line_width(window_scale(child)));
}

void sunken_frame(HDC dc, const RECT& inner, int line) {
    edge_ring(dc, deflated(inner, -line), COLOR_3DSHADOW, COLOR_3DHIGHLIGHT, line);
}

// The crosshair's arms around its centre, each [from, to) along its own axis.
struct Crosshair {
    int arm;
    int hole;
    int stroke;
    explicit Crosshair(double scale)
        : arm(scaled(kCrossArm, scale)), hole(scaled(kCrossHole, scale)), stroke(scaled(kCrossStroke, scale)) {}
    std::array<RECT, 4> arms(POINT c) const {
        const int across = c.y - stroke / 2;
        const int down = c.x - stroke / 2;
        return {RECT{c.x - arm, across, c.x - hole, across + stroke},
                RECT{c.x + hole + 1, across, c.x + arm + 1, across + stroke},
                RECT{down, c.y - arm, down + stroke, c.y - hole},
                RECT{down, c.y + hole + 1, down + stroke, c.y + arm + 1}};
    }
    // What the arms can cover, whatever the stroke.
    RECT bounds(POINT c) const {
        const int reach = std::max(arm, stroke);
        return RECT{c.x - reach - 1, c.y - reach - 1, c.x + reach + 2, c.y + reach + 2};
    }
};

void fill_color(HDC dc, const RECT& r, COLORREF color) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    HBRUSH brush = CreateSolidBrush(color);
    if (!brush) return;
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// Scale positions: from the first to the last pixel of `span` pixels.
int scale_to(int position, int span, int top_value) {
    return span <= 1 ? 0 : std::clamp(position, 0, span - 1) * top_value / (span - 1);
}
int scale_from(int value, int span, int top_value) {
    return span <= 1 ? 0 : (value * (span - 1) + top_value / 2) / top_value;
}

// Spectrum: hue 0..239 left to right, saturation 240..0 top to bottom, at middle luminance.
int hue_at(const RECT& inner, int x) { return scale_to(x - inner.left, inner.right - inner.left, kHlsMax - 1); }
int sat_at(const RECT& inner, int y) { return kHlsMax - scale_to(y - inner.top, inner.bottom - inner.top, kHlsMax); }
POINT cross_at(const RECT& inner, const Hls& hls) {
    return POINT{inner.left + scale_from(std::min(hls.hue, kHlsMax - 1), inner.right - inner.left, kHlsMax - 1),
                 inner.top + scale_from(kHlsMax - hls.sat, inner.bottom - inner.top, kHlsMax)};
}

void paint_spectrum(HWND hwnd, HDC dc, const RECT& dirty) {
    const RECT inner = inner_of(hwnd);
    sunken_frame(dc, inner, line_width(window_scale(hwnd)));
    const int x0 = std::max(inner.left, dirty.left);
    const int x1 = std::min(inner.right, dirty.right);
    const int y0 = std::max(inner.top, dirty.top);
    const int y1 = std::min(inner.bottom, dirty.bottom);
    for (int y = y0; y < y1; ++y) {
        const int sat = sat_at(inner, y);
        for (int x = x0; x < x1; ++x) SetPixel(dc, x, y, hls_to_rgb(Hls{hue_at(inner, x), kHlsMax / 2, sat}));
    }
    const POINT c = cross_at(inner, current_hls(hwnd));
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    for (RECT arm : Crosshair(window_scale(hwnd)).arms(c)) {
        arm.left = std::max(arm.left, inner.left);
        arm.top = std::max(arm.top, inner.top);
        arm.right = std::min(arm.right, inner.right);
        arm.bottom = std::min(arm.bottom, inner.bottom);
        if (arm.right > arm.left && arm.bottom > arm.top) FillRect(dc, &arm, black);
    }
}

// Luminance bar: the bar on the left, the pointer in the room to its right.
RECT bar_of(HWND hwnd) {
    RECT inner = inner_of(hwnd);
    inner.right = inner.left + (inner.right - inner.left) * 2 / 5;
    return inner;
}
int lum_at(const RECT& bar, int y) { return kHlsMax - scale_to(y - bar.top, bar.bottom - bar.top, kHlsMax); }
int lum_y(const RECT& bar, int lum) { return bar.top + scale_from(kHlsMax - lum, bar.bottom - bar.top, kHlsMax); }

void paint_lum_bar(HWND hwnd, HDC dc) {
    RECT client{};
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_3DFACE));
    const double scale = window_scale(hwnd);
    const RECT bar = bar_of(hwnd);
    sunken_frame(dc, bar, line_width(scale));
    const Hls hls = current_hls(hwnd);
    for (int y = bar.top; y < bar.bottom; ++y) {
        RECT row{bar.left, y, bar.right, y + 1};
        fill_color(dc, row, hls_to_rgb(Hls{hls.hue, lum_at(bar, y), hls.sat}));
    }
    // A triangle pointing at the bar, its tip on the current luminance.
    const int tip_x = bar.right + scaled(kPointerGap, scale);
    const int tip_y = lum_y(bar, hls.lum);
    const int size = scaled(kPointerSize, scale);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    for (int d = -size; d <= size; ++d) {
        RECT row{tip_x + std::abs(d), tip_y + d, tip_x + size + 1, tip_y + d + 1};
        if (row.right > row.left) FillRect(dc, &row, black);
    }
}

void paint_sample(HWND hwnd, HDC dc) {
    const RECT inner = inner_of(hwnd);
    sunken_frame(dc, inner, line_width(window_scale(hwnd)));
    // Every colour is solid on a true-colour surface: both halves show the
    // same. The red, green and blue typed in are shown as they are, not as
    // their hue, luminance and saturation would give them back.
    fill_color(dc, inner, static_cast<COLORREF>(SendMessageW(GetParent(hwnd), kMsgCurrentColour, 0, 0)));
}

// Tells the dialog the colour under the pointer while the button is down.
void pick(HWND hwnd, LPARAM lp) {
    const POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    Hls hls = current_hls(hwnd);
    if (GetDlgCtrlID(hwnd) == kSpectrum) {
        const RECT inner = inner_of(hwnd);
        hls.hue = hue_at(inner, p.x);
        hls.sat = sat_at(inner, p.y);
    } else {
        hls.lum = lum_at(bar_of(hwnd), p.y);
    }
    SendMessageW(GetParent(hwnd), kMsgHlsPicked, 0, pack(hls));
}

LRESULT picture_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (HDC dc = BeginPaint(hwnd, &ps)) {
            switch (GetDlgCtrlID(hwnd)) {
            case kSpectrum: paint_spectrum(hwnd, dc, ps.rcPaint); break;
            case kLumBar: paint_lum_bar(hwnd, dc); break;
            default: paint_sample(hwnd, dc); break;
            }
            EndPaint(hwnd, &ps);
        }
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (GetDlgCtrlID(hwnd) == kSample) return 0;
        SetCapture(hwnd);
        pick(hwnd, lp);
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == hwnd && (wp & MK_LBUTTON)) pick(hwnd, lp);
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == hwnd) ReleaseCapture();
        return 0;
    default: return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

}  // namespace

void register_picture_classes() {
    for (const wchar_t* name : {kSpectrumClass, kLumBarClass, kSampleClass})
        register_control_class(name, CS_DBLCLKS, picture_proc, 0);
}

// The area of the spectrum to repaint when the crosshair moves from `from` to `to`.
void invalidate_crosshair(HWND spectrum, const Hls& from, const Hls& to) {
    const RECT inner = inner_of(spectrum);
    const Crosshair cross(window_scale(spectrum));
    for (const Hls& hls : {from, to}) {
        const RECT r = cross.bounds(cross_at(inner, hls));
        InvalidateRect(spectrum, &r, FALSE);
    }
}

}  // namespace velmora::ui::colour
