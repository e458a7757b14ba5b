// The picture of one top-level window in the server's pixel format: a
// MIT-SHM segment that the server reads in place, or, where shared memory is
// missing or failed, memory of our own sent with PutImage in strips. Either
// way the last frame is kept, so an exposure is repaired without repainting.
#pragma once

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "display/x11/x11_pixel_format.h"
#include "gdi/surface.h"

namespace velmora::display::x11 {

enum class Transport { SharedMemory, PutImage };

class WindowImage {
public:
    WindowImage(xcb_connection_t* connection, const PixelFormat& format, Transport transport);
    ~WindowImage();
    WindowImage(const WindowImage&) = delete;
    WindowImage& operator=(const WindowImage&) = delete;

    // Writes the surface into the picture (resizing it to the surface) and
    // puts the part that fits `window_width` x `window_height` to the window.
    // With shared memory, the caller must have waited for the previous put's
    // completion (busy() false) first.
    void present(xcb_window_t window, xcb_gcontext_t gc, const gdi::Surface& surface, int window_width,
                 int window_height);
    // Puts the kept picture's part in the given window rectangle again.
    void repair(xcb_window_t window, xcb_gcontext_t gc, int x, int y, int width, int height);

    bool has_picture() const { return width_ > 0 && height_ > 0; }
    // A shared-memory put the server may still be reading from.
    bool busy() const { return busy_; }
    void completed() { busy_ = false; }
    xcb_shm_seg_t segment() const { return segment_; }
    Transport transport() const { return transport_; }
    // Shared memory failed on the server: keep the picture in our own memory from now on.
    void fall_back_to_put_image();

private:
    bool allocate(int width, int height);
    void release_segment();
    void put(xcb_window_t window, xcb_gcontext_t gc, int x, int y, int width, int height);
    std::uint8_t* pixels() { return transport_ == Transport::SharedMemory ? mapped_ : own_.data(); }
    std::size_t stride() const { return static_cast<std::size_t>(width_) * format_.bytes_per_pixel(); }

    xcb_connection_t* connection_;
    PixelFormat format_;
    Transport transport_;
    int width_ = 0;
    int height_ = 0;
    std::uint8_t* mapped_ = nullptr;
    std::size_t mapped_size_ = 0;
    xcb_shm_seg_t segment_ = 0;
    bool busy_ = false;
    std::vector<std::uint8_t> own_;
};

}  // namespace velmora::display::x11
