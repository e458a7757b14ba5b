// How a window's pictures reach the compositor: the surface memory the
// platform draws into (wayland_picture.h), presents that commit only what
// changed, and frame callbacks that pace them. While a callback is pending a
// present only records its picture and damage; the latest one is committed
// when the compositor asks for the next frame, with the damage of every
// present since the last commit.
#include <wayland-client.h>
#include <wayland/viewporter-client.h>

#include <algorithm>
#include <cmath>

#include "display/report.h"
#include "display/wayland/wayland_display.h"

namespace velmora::display::wayland {

namespace {

const wl_callback_listener kFrameListener = {
    .done = [](void* data, wl_callback*, std::uint32_t) {
        auto& w = *static_cast<WaylandDisplay::Window*>(data);
        w.owner->frame_done(w);
    },
};

void add_damage(WaylandDisplay::Window& w, const Damage& changed) {
    if (w.commit_whole) return;
    if (changed.empty()) {
        w.commit_whole = true;
        w.commit_damage.clear();
        return;
    }
    w.commit_damage.insert(w.commit_damage.end(), changed.begin(), changed.end());
    // Presents that wait long for a frame callback would pile damage up.
    limit_damage(w.commit_damage, 32);
}

// The picture in `b` was drawn over since it was presented: it is not whole,
// and the present that follows the drawing brings the finished one.
bool drawn_over(const WaylandDisplay::Window& w, const BufferPool::Buffer* b) {
    return w.picture && w.picture->view != nullptr && w.picture->mapped == b && w.picture->drawn_since_present;
}

}  // namespace

// Sized for the first output, where a window starts full screen unless the
// compositor puts it elsewhere; the first window whose picture is that size
// takes it, and once a window is shown without it, it is let go.
void WaylandDisplay::prepare_full_screen_picture() {
    const Output* o = outputs_.empty() ? nullptr : outputs_.front().get();
    if (o == nullptr || o->mode_width <= 0 || o->mode_height <= 0) return;
    // Every page made now: making a full-screen picture's pages costs more
    // than anything else before the first frame, and done at start it
    // overlaps what the program does meanwhile (its font configuration loads
    // on a thread).
    std::string ignored;
    prepared_picture_ = MemoryFile::make(
        "velmora-picture", static_cast<std::size_t>(o->mode_width) * 4 * static_cast<std::size_t>(o->mode_height),
        Prefault::Populate, ignored);
}

std::unique_ptr<pixels::PixelMemory> WaylandDisplay::surface_memory(NativeWindow window, int width, int height) {
    Window* w = find(window);
    if (w == nullptr || width <= 0 || height <= 0 || !fatal_error_.empty()) return nullptr;
    // What was shown at another size cannot be shown again once drawn at this one.
    if (w->shown != nullptr && (w->shown->width != width || w->shown->height != height)) w->shown = nullptr;
    std::string error;
    auto memory = PictureMemory::create(w->buffers, shm_, width, height, w->visible, prepared_picture_, error);
    if (!memory) {
        report("frames: %s; this picture is copied into a buffer when presented", error.c_str());
        return nullptr;
    }
    w->picture = memory->state();
    return memory;
}

void WaylandDisplay::present(NativeWindow window, const pixels::Surface& surface) {
    present_changes(window, surface, {});
}

void WaylandDisplay::present_changes(NativeWindow window, const pixels::Surface& surface, const Damage& changed) {
    Window* w = find(window);
    if (w == nullptr || surface.width <= 0 || surface.height <= 0) return;
    if (surface.pixels.size() < static_cast<std::size_t>(surface.width) * static_cast<std::size_t>(surface.height))
        return;
    BufferPool::Buffer* b = nullptr;
    PictureState* picture = w->picture.get();
    if (picture != nullptr && picture->view == surface.pixels.data() && picture->mapped != nullptr &&
        picture->width == surface.width && picture->height == surface.height) {
        // The surface is the buffer: nothing to copy.
        b = picture->mapped;
        picture->drawn_since_present = false;
        w->buffers.drawn(b, changed);
    } else {
        // A picture in memory of its own goes into a free buffer, which takes
        // what it lacks of it.
        if (w->shown != nullptr && (w->shown->width != surface.width || w->shown->height != surface.height))
            w->shown = nullptr;
        std::string error;
        b = w->buffers.free_buffer(shm_, surface.width, surface.height, error);
        w->buffers.drawn(nullptr, changed);
        if (b == nullptr || !BufferPool::catch_up(*b, surface.pixels.data(), error)) {
            report("frames: %s; the picture is not shown", error.c_str());
            return;
        }
    }
    w->shown = b;
    add_damage(*w, changed);
    prepared_picture_.reset();
    if (!w->configured) {
        w->pending_frame = true;
        return;
    }
    if (w->frame != nullptr) {
        w->frame_waiting = true;
        return;
    }
    commit_picture(*w);
}

void WaylandDisplay::commit_picture(Window& w) {
    BufferPool::Buffer* b = w.shown;
    const bool changed = w.commit_whole || !w.commit_damage.empty() || (b != nullptr && b->serial != w.attached);
    ++w.commits;
    if (b == nullptr || drawn_over(w, b) || !changed) {
        // The compositor keeps what it shows; a commit still answers an ack.
        wl_surface_commit(w.surface);
        wl_display_flush(display_);
        return;
    }
    // Device pixels at every scale: a whole scale through the buffer scale,
    // any other through a viewport the logical size of the picture.
    const double scale = window_scale(w);
    const int whole = static_cast<int>(std::lround(scale));
    const bool whole_scale = std::abs(scale - whole) < 1e-6 && b->width % whole == 0 && b->height % whole == 0;
    if (whole_scale || w.viewport == nullptr) {
        wl_surface_set_buffer_scale(w.surface, whole_scale ? whole : 1);
        if (w.viewport != nullptr) wp_viewport_set_destination(w.viewport, -1, -1);
    } else {
        wl_surface_set_buffer_scale(w.surface, 1);
        wp_viewport_set_destination(w.viewport, std::max(1, device_size(b->width, 1.0 / scale)),
                                    std::max(1, device_size(b->height, 1.0 / scale)));
    }
    // A buffer of another size than the one before, or the first since the
    // role was made, is damaged whole: the compositor has nothing to keep.
    const bool whole_damage =
        w.commit_whole || w.attached == 0 || w.attached_width != b->width || w.attached_height != b->height;
    wl_surface_attach(w.surface, b->buffer, 0, 0);
    if (whole_damage) {
        wl_surface_damage_buffer(w.surface, 0, 0, b->width, b->height);
    } else {
        for (const pixels::PixelRect& r : w.commit_damage)
            wl_surface_damage_buffer(w.surface, r.left, r.top, r.width(), r.height());
    }
    b->held = true;
    ++w.picture_commits;
    w.attached = b->serial;
    w.committed_scale = scale;
    w.attached_width = b->width;
    w.attached_height = b->height;
    w.commit_damage.clear();
    w.commit_whole = false;
    w.pending_frame = false;
    w.frame_waiting = false;
    if (w.frame == nullptr) {
        w.frame = wl_surface_frame(w.surface);
        wl_callback_add_listener(w.frame, &kFrameListener, &w);
    }
    wl_surface_commit(w.surface);
    wl_display_flush(display_);
}

void WaylandDisplay::frame_done(Window& w) {
    drop_frame_callback(w);
    // A picture presented while the compositor was busy goes now, unless it
    // was drawn over since: then its own present follows and commits at once.
    if (w.frame_waiting && w.configured && !drawn_over(w, w.shown)) commit_picture(w);
    w.frame_waiting = false;
}

void WaylandDisplay::drop_frame_callback(Window& w) {
    if (w.frame != nullptr) wl_callback_destroy(w.frame);
    w.frame = nullptr;
}

}  // namespace velmora::display::wayland
