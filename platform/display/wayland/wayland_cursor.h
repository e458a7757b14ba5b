// The pointer's shape over the program's surfaces: the cursor theme's arrow
// (left_ptr) through libwayland-cursor, at XCURSOR_SIZE grown by the output's
// whole scale. A client that sets none shows no cursor at all on Wayland.
// The theme is read when the pointer first enters, not while starting up.
#pragma once

#include <cstdint>
#include <string>

struct wl_compositor;
struct wl_shm;
struct wl_pointer;
struct wl_surface;
struct wl_cursor_theme;

namespace velmora::display::wayland {

class WaylandCursor {
public:
    WaylandCursor(wl_compositor* compositor, wl_shm* shm) : compositor_(compositor), shm_(shm) {}
    ~WaylandCursor();
    WaylandCursor(const WaylandCursor&) = delete;
    WaylandCursor& operator=(const WaylandCursor&) = delete;

    // Shows the arrow for the pointer's enter with `serial`, at the whole
    // scale of the output the pointer is on. False where no theme, not even
    // the library's own, gives an arrow.
    bool show(wl_pointer* pointer, std::uint32_t serial, int whole_scale);

    // The size in device pixels the theme was last loaded at, 0 before.
    int loaded_size() const { return loaded_size_; }

private:
    bool load(int size);

    wl_compositor* compositor_;
    wl_shm* shm_;
    wl_cursor_theme* theme_ = nullptr;
    wl_surface* surface_ = nullptr;
    int loaded_size_ = 0;
};

// The cursor size the user asked for (XCURSOR_SIZE), 24 where unset or not a
// size.
int requested_cursor_size();

}  // namespace velmora::display::wayland
