/*
 * Hands out the buffers a window draws into and keeps the idle ones current through their files.
 * free_buffer reuses a fitting idle buffer or makes one with make_picture_file and adopt. After
 * each drawing, drawn notes on the other buffers what they missed, and catch_up later writes those
 * parts out and clears the note. The compositor's release event clears `held`; this code never
 * sets it, and only reads `mapped`.
 */
#include "display/wayland/wayland_buffers.h"

#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "display/memory_file.h"

namespace velmora::display::wayland {

namespace {

// `data` is the Buffer's own address, given to the listener in adopt, so a Buffer must not move
// while its wl_buffer lives.
void released(void* data, wl_buffer* /*buffer*/) { static_cast<BufferPool::Buffer*>(data)->held = false; }

const wl_buffer_listener kBufferListener = {.release = released};

// Frees what the Buffer refers to but resets no field, so the caller must drop the entry straight
// after. Once the wl_buffer is destroyed, no release event can reach the freed Buffer.
void destroy(BufferPool::Buffer& b) {
    if (b.buffer != nullptr) wl_buffer_destroy(b.buffer);
    if (b.fd >= 0) close(b.fd);
}

// Writes `bytes` from `from` at `offset` of the file, however the kernel splits it.
bool write_at(int fd, const void* from, std::size_t bytes, std::size_t offset) {
    const auto* p = static_cast<const char*>(from);
    while (bytes > 0) {
        const ssize_t done = pwrite(fd, p, bytes, static_cast<off_t>(offset));
        if (done < 0 && errno == EINTR) continue;
        // Zero counts as failure too: retrying without progress could loop for ever.
        if (done <= 0) return false;
        p += done;
        offset += static_cast<std::size_t>(done);
        bytes -= static_cast<std::size_t>(done);
    }
    return true;
}

}  // namespace

int make_picture_file(std::size_t bytes, FilePages pages, std::string& error) {
    std::string why;
    const int fd = make_sealed_memory_file("velmora-picture", bytes,
                                           pages == FilePages::Allocated ? Prefault::Populate : Prefault::None, why);
    if (fd < 0) error = "no memory for a window's picture: " + why;
    return fd;
}

BufferPool::~BufferPool() { clear(); }

void BufferPool::clear() {
    for (auto& b : buffers_) destroy(*b);
    buffers_.clear();
}

std::size_t BufferPool::held() const {
    return static_cast<std::size_t>(std::count_if(buffers_.begin(), buffers_.end(), [](const auto& b) { return b->held; }));
}

BufferPool::Buffer* BufferPool::free_buffer(wl_shm* shm, int width, int height, std::string& error) {
    // Buffers of another size are of no more use once the compositor lets them go.
    std::erase_if(buffers_, [&](const std::unique_ptr<Buffer>& b) {
        // A held or mapped buffer of the old size survives this pass and goes in a later call,
        // once it is idle.
        const bool stale = (b->width != width || b->height != height) && !b->held && !b->mapped;
        if (stale) destroy(*b);
        return stale;
    });
    for (auto& b : buffers_)
        if (!b->held && !b->mapped && b->width == width && b->height == height) return b.get();

    const int fd = make_picture_file(static_cast<std::size_t>(width) * 4 * static_cast<std::size_t>(height),
                                     FilePages::AsDrawn, error);
    if (fd < 0) return nullptr;
    Buffer* made = adopt(shm, fd, width, height);
    // The new file holds only zeros, so the first catch_up must write all of it; adopt alone
    // leaves this false.
    made->behind_whole = true;
    return made;
}

BufferPool::Buffer* BufferPool::adopt(wl_shm* shm, int fd, int width, int height) {
    auto made = std::make_unique<Buffer>();
    made->width = width;
    made->height = height;
    // Four bytes a pixel: 1920x1080 gives rows of 7680 bytes and 8294400 bytes in all.
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    made->bytes = stride * static_cast<std::size_t>(height);
    made->fd = fd;
    made->serial = next_serial_++;
    wl_shm_pool* pool = wl_shm_create_pool(shm, made->fd, static_cast<std::int32_t>(made->bytes));
    made->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, static_cast<std::int32_t>(stride),
                                             WL_SHM_FORMAT_XRGB8888);
    // The wl_buffer keeps the pool's memory alive by itself; the descriptor stays open for
    // catch_up's writes.
    wl_shm_pool_destroy(pool);
    wl_buffer_add_listener(made->buffer, &kBufferListener, made.get());
    buffers_.push_back(std::move(made));
    return buffers_.back().get();
}

// With a null `current`, buffers of every size are marked.
void BufferPool::drawn(const Buffer* current, const Damage& changed) {
    for (auto& b : buffers_) {
        if (b.get() == current || b->behind_whole) continue;
        if (current != nullptr && (b->width != current->width || b->height != current->height)) continue;
        if (changed.empty()) {
            b->behind_whole = true;
            b->behind.clear();
            continue;
        }
        b->behind.insert(b->behind.end(), changed.begin(), changed.end());
        // A copy of a little more is cheaper than a long list to walk.
        limit_damage(b->behind, 32);
    }
}

bool BufferPool::catch_up(Buffer& b, const std::uint32_t* pixels, std::string& error) {
    // Counted in pixels, not bytes; offsets are multiplied by 4 only when written.
    const std::size_t stride = static_cast<std::size_t>(b.width);
    bool ok = true;
    if (b.behind_whole) {
        ok = write_at(b.fd, pixels, b.bytes, 0);
    } else {
        for (const pixels::PixelRect& part : b.behind) {
            // Clipped so that no part reads or writes outside the picture.
            const pixels::PixelRect r = pixels::intersect(part, pixels::PixelRect{0, 0, b.width, b.height});
            if (r.empty()) continue;
            const std::size_t first = static_cast<std::size_t>(r.top) * stride;
            if (r.left == 0 && r.right == b.width) {
                // Whole rows lie one after another: one write.
                ok = ok && write_at(b.fd, pixels + first, static_cast<std::size_t>(r.height()) * stride * 4, first * 4);
                continue;
            }
            for (int y = r.top; ok && y < r.bottom; ++y) {
                // At width 100, a part from column 5 to 15 starts row 10 at pixel 1005: 40 bytes
                // at offset 4020.
                const std::size_t at = static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(r.left);
                ok = write_at(b.fd, pixels + at, static_cast<std::size_t>(r.width()) * 4, at * 4);
            }
        }
    }
    // `behind` stays as it was on failure, so another call writes all the parts again.
    if (!ok) {
        error = std::string("cannot copy a window's picture: ") + std::strerror(errno);
        return false;
    }
    b.behind.clear();
    b.behind_whole = false;
    return true;
}

}  // namespace velmora::display::wayland
