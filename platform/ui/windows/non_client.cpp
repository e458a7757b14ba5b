// Window frames: the one-pixel border, the dialog frame and the caption bar
// with its close box.
#include "ui/windows/non_client.h"

#include "gdi/dc_target.h"
#include "ui/edge_drawing.h"
#include "ui/windows/window_manager.h"

namespace velmora::ui {

namespace {
constexpr int kDialogFrame = 3;
constexpr COLORREF kCaptionColour = 0x800000;      // dark blue, as a classic active caption
constexpr COLORREF kCaptionTextColour = 0xFFFFFF;

// The close box: a small raised button in the caption, as the classic style draws it.
constexpr int kCloseBoxWidth = 16;
constexpr int kCloseBoxHeight = 14;
constexpr int kCloseBoxMargin = 2;  // from the caption bar's right and top edges

bool has_dialog_frame(DWORD style, DWORD ex_style) {
    return (style & WS_DLGFRAME) || (style & DS_MODALFRAME) || (ex_style & WS_EX_DLGMODALFRAME);
}

// A raised button face (sunken while pressed) with an X of two-pixel strokes.
void paint_close_box(HDC dc, const RECT& r, bool pressed) {
    fill(dc, r.left, r.top, r.right, r.bottom, COLOR_3DFACE);
    const RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    if (pressed) {
        edge_ring(dc, r, COLOR_3DDKSHADOW, COLOR_3DHIGHLIGHT);
        edge_ring(dc, inner, COLOR_3DSHADOW, COLOR_3DLIGHT);
    } else {
        edge_ring(dc, r, COLOR_3DHIGHLIGHT, COLOR_3DDKSHADOW);
        edge_ring(dc, inner, COLOR_3DLIGHT, COLOR_3DSHADOW);
    }
    constexpr int kGlyphHeight = 7;
    const int shift = pressed ? 1 : 0;
    const int gx = r.left + (r.right - r.left - (kGlyphHeight + 1)) / 2 + shift;
    const int gy = r.top + (r.bottom - r.top - kGlyphHeight) / 2 + shift;
    for (int i = 0; i < kGlyphHeight; ++i) {
        fill(dc, gx + i, gy + i, gx + i + 2, gy + i + 1, COLOR_BTNTEXT);
        fill(dc, gx + kGlyphHeight - 1 - i, gy + i, gx + kGlyphHeight + 1 - i, gy + i + 1, COLOR_BTNTEXT);
    }
}
}  // namespace

RECT close_box_rect(const Window& w) {
    Insets in = non_client_insets(w.style, w.ex_style, w.parent != nullptr);
    const int right = (w.rect.right - w.rect.left) - in.right - kCloseBoxMargin;
    const int top = in.left + kCloseBoxMargin;
    return RECT{right - kCloseBoxWidth, top, right, top + kCloseBoxHeight};
}

Insets non_client_insets(DWORD style, DWORD ex_style, bool child) {
    Insets in;
    int frame = 0;
    if (!child && has_dialog_frame(style, ex_style)) frame = kDialogFrame;
    else if (style & WS_BORDER) frame = 1;
    in.left = in.top = in.right = in.bottom = frame;
    if ((style & WS_CAPTION) == WS_CAPTION) in.top += kCaptionHeight;
    return in;
}

void paint_non_client(HWND hwnd) {
    auto& m = wm();
    Window* w = m.find(hwnd);
    if (!w) return;
    Insets in = non_client_insets(w->style, w->ex_style, w->parent != nullptr);
    if (in.left == 0 && in.top == 0 && in.right == 0 && in.bottom == 0) return;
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
    top->surface_changed = true;
    int width = outer.right - outer.left;
    int height = outer.bottom - outer.top;
    RECT whole{0, 0, width, height};
    if (in.left == 1) {
        FrameRect(dc, &whole, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    } else {
        // A raised frame: light outer edges top-left, dark bottom-right.
        RECT r = whole;
        FrameRect(dc, &r, GetSysColorBrush(COLOR_3DFACE));
        r = RECT{1, 1, width - 1, height - 1};
        FrameRect(dc, &r, GetSysColorBrush(COLOR_3DHIGHLIGHT));
        RECT bottom{1, height - 2, width - 1, height - 1};
        RECT right{width - 2, 1, width - 1, height - 1};
        FillRect(dc, &bottom, GetSysColorBrush(COLOR_3DSHADOW));
        FillRect(dc, &right, GetSysColorBrush(COLOR_3DSHADOW));
        RECT inner{2, 2, width - 2, height - 2};
        FrameRect(dc, &inner, GetSysColorBrush(COLOR_3DFACE));
    }
    if ((w->style & WS_CAPTION) == WS_CAPTION) {
        RECT bar{in.left, in.left, width - in.right, in.left + kCaptionHeight};
        HBRUSH brush = CreateSolidBrush(kCaptionColour);
        if (brush) {
            FillRect(dc, &bar, brush);
            DeleteObject(brush);
        }
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, kCaptionTextColour);
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        RECT text = bar;
        text.left += 4;
        const bool close_box = (w->style & WS_SYSMENU) != 0;
        const RECT box = close_box_rect(*w);
        if (close_box) text.right = box.left - kCloseBoxMargin;
        DrawTextW(dc, w->text.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
        if (close_box) paint_close_box(dc, box, w->close_box_pressed);
    }
    gdi::delete_dc(dc);
}

}  // namespace velmora::ui

// The frame is the one a top-level window of these styles gets; no window
// here has a menu bar.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD exStyle) {
    if (!rect) return FALSE;
    velmora::ui::Insets in = velmora::ui::non_client_insets(style, exStyle, false);
    rect->left -= in.left;
    rect->top -= in.top;
    rect->right += in.right;
    rect->bottom += in.bottom;
    return TRUE;
}
