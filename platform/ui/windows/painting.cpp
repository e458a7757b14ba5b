// Update regions, the paint cycle, window device contexts and presenting.
#include <algorithm>
#include <new>

#include "gdi/dc_target.h"
#include "ui/windows/non_client.h"
#include "ui/windows/window_manager.h"

namespace velmora::ui {

namespace {

bool empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (empty(r)) return RECT{0, 0, 0, 0};
    return r;
}

RECT client_rect(Window& w) {
    RECT r{};
    GetClientRect(w.handle, &r);
    return r;
}

// Parents before children; among siblings, top of the z-order first, so that
// a lower sibling draws over one above it, except that raised siblings come
// last and show over the others.
HWND first_needing_paint(Window& w) {
    if (!(w.style & WS_VISIBLE)) return nullptr;
    if (w.needs_paint) return w.handle;
    for (bool raised : {false, true})
        for (HWND kid : w.children)
            if (Window* k = wm().find(kid); k && k->raised == raised)
                if (HWND found = first_needing_paint(*k)) return found;
    return nullptr;
}

// A sibling that paints `area` (its client coordinates) would cover the raised
// siblings it overlaps: they paint again after it.
void repaint_raised_siblings_over(Window& w, const RECT& area) {
    if (!w.parent || empty(area)) return;
    Window* parent = wm().find(w.parent);
    if (!parent) return;
    const RECT client = wm().client_rect_screen(w);
    const RECT painted{client.left + area.left, client.top + area.top, client.left + area.right,
                       client.top + area.bottom};
    for (HWND sibling : parent->children) {
        if (sibling == w.handle) break;  // only those above it
        Window* s = wm().find(sibling);
        if (!s || !s->raised || !(s->style & WS_VISIBLE)) continue;
        const RECT sc = wm().client_rect_screen(*s);
        const RECT overlap = intersect(painted, sc);
        if (empty(overlap)) continue;
        const RECT local{overlap.left - sc.left, overlap.top - sc.top, overlap.right - sc.left,
                         overlap.bottom - sc.top};
        invalidate(*s, &local, true);
    }
}

HDC make_dc(Window& w, const RECT* limit) {
    int ox = 0;
    int oy = 0;
    gdi::PixelRect clip;
    gdi::Surface* surface = surface_for(w, ox, oy, clip);
    if (!surface) return nullptr;
    if (limit) {
        gdi::PixelRect l{limit->left + ox, limit->top + oy, limit->right + ox, limit->bottom + oy};
        clip = gdi::intersect(clip, l);
    }
    HDC dc = gdi::create_dc(gdi::DcTarget{surface, ox, oy, clip, w.handle});
    // A device context draws only within its clip, and is made and released
    // within the handling of one message, before the picture is presented:
    // what it draws is presented with the clip.
    if (dc) mark_drawn(*wm().top_level_of(w), clip);
    return dc;
}

}  // namespace

void invalidate(Window& w, const RECT* rect, bool erase) {
    RECT client = client_rect(w);
    RECT area = rect ? intersect(*rect, client) : client;
    if (w.show_state == ShowState::Minimized && !w.parent) {
        // A minimised window still paints its icon, over an empty client area.
        w.needs_paint = true;
        w.needs_erase = w.needs_erase || erase;
        return;
    }
    if (empty(area)) return;
    w.update.add(area);
    w.needs_paint = true;
    w.needs_erase = w.needs_erase || erase;
    if (w.style & WS_CLIPCHILDREN) return;
    // Without clip-children, a parent's invalid area takes in the children it covers.
    for (HWND kid : w.children) {
        Window* k = wm().find(kid);
        if (!k) continue;
        RECT kr = k->rect;
        RECT overlap = intersect(area, kr);
        if (empty(overlap)) continue;
        // Parent-client coordinates to the child's own client coordinates.
        RECT kc = wm().client_rect_screen(*k);
        RECT pc = wm().client_rect_screen(w);
        int dx = kc.left - pc.left;
        int dy = kc.top - pc.top;
        RECT local{overlap.left - dx, overlap.top - dy, overlap.right - dx, overlap.bottom - dy};
        invalidate(*k, &local, erase);
    }
}

HWND window_needing_paint() {
    for (HWND top : wm().top_level_windows())
        if (Window* t = wm().find(top))
            if (HWND found = first_needing_paint(*t)) return found;
    return nullptr;
}

gdi::Surface* surface_for(Window& w, int& origin_x, int& origin_y, gdi::PixelRect& clip) {
    auto& m = wm();
    Window* top = m.top_level_of(w);
    RECT top_rect = m.screen_rect(*top);
    RECT client = m.client_rect_screen(w);
    origin_x = client.left - top_rect.left;
    origin_y = client.top - top_rect.top;
    clip = gdi::PixelRect{0, 0, top->surface.width, top->surface.height};
    for (Window* a = &w; a; a = a->parent ? m.find(a->parent) : nullptr) {
        RECT c = m.client_rect_screen(*a);
        clip = gdi::intersect(clip, gdi::PixelRect{c.left - top_rect.left, c.top - top_rect.top,
                                                   c.right - top_rect.left, c.bottom - top_rect.top});
    }
    return &top->surface;
}

void mark_drawn(Window& top, const gdi::PixelRect& area) {
    top.surface.pixels.prepare_for_drawing();
    top.surface_changed = true;
    const gdi::PixelRect part = gdi::intersect(area, gdi::PixelRect{0, 0, top.surface.width, top.surface.height});
    if (top.changed_whole || part.empty()) return;
    auto& parts = top.changed_parts;
    for (const gdi::PixelRect& p : parts)
        if (p.left <= part.left && p.top <= part.top && p.right >= part.right && p.bottom >= part.bottom) return;
    parts.push_back(part);
    // A compositor merges many rectangles anyway.
    display::limit_damage(parts, 16);
}

void mark_whole_for_present(Window& top) {
    top.surface_changed = true;
    top.changed_whole = true;
    top.changed_parts.clear();
}

bool resize_surface(Window& top) {
    // The largest picture a window may have: beyond any screen made, and well
    // within what the machine can give.
    constexpr long long kMostPixels = 1LL << 27;
    constexpr int kMostSide = 1 << 15;
    auto& m = wm();
    gdi::flush_pending_drawing();
    if (top.show_state == ShowState::Minimized) return true;
    int width = std::max(0, static_cast<int>(top.rect.right - top.rect.left));
    int height = std::max(0, static_cast<int>(top.rect.bottom - top.rect.top));
    if (width == top.surface.width && height == top.surface.height) return true;
    mark_whole_for_present(top);
    // The old picture goes before the new one is asked for: a resized window
    // is drawn anew, and holding both would add the two at their peak.
    top.surface.resize(0, 0);
    if (width > kMostSide || height > kMostSide || static_cast<long long>(width) * height > kMostPixels) return false;
    try {
        // Where the display can, the surface is the picture it shows.
        top.surface.resize(width, height, m.display().surface_memory(top.native, width, height));
    } catch (const std::bad_alloc&) {
        top.surface.resize(0, 0);
        return false;
    }
    return true;
}

bool tree_needs_paint(Window& w) {
    if (!(w.style & WS_VISIBLE)) return false;
    if (w.needs_paint) return true;
    for (HWND kid : w.children)
        if (Window* k = wm().find(kid); k && tree_needs_paint(*k)) return true;
    return false;
}

void present_changed_surfaces(PresentWhen when) {
    gdi::flush_pending_drawing();
    auto& m = wm();
    for (HWND hwnd : m.top_level_windows()) {
        Window* w = m.find(hwnd);
        if (!w || !w->surface_changed || !w->native) continue;
        if (!(w->style & WS_VISIBLE) || w->show_state == ShowState::Minimized) {
            w->surface_changed = false;
            continue;
        }
        // A window is shown only once whole: while any part of it waits for
        // WM_PAINT, the screen keeps the previous complete picture.
        if (when == PresentWhen::PaintedWhole && tree_needs_paint(*w)) continue;
        w->surface_changed = false;
        // A window that was just shown is mapped with its first complete picture.
        if (!w->native_shown) {
            m.display().set_visible(w->native, true);
            w->native_shown = true;
        }
        // Nothing listed means the whole picture changed (or another cause than drawing marked it).
        display::Damage changed;
        if (!w->changed_whole) changed.swap(w->changed_parts);
        w->changed_parts.clear();
        w->changed_whole = false;
        m.display().present_changes(w->native, w->surface, changed);
        emit({TraceEvent::Kind::Present, hwnd, true, RECT{}, false});
    }
}

void mark_for_present(HWND hwnd) {
    if (Window* w = wm().find(hwnd)) {
        w = wm().top_level_of(*w);
        w->surface_changed = true;
    }
}

}  // namespace velmora::ui

using velmora::ui::Window;
using velmora::ui::wm;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    Window* w = wm().find(hwnd);
    if (!w) return FALSE;
    velmora::ui::emit({velmora::ui::TraceEvent::Kind::Invalidate, hwnd, rect == nullptr, rect ? *rect : RECT{},
                       erase != FALSE});
    velmora::ui::invalidate(*w, rect, erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    Window* w = wm().find(hwnd);
    if (!w) return FALSE;
    velmora::ui::emit({velmora::ui::TraceEvent::Kind::Validate, hwnd, rect == nullptr, rect ? *rect : RECT{}, false});
    if (rect) w->update.subtract(*rect);
    else w->update.clear();
    // A minimised window's paint has no region to wait on: validating it ends it.
    if (w->update.empty()) {
        w->needs_paint = false;
        w->needs_erase = false;
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
    Window* w = wm().find(hwnd);
    if (!w) return FALSE;
    if (rect) *rect = w->needs_paint ? w->update.bounds() : RECT{};
    return w->needs_paint ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd) {
    Window* w = wm().find(hwnd);
    if (!w) return FALSE;
    if (w->needs_paint && (w->style & WS_VISIBLE)) SendMessageW(hwnd, WM_PAINT, 0, 0);
    if ((w = wm().find(hwnd)) == nullptr) return TRUE;
    std::vector<HWND> kids = w->children;
    for (HWND kid : kids) UpdateWindow(kid);
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN, UINT flags) {
    if (flags & RDW_INVALIDATE) InvalidateRect(hwnd, rect, (flags & RDW_ERASE) ? TRUE : FALSE);
    if (flags & RDW_UPDATENOW) UpdateWindow(hwnd);
    return IsWindow(hwnd);
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    Window* w = wm().find(hwnd);
    if (!w || !paint) return nullptr;
    *paint = PAINTSTRUCT{};
    bool erase = w->needs_erase;
    RECT area = w->needs_paint ? w->update.bounds() : RECT{};
    w->needs_paint = false;
    w->needs_erase = false;
    w->update.clear();
    velmora::ui::paint_non_client(hwnd);
    if ((w = wm().find(hwnd)) == nullptr) return nullptr;
    velmora::ui::repaint_raised_siblings_over(*w, area);
    HDC dc = velmora::ui::make_dc(*w, &area);
    if (!dc) return nullptr;
    paint->hdc = dc;
    paint->rcPaint = area;
    paint->fErase = TRUE;
    if (erase) paint->fErase = SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    if (!paint || !paint->hdc) return FALSE;
    velmora::ui::mark_for_present(hwnd);
    return velmora::gdi::delete_dc(paint->hdc) ? TRUE : FALSE;
}

HDC GetDC(HWND hwnd) {
    Window* w = wm().find(hwnd);
    if (!w) return nullptr;
    return velmora::ui::make_dc(*w, nullptr);
}

int ReleaseDC(HWND hwnd, HDC dc) {
    if (!dc) return 0;
    if (velmora::gdi::dc_window(dc) != hwnd) return 0;
    velmora::ui::mark_for_present(hwnd);
    return velmora::gdi::delete_dc(dc) ? 1 : 0;
}

HWND WindowFromDC(HDC dc) { return velmora::gdi::dc_window(dc); }
