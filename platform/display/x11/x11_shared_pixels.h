// Pixel memory that the X server reads in place: a memory file mapped here
// and attached to the server as a MIT-SHM segment. A window's surface that
// holds it is the window's picture itself, so presenting copies nothing.
#pragma once

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "pixels/surface.h"

namespace velmora::display::x11 {

// The connection that segments are attached on, shared with every segment:
// the display clears it when it closes, and a segment that outlives it then
// only unmaps its memory (the server dropped it with the connection).
struct SegmentLink {
    xcb_connection_t* connection = nullptr;
};

// How much of a picture's memory is made resident before it is drawn.
enum class Prefault {
    None,      // pages come as they are first drawn: for pictures not shown yet
    Populate,  // the kernel makes every page at once, about half the cost of one by one
    // ... and every page is written once from here as well: on virtual
    // machines that shadow the page tables, the program's first touch of a
    // page costs a trap even after the kernel has made it.
    PopulateAndTouch,
};

// A memory file mapped here, not yet known to the server.
class PreparedPixels {
public:
    // `bytes` of zeroed memory; nothing if it cannot be had.
    static std::optional<PreparedPixels> make(std::size_t bytes, Prefault prefault);
    PreparedPixels(PreparedPixels&& other) noexcept;
    PreparedPixels& operator=(PreparedPixels&& other) noexcept;
    ~PreparedPixels();

    std::size_t size() const { return size_; }

private:
    friend class SharedPixels;
    PreparedPixels(int fd, void* mapped, std::size_t size) : fd_(fd), mapped_(mapped), size_(size) {}
    void release();

    int fd_ = -1;
    void* mapped_ = nullptr;
    std::size_t size_ = 0;
};

class SharedPixels final : public pixels::PixelMemory {
public:
    // Memory for width x height pixels, attached to the server (whose
    // answer, an error if it cannot read it, comes later). Nothing if the
    // memory cannot be had.
    static std::unique_ptr<SharedPixels> create(std::shared_ptr<SegmentLink> link, int width, int height,
                                                Prefault prefault);
    // Prepared memory attached to the server as it is.
    static std::unique_ptr<SharedPixels> attach(std::shared_ptr<SegmentLink> link, PreparedPixels prepared);
    ~SharedPixels() override;
    SharedPixels(const SharedPixels&) = delete;
    SharedPixels& operator=(const SharedPixels&) = delete;

    std::uint32_t* data() override { return static_cast<std::uint32_t*>(mapped_); }
    xcb_shm_seg_t segment() const { return segment_; }
    const SegmentLink* link() const { return link_.get(); }

private:
    SharedPixels(std::shared_ptr<SegmentLink> link, void* mapped, std::size_t size, xcb_shm_seg_t segment)
        : link_(std::move(link)), mapped_(mapped), size_(size), segment_(segment) {}

    std::shared_ptr<SegmentLink> link_;
    void* mapped_;
    std::size_t size_;
    xcb_shm_seg_t segment_;
};

}  // namespace velmora::display::x11
