// A window's wl_shm buffers: each a memory file of the picture's device size,
// XRGB8888. The compositor may read a buffer until it releases it, so a
// picture is never drawn into one it still holds.
//
// A buffer keeps its memory file, not a mapping: the window's picture maps
// the buffer it draws into (wayland_picture.h), and the others are brought up
// to date through their files, copying only what changed since each last had
// the picture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "display/display.h"

struct wl_shm;
struct wl_buffer;

namespace velmora::display::wayland {

enum class FilePages {
    AsDrawn,    // pages come as they are first written
    Allocated,  // every page made now, in batches: about twice as fast as one fault at a time
};

// A memory file of `bytes` zero bytes, its size sealed; -1, with the reason,
// when there is none (or, with its pages allocated, not that much memory).
int make_picture_file(std::size_t bytes, FilePages pages, std::string& error);

class BufferPool {
public:
    struct Buffer {
        wl_buffer* buffer = nullptr;
        std::uint64_t serial = 0;  // never reused, unlike the address of a buffer that went
        int fd = -1;
        std::size_t bytes = 0;
        int width = 0;
        int height = 0;
        bool held = false;  // attached and not yet released by the compositor
        bool mapped = false;  // the window's picture memory is this buffer's file: it is drawn into
        // What this buffer lacks of the window's latest picture: the parts
        // drawn since it last had it (all of it while `behind_whole`).
        Damage behind;
        bool behind_whole = false;
    };

    BufferPool() = default;
    ~BufferPool();
    BufferPool(const BufferPool&) = delete;
    BufferPool& operator=(const BufferPool&) = delete;

    // A buffer of this size that the compositor does not hold and that is
    // not mapped for drawing, made when there is none (a new one lacks the
    // whole picture); nullptr, with the reason, when memory fails.
    Buffer* free_buffer(wl_shm* shm, int width, int height, std::string& error);
    // A buffer of its own for a memory file made for a width x height
    // picture (make_picture_file), which it closes when it goes. It has the
    // file's picture: it lacks nothing.
    Buffer* adopt(wl_shm* shm, int fd, int width, int height);
    // `changed` (empty: everything) was drawn into `current`: every other
    // buffer of its size now lacks it.
    void drawn(const Buffer* current, const Damage& changed);
    // Copies what `b` lacks from `pixels` (a picture of b's size, rows of
    // b's width) into its file; false, with the reason, when the file refuses.
    static bool catch_up(Buffer& b, const std::uint32_t* pixels, std::string& error);
    // Forgets every buffer; those the compositor holds go as well.
    void clear();

    std::size_t size() const { return buffers_.size(); }
    std::size_t held() const;

private:
    std::vector<std::unique_ptr<Buffer>> buffers_;
    std::uint64_t next_serial_ = 1;
};

}  // namespace velmora::display::wayland
