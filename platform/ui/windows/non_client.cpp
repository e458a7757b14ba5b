// Window frames: the one-pixel border, the dialog frame and the caption bar
// with its close box.
#include "ui/windows/non_client.h"

#include "gdi/dc_target.h"
#include "ui/edge_drawing.h"
#include "ui/scaled_gui_font.h"
#include "ui/windows/window_manager.h"

namespace velmora::ui {

namespace {
// Sizes in pixels at 96 dpi; the scale of the window's monitor grows them.
constexpr int kCaptionHeight = 18;
constexpr int kDialogFrameLines = 3;  // face, raised edge, face
constexpr int kCaptionTextIndent = 4;
constexpr COLORREF kCaptionColour = 0x800000;      // dark blue, as a classic active caption
constexpr COLORREF kCaptionTextColour = 0xFFFFFF;

// The close box: a small raised button in the caption, as the classic style draws it.
constexpr int kCloseBoxWidth = 16;
constexpr int kCloseBoxHeight = 14;
constexpr int kCloseBoxMargin = 2;  // from the caption bar's right and top edges
constexpr int kCrossSize = 7;       // rows of the X
constexpr int kCrossStroke = 2;     // pixels of each stroke in a row

bool has_dialog_frame(DWORD style, DWORD ex_style) {
    return (style & WS_DLGFRAME) || (style & DS_MODALFRAME) || (ex_style & WS_EX_DLGMODALFRAME);
}

bool has_caption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

// A raised button face (sunken while pressed) with an X of two strokes.
void paint_close_box(HDC dc, const RECT& r, bool pressed, double scale) {
    const int line = line_width(scale);
    fill(dc, r.left, r.top, r.right, r.bottom, COLOR_3DFACE);
    const RECT inner = deflated(r, line);
    if (pressed) {
        edge_ring(dc, r, COLOR_3DDKSHADOW, COLOR_3DHIGHLIGHT, line);
        edge_ring(dc, inner, COLOR_3DSHADOW, COLOR_3DLIGHT, line);
    } else {
        edge_ring(dc, r, COLOR_3DHIGHLIGHT, COLOR_3DDKSHADOW, line);
        edge_ring(dc, inner, COLOR_3DLIGHT, COLOR_3DSHADOW, line);
    }
    // Each row holds a stroke of each diagonal, mirrored across the glyph.
    const int rows = scaled(kCrossSize, scale);
    const int stroke = scaled(kCrossStroke, scale);
    const int glyph_width = rows + stroke - 1;
    const int shift = pressed ? line : 0;
    const int gx = r.left + (r.right - r.left - glyph_width) / 2 + shift;
    const int gy = r.top + (r.bottom - r.top - rows) / 2 + shift;
    for (int i = 0; i < rows; ++i) {
        fill(dc, gx + i, gy + i, gx + i + stroke, gy + i + 1, COLOR_BTNTEXT);
        fill(dc, gx + rows - 1 - i, gy + i, gx + glyph_width - i, gy + i + 1, COLOR_BTNTEXT);
    }
}

// The frame's three rings, each a line wide: face, a raised edge, face.
void paint_dialog_frame(HDC dc, const RECT& whole, int line) {
    HBRUSH face = GetSysColorBrush(COLOR_3DFACE);
    frame(dc, whole, face, line);
    edge_ring(dc, deflated(whole, line), COLOR_3DHIGHLIGHT, COLOR_3DSHADOW, line);
    frame(dc, deflated(whole, 2 * line), face, line);
}
}  // namespace

RECT close_box_rect(const Window& w) {
    const double scale = window_scale(w.handle);
    const Insets in = non_client_insets(w.style, w.ex_style, w.parent != nullptr, scale);
    const int margin = scaled(kCloseBoxMargin, scale);
    const int right = (w.rect.right - w.rect.left) - in.right - margin;
    const int top = in.left + margin;
    return RECT{right - scaled(kCloseBoxWidth, scale), top, right, top + scaled(kCloseBoxHeight, scale)};
}

Insets non_client_insets(DWORD style, DWORD ex_style, bool child, double scale) {
    Insets in;
    int frame_width = 0;
    if (!child && has_dialog_frame(style, ex_style)) frame_width = kDialogFrameLines * line_width(scale);
    else if (style & WS_BORDER) frame_width = line_width(scale);
    in.left = in.top = in.right = in.bottom = frame_width;
    if (has_caption(style)) in.top += scaled(kCaptionHeight, scale);
    return in;
}

Insets non_client_insets(const Window& w) {
    const bool child = w.parent != nullptr;
    // Most windows have no frame at all: their monitor need not be looked up.
    if (!(w.style & WS_BORDER) && !(!child && has_dialog_frame(w.style, w.ex_style))) return Insets{};
    return non_client_insets(w.style, w.ex_style, child, window_scale(w.handle));
}

void paint_non_client(HWND hwnd) {
    auto& m = wm();
    Window* w = m.find(hwnd);
    if (!w) return;
    Insets in = non_client_insets(*w);
    if (in.left == 0 && in.top == 0 && in.right == 0 && in.bottom == 0) return;
    const double scale = window_scale(hwnd);
    const int line = line_width(scale);
    Window* top = m.top_level_of(*w);
    RECT outer = m.screen_rect(*w);
    RECT top_rect = m.screen_rect(*top);
    int ox = outer.left - top_rect.left;
    int oy = outer.top - top_rect.top;
    gdi::PixelRect clip{ox, oy, ox + (outer.right - outer.left), oy + (outer.bottom - outer.top)};
    clip = gdi::intersect(clip, gdi::PixelRect{0, 0, top->surface.width, top->surface.height});
    if (w->parent)
        if (Window* p = m.find(w->parent)) {
            RECT pc = m.client_rect_screen(*p);
            clip = gdi::intersect(clip, gdi::PixelRect{pc.left - top_rect.left, pc.top - top_rect.top,
                                                       pc.right - top_rect.left, pc.bottom - top_rect.top});
        }
    HDC dc = gdi::create_dc(gdi::DcTarget{&top->surface, ox, oy, clip, hwnd});
    if (!dc) return;
    mark_drawn(*top, clip);
    int width = outer.right - outer.left;
    int height = outer.bottom - outer.top;
    RECT whole{0, 0, width, height};
    if (in.left == line) frame(dc, whole, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), line);
    else paint_dialog_frame(dc, whole, line);
    if (has_caption(w->style)) {
        RECT bar{in.left, in.left, width - in.right, in.top};
        HBRUSH brush = CreateSolidBrush(kCaptionColour);
        if (brush) {
            FillRect(dc, &bar, brush);
            DeleteObject(brush);
        }
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, kCaptionTextColour);
        const ScaledGuiFont font(scale);
        HGDIOBJ old = SelectObject(dc, font.get());
        RECT text = bar;
        text.left += scaled(kCaptionTextIndent, scale);
        const bool close_box = (w->style & WS_SYSMENU) != 0;
        const RECT box = close_box_rect(*w);
        if (close_box) text.right = box.left - scaled(kCloseBoxMargin, scale);
        DrawTextW(dc, w->text.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
        if (close_box) paint_close_box(dc, box, w->close_box_pressed, scale);
    }
    gdi::delete_dc(dc);
}

}  // namespace velmora::ui

// The frame is the one a top-level window of these styles gets at the
// resolution given; no window here has a menu bar.
BOOL AdjustWindowRectExForDpi(LPRECT rect, DWORD style, BOOL, DWORD exStyle, UINT dpi) {
    if (!rect || dpi == 0) return FALSE;
    velmora::ui::Insets in = velmora::ui::non_client_insets(style, exStyle, false, dpi / 96.0);
    rect->left -= in.left;
    rect->top -= in.top;
    rect->right += in.right;
    rect->bottom += in.bottom;
    return TRUE;
}

// At the system's resolution: the primary monitor's.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
    return AdjustWindowRectExForDpi(rect, style, menu, exStyle, GetDpiForSystem());
}
