/*
 * Keeps the last frame of a window in the server's pixel format and sends it, whole or in part.
 * present sizes the memory, converts the surface into it and calls put; repair calls put again on
 * what is kept. The memory is either a mapped segment or own_, as transport_ says, and a failed
 * segment moves the image over to own_ for good. Requests are only queued here, so the caller has
 * to flush the connection, and has to report a finished shared put through completed().
 */
#include "display/x11/x11_window_image.h"

#include <sys/mman.h>
#include <unistd.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cstring>

namespace velmora::display::x11 {

namespace {

#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23;  // Linux 5.14; older headers lack it
#endif

// A PutImage request carries a 24-byte header before its data.
constexpr std::size_t kPutImageHeader = 24;

}  // namespace

WindowImage::WindowImage(xcb_connection_t* connection, const PixelFormat& format, Transport transport)
    : connection_(connection), format_(format), transport_(transport) {}

// Detaching sends a request, so the connection must outlive an image that holds a segment.
WindowImage::~WindowImage() { release_segment(); }

// Can be called with nothing held, or twice: segment_ 0 and mapped_ null mean there is nothing to
// give back. busy_ is cleared because no put from the old segment needs waiting for once it is
// gone.
void WindowImage::release_segment() {
    if (segment_ != 0) {
        xcb_shm_detach(connection_, segment_);
        segment_ = 0;
    }
    if (mapped_ != nullptr) {
        munmap(mapped_, mapped_size_);
        mapped_ = nullptr;
        mapped_size_ = 0;
    }
    busy_ = false;
}

// Makes memory for a picture of this size; 800x600 at 4 bytes takes 1,920,000 bytes. If the shared
// path fails, the old segment is already gone while width_ and height_ still hold the old size, so
// the caller must go on to fall_back_to_put_image, which sets them to 0.
bool WindowImage::allocate(int width, int height) {
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * format_.bytes_per_pixel();
    if (transport_ == Transport::PutImage) {
        own_.assign(size, 0);
        width_ = width;
        height_ = height;
        return true;
    }
    release_segment();
    // A memory file passed to the server: nothing to remove afterwards, and
    // it goes away with the last of the two mappings.
    const int fd = memfd_create("velmora-window", MFD_CLOEXEC);
    if (fd < 0) return false;
    void* mapped = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(size)) == 0)
        mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    // The descriptor is ours to close only until xcb_shm_attach_fd takes it over.
    if (mapped == MAP_FAILED) {
        close(fd);
        return false;
    }
    // Touching fresh pages one by one while drawing the first frame costs a
    // fault each; populating them in one call costs about half.
    madvise(mapped, size, MADV_POPULATE_WRITE);
    mapped_ = static_cast<std::uint8_t*>(mapped);
    mapped_size_ = size;
    segment_ = xcb_generate_id(connection_);
    xcb_shm_attach_fd(connection_, segment_, fd, 1);  // xcb closes fd once it is sent
    width_ = width;
    height_ = height;
    // True says only that our side is ready: the attach is not waited for, and a refusal by the
    // server comes later as an error.
    return true;
}

void WindowImage::fall_back_to_put_image() {
    if (transport_ == Transport::PutImage) return;
    std::vector<std::uint8_t> kept;
    // The copy must come before release_segment unmaps the memory. Both transports lay out rows
    // alike, so the kept picture stays valid at its present size.
    if (mapped_ != nullptr) kept.assign(mapped_, mapped_ + mapped_size_);
    release_segment();
    transport_ = Transport::PutImage;
    own_ = std::move(kept);
    // With nothing kept, size 0 makes has_picture() false and forces the next present to allocate.
    if (own_.empty()) width_ = height_ = 0;
}

void WindowImage::present(xcb_window_t window, xcb_gcontext_t gc, const gdi::Surface& surface, int window_width,
                          int window_height) {
    if (surface.width <= 0 || surface.height <= 0) return;
    if ((surface.width != width_ || surface.height != height_) && !allocate(surface.width, surface.height)) {
        fall_back_to_put_image();
        // The transport is PutImage by now, so this takes the branch that uses own_.
        if (!allocate(surface.width, surface.height)) return;
    }
    std::uint8_t* out = pixels();
    const std::size_t row_bytes = stride();
    if (format_.is_native_xrgb() && format_.opaque_bits == 0) {
        std::memcpy(out, surface.pixels.data(), row_bytes * static_cast<std::size_t>(height_));
    } else {
        for (int y = 0; y < height_; ++y)
            format_.convert_row(surface.pixels.data() + static_cast<std::size_t>(y) * surface.width,
                                static_cast<std::size_t>(width_), out + static_cast<std::size_t>(y) * row_bytes);
    }
    put(window, gc, 0, 0, std::min(width_, window_width), std::min(height_, window_height));
}

// The right and bottom edges are worked out before x and y are raised to 0: x = -10 with width 50
// ends at 40, where clamping first would give 50. With no picture kept the rectangle is empty and
// nothing is sent.
void WindowImage::repair(xcb_window_t window, xcb_gcontext_t gc, int x, int y, int width, int height) {
    const int right = std::min(x + width, width_);
    const int bottom = std::min(y + height, height_);
    x = std::max(x, 0);
    y = std::max(y, 0);
    if (right > x && bottom > y) put(window, gc, x, y, right - x, bottom - y);
}

// Expects a rectangle inside the picture, which present and repair see to by clipping. Source and
// target positions are the same, as the picture sits at the window's origin.
void WindowImage::put(xcb_window_t window, xcb_gcontext_t gc, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    if (transport_ == Transport::SharedMemory) {
        // The completion event says when the server has read the segment.
        xcb_shm_put_image(connection_, window, gc, static_cast<std::uint16_t>(width_), static_cast<std::uint16_t>(height_),
                          static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(width),
                          static_cast<std::uint16_t>(height), static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                          format_.depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 1, segment_, 0);
        busy_ = true;
        return;
    }
    // Whole rows of the picture's width per request, as many as one request may carry.
    const std::size_t row_bytes = stride();
    // The limit comes in units of four bytes. With a limit of 65535 units and rows of 3200 bytes,
    // (262140 - 24) / 3200 gives 81 rows, so 600 rows go out in eight strips. The cap of 65535
    // keeps the count within the request's 16-bit height.
    const std::size_t max_bytes = static_cast<std::size_t>(xcb_get_maximum_request_length(connection_)) * 4;
    const int rows_per_strip =
        static_cast<int>(std::max<std::size_t>(1, std::min<std::size_t>((max_bytes - kPutImageHeader) / row_bytes, 65535)));
    for (int top = y; top < y + height; top += rows_per_strip) {
        const int rows = std::min(rows_per_strip, y + height - top);
        // Strips start at the left edge and span the picture's full width, whatever x and width
        // ask for, so that each one is a single unbroken run of own_.
        xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, static_cast<std::uint16_t>(width_),
                      static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(top), 0, format_.depth,
                      static_cast<std::uint32_t>(row_bytes * static_cast<std::size_t>(rows)),
                      own_.data() + static_cast<std::size_t>(top) * row_bytes);
    }
    (void)x;
}

}  // namespace velmora::display::x11
