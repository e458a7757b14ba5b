// The memory a top-level window's surface is drawn into on Wayland: a
// mapping of one of the window's wl_shm buffers, so that presenting copies
// nothing.
//
// The platform keeps drawing into the same memory from one paint to the
// next (a paint redraws only what was invalidated, over the picture before),
// so the memory must always hold the latest picture, and it must never be a
// buffer the compositor still holds. While the buffer mapped here is free,
// drawing goes straight into it. When the platform is about to draw and the
// compositor still holds it (it was committed and no release came yet), a
// free buffer of the same size is brought up to date, copying only what was
// drawn since it last had the picture, and mapped at the same address in
// place of the held one: the surface's pointer stays valid, and the held
// buffer is left to the compositor. Where the compositor releases a buffer
// before the next paint, nothing is ever copied; where it keeps one until the
// next commit, two buffers take turns and only each frame's changes are copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "display/memory_file.h"
#include "display/wayland/wayland_buffers.h"
#include "pixels/surface.h"

struct wl_shm;

namespace velmora::display::wayland {

// What a window and its picture memory share. The memory sets `view` and
// `mapped`; the window clears `pool` when it goes (its buffers go with it).
struct PictureState {
    BufferPool* pool = nullptr;
    wl_shm* shm = nullptr;
    std::uint32_t* view = nullptr;  // the surface's pixels; nullptr once the memory is gone
    std::size_t bytes = 0;
    int width = 0;
    int height = 0;
    BufferPool::Buffer* mapped = nullptr;  // the buffer whose file is mapped at `view`
    // Something was drawn into `mapped` since it was last presented: what it
    // holds is not a finished picture.
    bool drawn_since_present = false;
};

class PictureMemory final : public pixels::PixelMemory {
public:
    // Memory for a width x height picture in a free buffer of `pool`, zeroed;
    // nullptr, with the reason, where there is none. `prepared`, a memory
    // file made and mapped before any window asked for it, is taken (and
    // emptied) instead when it is that picture's size. `prefault` makes
    // every page of new memory at once, for a picture about to be drawn whole.
    static std::unique_ptr<PictureMemory> create(BufferPool& pool, wl_shm* shm, int width, int height, bool prefault,
                                                 std::optional<MemoryFile>& prepared, std::string& error);
    ~PictureMemory() override;
    PictureMemory(const PictureMemory&) = delete;
    PictureMemory& operator=(const PictureMemory&) = delete;

    std::uint32_t* data() override { return state_->view; }
    void prepare_for_drawing() override;
    const std::shared_ptr<PictureState>& state() const { return state_; }

private:
    explicit PictureMemory(std::shared_ptr<PictureState> state) : state_(std::move(state)) {}
    // Maps `next` at the view's address in place of the buffer mapped there.
    bool map_in_place(BufferPool::Buffer& next, std::string& error);

    std::shared_ptr<PictureState> state_;
};

}  // namespace velmora::display::wayland
