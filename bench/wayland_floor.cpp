// The floor that start-up on Wayland is measured against: a plain wl_shm
// client that opens a full-screen xdg_toplevel, writes the test pattern
// (columns and the three frames) at the output's device size into one
// memory-file buffer and commits it once, then stays until it is ended.
// Nothing a real program needs beyond that: no fonts, no keymap, no input.
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "full_screen_pattern.h"
#include "xdg-shell-client-protocol.h"

namespace {

// The shared state of the run. Its address is the data pointer of the listeners that store
// something, and they run only inside main's roundtrip and dispatch calls, so no locking is
// needed.
struct Floor {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* wm_base = nullptr;
    wl_output* output = nullptr;
    // Device pixels of the output's current mode. Both stay 0 until a mode event arrives, which
    // main takes as having no usable output.
    int mode_width = 0;
    int mode_height = 0;
    int scale = 1;
    std::uint32_t configure_serial = 0;
    bool configured = false;
};

const xdg_wm_base_listener kWmBaseListener = {
    .ping = [](void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); },
};

// libwayland aborts when an event arrives whose handler is null, so the events of no interest get
// empty handlers too.
const wl_output_listener kOutputListener = {
    .geometry = [](void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                   const char*, const char*, std::int32_t) {},
    .mode =
        [](void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height, std::int32_t) {
            // An output may announce several modes; only the one in use gives the picture its
            // size.
            if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
            static_cast<Floor*>(data)->mode_width = width;
            static_cast<Floor*>(data)->mode_height = height;
        },
    .done = [](void*, wl_output*) {},
    .scale = [](void* data, wl_output*, std::int32_t factor) { static_cast<Floor*>(data)->scale = factor; },
    .name = [](void*, wl_output*, const char*) {},
    .description = [](void*, wl_output*, const char*) {},
};

void add_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    auto& floor = *static_cast<Floor*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        // Version 4 is the first whose surfaces accept wl_surface_damage_buffer, which main uses.
        floor.compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        floor.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
        floor.wm_base = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
        xdg_wm_base_add_listener(floor.wm_base, &kWmBaseListener, &floor);
    } else if (std::strcmp(interface, wl_output_interface.name) == 0 && floor.output == nullptr) {
        // The first output announced is kept and later ones are passed over. Version 2 is the
        // first that sends the scale event.
        floor.output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 2));
        wl_output_add_listener(floor.output, &kOutputListener, &floor);
    }
}

const wl_registry_listener kRegistryListener = {
    .global = add_global,
    .global_remove = [](void*, wl_registry*, std::uint32_t) {},
};

const xdg_surface_listener kXdgSurfaceListener = {
    .configure =
        [](void* data, xdg_surface*, std::uint32_t serial) {
            // Only recorded here: main acknowledges once the picture is ready. When several
            // configures arrive in one dispatch the last serial wins, and acknowledging it covers
            // the earlier ones.
            static_cast<Floor*>(data)->configure_serial = serial;
            static_cast<Floor*>(data)->configured = true;
        },
};

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "wayland_floor: cannot connect to a Wayland compositor\n");
        return 1;
    }
    Floor floor;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &floor);
    // The globals, then the output's mode and scale.
    wl_display_roundtrip(display);
    // The output is bound by add_global during the first roundtrip, so its events can be relied on
    // only after a second.
    wl_display_roundtrip(display);
    if (floor.compositor == nullptr || floor.shm == nullptr || floor.wm_base == nullptr || floor.mode_width <= 0) {
        std::fprintf(stderr, "wayland_floor: the compositor lacks wl_compositor, wl_shm, xdg_wm_base or an output\n");
        return 1;
    }

    wl_surface* surface = wl_compositor_create_surface(floor.compositor);
    xdg_surface* role = xdg_wm_base_get_xdg_surface(floor.wm_base, surface);
    xdg_surface_add_listener(role, &kXdgSurfaceListener, &floor);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(role);
    xdg_toplevel_set_fullscreen(toplevel, floor.output);
    // xdg-shell wants a first commit without a buffer; the compositor answers it with the
    // configure that must come before any buffer is attached.
    wl_surface_commit(surface);
    // Without the flush the requests would sit in the client's queue until the first dispatch,
    // after the drawing.
    wl_display_flush(display);

    // The picture is drawn while the compositor answers with its configure.
    const int width = floor.mode_width;
    const int height = floor.mode_height;
    // Four bytes a pixel: a 1920 x 1080 mode gives a stride of 7680 and 8,294,400 bytes in all.
    const int stride = width * 4;
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    const int fd = memfd_create("wayland-floor", MFD_CLOEXEC);
    // A new memory file is empty, and touching mapped pages beyond its end would raise SIGBUS, so
    // it gets its full size first.
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        std::fprintf(stderr, "wayland_floor: no memory file for the picture\n");
        return 1;
    }
    void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) {
        std::fprintf(stderr, "wayland_floor: cannot map the picture\n");
        return 1;
    }
    auto* pixels = static_cast<std::uint32_t*>(mapped);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y) * width + x] = full_screen_pattern_pixel(x, y, width, height);
    wl_shm_pool* pool = wl_shm_create_pool(floor.shm, fd, static_cast<std::int32_t>(bytes));
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive, and libwayland duplicated the descriptor when the
    // request was queued, so both can go now.
    wl_shm_pool_destroy(pool);
    close(fd);

    while (!floor.configured)
        if (wl_display_dispatch(display) < 0) return 1;
    xdg_surface_ack_configure(role, floor.configure_serial);
    // The buffer is in device pixels: at scale 2, a 3840 x 2160 buffer covers 1920 x 1080 surface
    // units.
    wl_surface_set_buffer_scale(surface, floor.scale);
    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_damage_buffer(surface, 0, 0, width, height);
    wl_surface_commit(surface);
    // Cleared so that the loop below answers only configures that arrive after this commit.
    floor.configured = false;
    // Later configures are acked and answered with the same picture.
    for (;;) {
        if (wl_display_dispatch(display) < 0) break;
        if (floor.configured) {
            xdg_surface_ack_configure(role, floor.configure_serial);
            // With no new attach, the commit keeps the buffer already shown.
            wl_surface_commit(surface);
            floor.configured = false;
        }
    }
    wl_display_disconnect(display);
    return 0;
}
