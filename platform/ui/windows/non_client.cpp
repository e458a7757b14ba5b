// Window frames: the one-pixel border, the dialog frame and the caption bar.
#include "ui/windows/non_client.h"

#include "gdi/dc_target.h"
#include "ui/windows/window_manager.h"

namespace velmora::ui {

namespace {
constexpr int kDialogFrame = 3;
constexpr COLORREF kCaptionColour = 0x800000;      // dark blue, as a classic active caption
constexpr COLORREF kCaptionTextColour = 0xFFFFFF;

bool has_dialog_frame(DWORD style, DWORD ex_style) {
    return (style & WS_DLGFRAME) || (style & DS_MODALFRAME) || (ex_style & WS_EX_DLGMODALFRAME);
}
}  // namespace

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
        DrawTextW(dc, w->text.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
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
