/*
 * Keeps a window's shared-memory pictures and reuses them by size. A caller takes a buffer from
 * free_buffer, fills it, names it the latest and marks it held when it is attached; the
 * compositor's release event clears that mark, which makes the buffer reusable. The listener data
 * and latest_ point straight at the heap-allocated buffers, so a buffer must stay at its address
 * until it is destroyed.
 */
#include "display/wayland/wayland_buffers.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace velmora::display::wayland {

namespace {

void released(void* data, wl_buffer* /*buffer*/) { static_cast<BufferPool::Buffer*>(data)->held = false; }

const wl_buffer_listener kBufferListener = {.release = released};

void destroy(BufferPool::Buffer& b) {
    if (b.buffer != nullptr) wl_buffer_destroy(b.buffer);
    if (b.pixels != nullptr) munmap(b.pixels, b.bytes);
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
        // latest_ does not own its buffer, so it is cleared before the buffer goes; latest() then
        // gives null until the next set_latest.
        if (stale && b.get() == latest_) latest_ = nullptr;
        if (stale) destroy(*b);
        return stale;
    });
    for (auto& b : buffers_)
        if (!b->held && b->width == width && b->height == height) return b.get();

    auto made = std::make_unique<Buffer>();
    made->width = width;
    made->height = height;
    // Four bytes a pixel and no padding: 800 x 600 gives a stride of 3200 and 1,920,000 bytes.
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    made->bytes = stride * static_cast<std::size_t>(height);
    const int fd = memfd_create("velmora-picture", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(made->bytes)) != 0) {
        // errno is read before close, which could change it.
        error = std::string("no memory for a window's picture: ") + std::strerror(errno);
        if (fd >= 0) close(fd);
        return nullptr;
    }
    // The size is fixed for as long as the compositor maps it.
    fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_SEAL);
    void* pixels = mmap(nullptr, made->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        error = std::string("cannot map a window's picture: ") + std::strerror(errno);
        close(fd);
        return nullptr;
    }
    made->pixels = static_cast<std::uint32_t*>(pixels);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(made->bytes));
    made->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, static_cast<std::int32_t>(stride),
                                             WL_SHM_FORMAT_XRGB8888);
    // The wl_buffer keeps the pool's memory alive, and our mapping outlives the descriptor, so
    // neither the pool object nor fd is needed from here on.
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_buffer_add_listener(made->buffer, &kBufferListener, made.get());
    buffers_.push_back(std::move(made));
    return buffers_.back().get();
}

}  // namespace velmora::display::wayland
