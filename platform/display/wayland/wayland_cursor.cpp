#include "display/wayland/wayland_cursor.h"

#include <wayland-client.h>
#include <wayland-cursor.h>

#include <algorithm>
#include <cstdlib>

#include "display/report.h"

namespace velmora::display::wayland {

int requested_cursor_size() {
    const char* text = std::getenv("XCURSOR_SIZE");
    if (text == nullptr || *text == '\0') return 24;
    char* end = nullptr;
    const long size = std::strtol(text, &end, 10);
    // A size past any screen's is a typing error, not a wish.
    if (*end != '\0' || size <= 0 || size > 512) return 24;
    return static_cast<int>(size);
}

WaylandCursor::~WaylandCursor() {
    if (surface_ != nullptr) wl_surface_destroy(surface_);
    if (theme_ != nullptr) wl_cursor_theme_destroy(theme_);
}

bool WaylandCursor::load(int size) {
    if (theme_ != nullptr && loaded_size_ == size) return true;
    // XCURSOR_THEME names the user's theme; without it the library takes
    // the default one, and without any its own built-in arrow.
    wl_cursor_theme* theme = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), size, shm_);
    if (theme == nullptr) {
        report("cursor: no cursor theme at %d pixels; the pointer has no shape over the windows", size);
        return false;
    }
    if (theme_ != nullptr) wl_cursor_theme_destroy(theme_);
    theme_ = theme;
    loaded_size_ = size;
    return true;
}

bool WaylandCursor::show(wl_pointer* pointer, std::uint32_t serial, int whole_scale) {
    if (!load(requested_cursor_size() * std::max(whole_scale, 1))) return false;
    wl_cursor* arrow = wl_cursor_theme_get_cursor(theme_, "left_ptr");
    if (arrow == nullptr) arrow = wl_cursor_theme_get_cursor(theme_, "default");
    if (arrow == nullptr || arrow->image_count == 0) return false;
    wl_cursor_image* image = arrow->images[0];
    wl_buffer* buffer = wl_cursor_image_get_buffer(image);
    if (buffer == nullptr) return false;
    if (surface_ == nullptr) surface_ = wl_compositor_create_surface(compositor_);
    if (surface_ == nullptr) return false;
    // The image is in device pixels: its buffer scale makes it the
    // requested logical size, and the hotspot is given in logical units. A
    // theme without that size gives its nearest, which the scale may not
    // divide: that one is shown pixel for pixel instead.
    int scale = std::max(whole_scale, 1);
    if (image->width % static_cast<unsigned>(scale) != 0 || image->height % static_cast<unsigned>(scale) != 0) scale = 1;
    wl_surface_set_buffer_scale(surface_, scale);
    wl_surface_attach(surface_, buffer, 0, 0);
    wl_surface_damage_buffer(surface_, 0, 0, static_cast<std::int32_t>(image->width),
                             static_cast<std::int32_t>(image->height));
    wl_surface_commit(surface_);
    wl_pointer_set_cursor(pointer, serial, surface_, static_cast<std::int32_t>(image->hotspot_x) / scale,
                          static_cast<std::int32_t>(image->hotspot_y) / scale);
    return true;
}

}  // namespace velmora::display::wayland
