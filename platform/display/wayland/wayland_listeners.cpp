// What the compositor sends, handed to the display's own handlers.
#include <unistd.h>
#include <wayland-client.h>
#include <wayland/fractional-scale-v1-client.h>
#include <wayland/xdg-output-unstable-v1-client.h>
#include <wayland/xdg-shell-client.h>

#include "display/wayland/wayland_display.h"
#include "display/wayland/wayland_listeners.h"

namespace velmora::display::wayland {

namespace {

// The cast is unchecked: the data pointer given when a listener is added must be exactly the type
// its handlers cast to, here the display, for outputs the Output and for surfaces the Window.
WaylandDisplay& of(void* data) { return *static_cast<WaylandDisplay*>(data); }
WaylandDisplay::Output& output_of(void* data) { return *static_cast<WaylandDisplay::Output*>(data); }

}  // namespace

// The name is the number the compositor gave the global; removal carries nothing else, so it is
// what ties a removal to the earlier announcement.
const wl_registry_listener kRegistryListener = {
    .global = [](void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                 std::uint32_t version) { of(data).add_global(registry, name, interface, version); },
    .global_remove = [](void* data, wl_registry*, std::uint32_t name) { of(data).remove_global(name); },
};

const wl_shm_listener kShmListener = {
    .format = [](void* data, wl_shm*, std::uint32_t format) { of(data).shm_format(format); },
};

// The pong must carry the ping's own serial; a client that does not answer may be treated as hung.
// No display state is needed, so data goes unused.
const xdg_wm_base_listener kWmBaseListener = {
    .ping = [](void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); },
};

// Mode, scale and name are just stored; done then hands the output over once its values are in
// place, so a change spread over several events is not acted on half-way. The empty handlers must
// stay, since libwayland aborts when an event arrives whose listener entry is null.
const wl_output_listener kOutputListener = {
    .geometry = [](void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                   const char*, const char*, std::int32_t) {},
    .mode =
        [](void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height, std::int32_t) {
            // An output may list several modes, and without this test the last one listed would
            // win over the one in use.
            if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
            output_of(data).mode_width = width;
            output_of(data).mode_height = height;
        },
    .done = [](void* data, wl_output*) { output_of(data).owner->output_changed(output_of(data)); },
    .scale = [](void* data, wl_output*, std::int32_t factor) { output_of(data).integer_scale = factor; },
    .name = [](void* data, wl_output*, const char* name) { output_of(data).name_text = name; },
    .description = [](void*, wl_output*, const char*) {},
};

// Fills the same Output as the wl_output listener, but in the compositor's logical space: a
// 3840x2160 mode shown at scale 2 is 1920x1080 here. As both listeners call output_changed, it can
// run more than once for one change.
const zxdg_output_v1_listener kXdgOutputListener = {
    .logical_position =
        [](void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) {
            output_of(data).logical_x = x;
            output_of(data).logical_y = y;
        },
    .logical_size =
        [](void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height) {
            output_of(data).logical_width = width;
            output_of(data).logical_height = height;
        },
    // From version 3 on the wl_output's done ends each change; older ones end with this.
    .done = [](void* data, zxdg_output_v1*) { output_of(data).owner->output_changed(output_of(data)); },
    .name = [](void*, zxdg_output_v1*, const char*) {},
    .description = [](void*, zxdg_output_v1*, const char*) {},
};

// The capabilities are a bit mask of the whole present set, sent again when a device kind comes or
// goes, not a list of what was added.
const wl_seat_listener kSeatListener = {
    .capabilities = [](void* data, wl_seat*, std::uint32_t capabilities) { of(data).seat_capabilities(capabilities); },
    .name = [](void*, wl_seat*, const char*) {},
};

// Key codes go on as the compositor sends them. In an XKB keymap the matching keycode is 8 higher,
// so key 30 is looked up as 38; that offset is not added here.
const wl_keyboard_listener kKeyboardListener = {
    .keymap =
        [](void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size) {
            // The descriptor arrives open and belongs to this process. In the other branch nobody
            // else receives it, so without the close each such keymap would leak one.
            if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1)
                of(data).keymap_received(fd, size);
            else
                close(fd);
        },
    .enter = [](void* data, wl_keyboard*, std::uint32_t, wl_surface* surface, wl_array*) {
        // The array of keys already down is dropped, so a key held while focus arrives is not
        // reported as a press. Leaving goes through the same handler with a null surface.
        of(data).keyboard_focus(surface);
    },
    .leave = [](void* data, wl_keyboard*, std::uint32_t, wl_surface*) { of(data).keyboard_focus(nullptr); },
    .key = [](void* data, wl_keyboard*, std::uint32_t serial, std::uint32_t time, std::uint32_t key,
              std::uint32_t state) { of(data).key(serial, time, key, state == WL_KEYBOARD_KEY_STATE_PRESSED); },
    .modifiers = [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
                    std::uint32_t locked, std::uint32_t group) { of(data).modifiers(depressed, latched, locked, group); },
    .repeat_info = [](void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay) {
        // Repeats per second and milliseconds, the units KeyRepeat::set_rate takes; a rate of 0
        // turns repeating off.
        of(data).repeat_info(rate, delay);
    },
};

// Each event is passed on as it comes, without being grouped up to the frame event, which is why
// frame is empty.
const wl_pointer_listener kPointerListener = {
    .enter = [](void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
        // Positions are relative to the surface and come as fixed point with 8 fraction bits: a
        // raw 384 becomes 1.5. The serial goes along because setting a cursor image requires the
        // one from enter.
        of(data).pointer_enter(serial, surface, wl_fixed_to_double(x), wl_fixed_to_double(y));
    },
    .leave = [](void* data, wl_pointer*, std::uint32_t, wl_surface*) { of(data).pointer_leave(); },
    .motion = [](void* data, wl_pointer*, std::uint32_t time, wl_fixed_t x, wl_fixed_t y) {
        // Motion names no surface; it concerns the one last entered.
        of(data).pointer_motion(time, wl_fixed_to_double(x), wl_fixed_to_double(y));
    },
    .button = [](void* data, wl_pointer*, std::uint32_t serial, std::uint32_t time, std::uint32_t button,
                 std::uint32_t state) {
        of(data).pointer_button(serial, time, button, state == WL_POINTER_BUTTON_STATE_PRESSED);
    },
    // The platform has no wheel messages: scrolling does nothing.
    .axis = [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {},
    .frame = [](void*, wl_pointer*) {},
    .axis_source = [](void*, wl_pointer*, std::uint32_t) {},
    .axis_stop = [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
    .axis_discrete = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
};

// From here on the data is the Window, so a window must stay at the same address for as long as
// its protocol objects can still deliver events.
const wl_surface_listener kSurfaceListener = {
    .enter = [](void* data, wl_surface*, wl_output* output) {
        auto& w = *static_cast<WaylandDisplay::Window*>(data);
        // A surface can overlap several outputs at once, so an enter does not imply that the
        // previous output was left.
        w.owner->surface_entered(w, output);
    },
    .leave = [](void* data, wl_surface*, wl_output* output) {
        auto& w = *static_cast<WaylandDisplay::Window*>(data);
        w.owner->surface_left(w, output);
    },
};

const xdg_surface_listener kXdgSurfaceListener = {
    .configure = [](void* data, xdg_surface*, std::uint32_t serial) {
        auto& w = *static_cast<WaylandDisplay::Window*>(data);
        // This event closes a configure sequence: the toplevel's size and states come before it,
        // and its serial is what an acknowledgement must name.
        w.owner->configure_surface(w, serial);
    },
};

const xdg_toplevel_listener kToplevelListener = {
    .configure = [](void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array* states) {
        auto& w = *static_cast<WaylandDisplay::Window*>(data);
        bool fullscreen = false;
        bool maximized = false;
        const auto* state = static_cast<const std::uint32_t*>(states->data);
        // The array's size is in bytes, so 8 bytes hold two states. An empty array leaves both
        // flags false, which gives Normal.
        for (std::size_t i = 0; i < states->size / sizeof(std::uint32_t); ++i) {
            fullscreen = fullscreen || state[i] == XDG_TOPLEVEL_STATE_FULLSCREEN;
            maximized = maximized || state[i] == XDG_TOPLEVEL_STATE_MAXIMIZED;
        }
        // Full screen wins when both states are set. A width or height of 0 means the compositor
        // leaves that size to the client, and it is passed on unchanged.
        w.owner->configure_toplevel(w, width, height,
                                    fullscreen  ? WindowState::FullScreen
                                    : maximized ? WindowState::Maximized
                                                : WindowState::Normal);
    },
    .close = [](void* data, xdg_toplevel*) {
        auto& w = *static_cast<WaylandDisplay::Window*>(data);
        // Closing is a request: the surface stays until the client destroys it.
        w.owner->close_requested(w);
    },
    .configure_bounds = [](void*, xdg_toplevel*, std::int32_t, std::int32_t) {},
    .wm_capabilities = [](void*, xdg_toplevel*, wl_array*) {},
};

const wp_fractional_scale_v1_listener kFractionalScaleListener = {
    .preferred_scale = [](void* data, wp_fractional_scale_v1*, std::uint32_t scale) {
        auto& w = *static_cast<WaylandDisplay::Window*>(data);
        // The scale is counted in 120ths, so 180 stands for 1.5; it is handed over undivided.
        w.owner->preferred_scale(w, scale);
    },
};

}  // namespace velmora::display::wayland
