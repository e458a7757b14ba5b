// Menus as xdg_popups: placed by the compositor against the surface of the
// window they belong to, at the place the platform asked for relative to
// that window, and kept on the screen by sliding or flipping. A popup takes
// the seat's grab with the press that opened it, so that the compositor
// tells the program (popup_done) when the user clicks anywhere else.
#include <wayland-client.h>
#include <wayland/xdg-shell-client.h>

#include <algorithm>
#include <cmath>

#include "display/report.h"
#include "display/wayland/wayland_display.h"
#include "display/wayland/wayland_listeners.h"

namespace velmora::display::wayland {

namespace {

WaylandDisplay::Window& window_of(void* data) { return *static_cast<WaylandDisplay::Window*>(data); }

const xdg_popup_listener kPopupListener = {
    .configure = [](void* data, xdg_popup*, std::int32_t x, std::int32_t y, std::int32_t, std::int32_t) {
        window_of(data).owner->configure_popup(window_of(data), x, y);
    },
    .popup_done = [](void* data, xdg_popup*) { window_of(data).owner->popup_done(window_of(data)); },
    // The place a reposition gave arrives in the configure that follows.
    .repositioned = [](void*, xdg_popup*, std::uint32_t) {},
};

int logical(int device, double scale) { return static_cast<int>(std::lround(device / scale)); }

}  // namespace

// The window the platform made the popup for; without one, the toplevel
// that had the keyboard last, else the newest shown toplevel. A popup needs
// a parent with a role: the compositor places it nowhere else.
WaylandDisplay::Window* WaylandDisplay::popup_parent_for(const Window& w) {
    auto usable = [&](Window* p) { return p != nullptr && p != &w && p->xdg != nullptr; };
    if (Window* p = find(w.owner_window); usable(p)) return p;
    if (Window* p = find(last_focused_toplevel_); usable(p)) return p;
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
        if (usable(it->second.get()) && it->second->toplevel != nullptr) return it->second.get();
    return nullptr;
}

// The positioner's anchor is the popup's top-left corner, relative to the
// parent's place in the platform's screen coordinates, in the parent's
// logical units; the popup hangs down and to the right of it.
static xdg_positioner* position_against(xdg_wm_base* base, const WaylandDisplay::Window& popup,
                                        const WaylandDisplay::Window& parent, double scale) {
    xdg_positioner* positioner = xdg_wm_base_create_positioner(base);
    xdg_positioner_set_size(positioner, std::max(1, logical(popup.rect.width, scale)),
                            std::max(1, logical(popup.rect.height, scale)));
    const int x = static_cast<int>(std::floor((popup.rect.x - parent.rect.x) / scale));
    const int y = static_cast<int>(std::floor((popup.rect.y - parent.rect.y) / scale));
    xdg_positioner_set_anchor_rect(positioner, x, y, 1, 1);
    xdg_positioner_set_anchor(positioner, XDG_POSITIONER_ANCHOR_TOP_LEFT);
    xdg_positioner_set_gravity(positioner, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
    xdg_positioner_set_constraint_adjustment(
        positioner, XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X | XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y |
                        XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_X | XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_Y);
    return positioner;
}

bool WaylandDisplay::create_popup_role(Window& w) {
    Window* parent = popup_parent_for(w);
    if (parent == nullptr) return false;
    w.xdg = xdg_wm_base_get_xdg_surface(wm_base_, w.surface);
    xdg_surface_add_listener(w.xdg, &kXdgSurfaceListener, &w);
    xdg_positioner* positioner = position_against(wm_base_, w, *parent, window_scale(*parent));
    w.popup = xdg_surface_get_popup(w.xdg, parent->xdg, positioner);
    xdg_positioner_destroy(positioner);
    xdg_popup_add_listener(w.popup, &kPopupListener, &w);
    w.popup_parent = parent->id;
    // The grab must come before the first commit, with the serial of the
    // press (a key's for Alt+Space, a button's for a click) that opened it.
    if (seat_ != nullptr && input_serial_ != 0) xdg_popup_grab(w.popup, seat_, input_serial_);
    w.configured = false;
    wl_surface_commit(w.surface);
    return true;
}

// A shown popup that the platform moves or resizes is placed anew where
// the compositor can do it (xdg-shell 3); elsewhere it stays where it is.
void WaylandDisplay::reposition_popup(Window& w) {
    Window* parent = find(w.popup_parent);
    if (w.popup == nullptr || parent == nullptr || wm_base_version_ < XDG_POPUP_REPOSITION_SINCE_VERSION) return;
    xdg_positioner* positioner = position_against(wm_base_, w, *parent, window_scale(*parent));
    xdg_popup_reposition(w.popup, positioner, 0);
    xdg_positioner_destroy(positioner);
}

// The compositor's place, relative to the parent: input over the popup is
// reported where the popup really is.
void WaylandDisplay::configure_popup(Window& w, int x, int y) {
    const Window* parent = find(w.popup_parent);
    if (parent == nullptr) return;
    const double scale = window_scale(*parent);
    const int placed_x = parent->rect.x + static_cast<int>(std::lround(x * scale));
    const int placed_y = parent->rect.y + static_cast<int>(std::lround(y * scale));
    if (placed_x == w.rect.x && placed_y == w.rect.y) return;
    report("popup %u: the compositor put it at %d,%d rather than %d,%d", w.id, placed_x, placed_y, w.rect.x,
           w.rect.y);
    w.rect.x = placed_x;
    w.rect.y = placed_y;
    push({.kind = EventKind::Moved, .window = w.id, .x = placed_x, .y = placed_y});
}

// Some compositors (sway 1.7) repaint a popup's first picture only where
// the parent lay before it left full screen, so the menu of a restored
// window stayed unseen until the window drew again. Marking the parent's
// picture under the popup as changed, with no new buffer, has the
// compositor repaint that place, popup and all.
void WaylandDisplay::redamage_parent(Window& w) {
    Window* parent = find(w.popup_parent);
    if (parent == nullptr || parent->xdg == nullptr) return;
    wl_surface_damage_buffer(parent->surface, w.rect.x - parent->rect.x, w.rect.y - parent->rect.y, w.rect.width,
                             w.rect.height);
    wl_surface_commit(parent->surface);
}

// The compositor took the popup down (a click outside the program's
// surfaces, another window focused): to the platform it is a request to
// close the menu window, which ends the menu with no command.
void WaylandDisplay::popup_done(Window& w) { push({.kind = EventKind::CloseRequest, .window = w.id}); }

// A popup's own popups go first: the compositor wants them taken down from
// the top, and none may outlive its parent.
void WaylandDisplay::destroy_popups_of(NativeWindow parent) {
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
        Window& child = *it->second;
        if (child.popup != nullptr && child.popup_parent == parent) {
            child.visible = false;
            destroy_role(child);
        }
    }
}

}  // namespace velmora::display::wayland
