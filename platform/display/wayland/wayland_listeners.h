// The listeners the display hands to its protocol objects; each passes what
// the compositor said to the display (or the output or window it concerns).
#pragma once

struct wl_registry_listener;
struct wl_shm_listener;
struct xdg_wm_base_listener;
struct wl_output_listener;
struct zxdg_output_v1_listener;
struct wl_seat_listener;
struct wl_keyboard_listener;
struct wl_pointer_listener;
struct wl_surface_listener;
struct xdg_surface_listener;
struct xdg_toplevel_listener;
struct wp_fractional_scale_v1_listener;

namespace velmora::display::wayland {

extern const wl_registry_listener kRegistryListener;
extern const wl_shm_listener kShmListener;
extern const xdg_wm_base_listener kWmBaseListener;
extern const wl_output_listener kOutputListener;
extern const zxdg_output_v1_listener kXdgOutputListener;
extern const wl_seat_listener kSeatListener;
extern const wl_keyboard_listener kKeyboardListener;
extern const wl_pointer_listener kPointerListener;
extern const wl_surface_listener kSurfaceListener;
extern const xdg_surface_listener kXdgSurfaceListener;
extern const xdg_toplevel_listener kToplevelListener;
extern const wp_fractional_scale_v1_listener kFractionalScaleListener;

}  // namespace velmora::display::wayland
