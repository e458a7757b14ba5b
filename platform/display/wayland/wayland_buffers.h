// A window's wl_shm buffers: each a memory file of the picture's device size,
// XRGB8888. The compositor may read a buffer until it releases it, so a
// picture is never drawn into one it still holds.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/memory_file.h"

struct wl_shm;
struct wl_buffer;

namespace velmora::display::wayland {

class BufferPool {
public:
    struct Buffer {
        wl_buffer* buffer = nullptr;
        std::optional<MemoryFile> memory;  // where `pixels` lie
        std::uint32_t* pixels = nullptr;
        std::size_t bytes = 0;
        int width = 0;
        int height = 0;
        bool held = false;  // attached and not yet released by the compositor
    };

    BufferPool() = default;
    ~BufferPool();
    BufferPool(const BufferPool&) = delete;
    BufferPool& operator=(const BufferPool&) = delete;

    // A buffer of this size the compositor does not hold, made when every
    // one of that size is held; nullptr, with the reason, when memory fails.
    Buffer* free_buffer(wl_shm* shm, int width, int height, std::string& error);
    // The buffer last filled: shown again after a configure.
    Buffer* latest() const { return latest_; }
    void set_latest(Buffer* buffer) { latest_ = buffer; }
    void clear();

    std::size_t size() const { return buffers_.size(); }
    std::size_t held() const;

private:
    std::vector<std::unique_ptr<Buffer>> buffers_;
    Buffer* latest_ = nullptr;
};

}  // namespace velmora::display::wayland
