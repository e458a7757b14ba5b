#include "display/wayland/wayland_buffers.h"

#include <wayland-client.h>

#include <algorithm>

namespace velmora::display::wayland {

namespace {

void released(void* data, wl_buffer* /*buffer*/) { static_cast<BufferPool::Buffer*>(data)->held = false; }

const wl_buffer_listener kBufferListener = {.release = released};

void destroy(BufferPool::Buffer& b) {
    if (b.buffer != nullptr) wl_buffer_destroy(b.buffer);
    b.memory.reset();
    b.pixels = nullptr;
}

}  // namespace

BufferPool::~BufferPool() { clear(); }

void BufferPool::clear() {
    for (auto& b : buffers_) destroy(*b);
    buffers_.clear();
    latest_ = nullptr;
}

std::size_t BufferPool::held() const {
    return static_cast<std::size_t>(std::count_if(buffers_.begin(), buffers_.end(), [](const auto& b) { return b->held; }));
}

BufferPool::Buffer* BufferPool::free_buffer(wl_shm* shm, int width, int height, std::string& error) {
    // Buffers of another size are of no more use once the compositor lets them go.
    std::erase_if(buffers_, [&](const std::unique_ptr<Buffer>& b) {
        const bool stale = (b->width != width || b->height != height) && !b->held;
        if (stale && b.get() == latest_) latest_ = nullptr;
        if (stale) destroy(*b);
        return stale;
    });
    for (auto& b : buffers_)
        if (!b->held && b->width == width && b->height == height) return b.get();

    auto made = std::make_unique<Buffer>();
    made->width = width;
    made->height = height;
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    made->bytes = stride * static_cast<std::size_t>(height);
    std::string why;
    made->memory = MemoryFile::make("velmora-picture", made->bytes, Prefault::None, why);
    if (!made->memory) {
        error = "no memory for a window's picture: " + why;
        return nullptr;
    }
    made->pixels = static_cast<std::uint32_t*>(made->memory->data());
    wl_shm_pool* pool = wl_shm_create_pool(shm, made->memory->descriptor(), static_cast<std::int32_t>(made->bytes));
    made->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, static_cast<std::int32_t>(stride),
                                             WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    made->memory->close_descriptor();
    wl_buffer_add_listener(made->buffer, &kBufferListener, made.get());
    buffers_.push_back(std::move(made));
    return buffers_.back().get();
}

}  // namespace velmora::display::wayland
