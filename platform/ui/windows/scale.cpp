// How much a window's own sizes grow: the scale of the monitor it is on.
// The pattern and client areas stay in device pixels; what the program and
// the platform size in 96-dpi units (the restored window, dialog fonts,
// captions, frames, menus, edges, pictures) is multiplied by it.
#include <algorithm>
#include <cmath>

#include "ui/ui.h"
#include "ui/windows/window_manager.h"

namespace velmora::ui {

namespace {

double primary_scale() {
    if (!wm_running()) return 1.0;
    const auto monitors = wm().display().monitors();
    return monitors.empty() ? 1.0 : monitors.front().scale;
}

// Scales out of any sensible range are taken as none at all.
double sane(double scale) { return std::isfinite(scale) && scale >= 0.25 && scale <= 16.0 ? scale : 1.0; }

}  // namespace

double window_scale(HWND hwnd) {
    if (!wm_running()) return 1.0;
    Window* w = hwnd ? wm().find(hwnd) : nullptr;
    if (!w) return sane(primary_scale());
    w = wm().top_level_of(*w);
    // A minimised window counts where it would be restored.
    const RECT where = w->show_state == ShowState::Minimized ? w->normal_rect : w->rect;
    return sane(monitor_for(where).scale);
}

int scaled(int length, double scale) { return static_cast<int>(std::lround(length * scale)); }

int line_width(double scale) { return std::max(1, static_cast<int>(std::lround(scale))); }

void follow_scale(HWND hwnd) {
    Window* w = wm_running() ? wm().find(hwnd) : nullptr;
    if (!w || w->parent || w->following_scale || w->show_state == ShowState::Minimized) return;
    const double now = window_scale(hwnd);
    const double before = w->laid_out_scale;
    if (now == before) return;
    w->laid_out_scale = now;
    // Where it should be at the new scale: its restored rectangle, from the
    // same top-left corner, grown or shrunk with the scale.
    const RECT base = w->show_state == ShowState::Normal ? w->rect : w->normal_rect;
    const double ratio = now / before;
    RECT suggested{base.left, base.top,
                   base.left + static_cast<LONG>(std::lround((base.right - base.left) * ratio)),
                   base.top + static_cast<LONG>(std::lround((base.bottom - base.top) * ratio))};
    const WORD dpi = static_cast<WORD>(scaled(96, now));
    w->following_scale = true;
    SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    if ((w = wm().find(hwnd)) != nullptr) w->following_scale = false;
}

void take_suggested_rect(HWND hwnd, const RECT& suggested) {
    Window* w = wm().find(hwnd);
    if (!w || w->parent) return;
    // A maximised window keeps the monitor and gets the new restored size for later.
    if (w->show_state != ShowState::Normal) {
        w->normal_rect = suggested;
        return;
    }
    SetWindowPos(hwnd, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace velmora::ui

UINT GetDpiForWindow(HWND hwnd) {
    if (!velmora::ui::wm_running() || (hwnd && !IsWindow(hwnd))) return 0;
    return static_cast<UINT>(velmora::ui::scaled(96, velmora::ui::window_scale(hwnd)));
}

UINT GetDpiForSystem() { return static_cast<UINT>(velmora::ui::scaled(96, velmora::ui::window_scale(nullptr))); }
