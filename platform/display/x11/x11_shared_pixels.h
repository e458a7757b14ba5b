// Pixel memory that the X server reads in place: a memory file mapped here
// and attached to the server as a MIT-SHM segment. A window's surface that
// holds it is the window's picture itself, so presenting copies nothing.
#pragma once

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <string>

#include "display/memory_file.h"
#include "pixels/surface.h"

namespace velmora::display::x11 {

// The connection that segments are attached on, shared with every segment:
// the display clears it when it closes, and a segment that outlives it then
// only unmaps its memory (the server dropped it with the connection).
struct SegmentLink {
    xcb_connection_t* connection = nullptr;
};

class SharedPixels final : public pixels::PixelMemory {
public:
    // Memory for width x height pixels, attached to the server (whose
    // answer, an error if it cannot read it, comes later). Nothing, with the
    // reason in `error`, if the memory cannot be had.
    static std::unique_ptr<SharedPixels> create(std::shared_ptr<SegmentLink> link, int width, int height,
                                                Prefault prefault, std::string& error);
    // Memory made beforehand, attached to the server as it is.
    static std::unique_ptr<SharedPixels> attach(std::shared_ptr<SegmentLink> link, MemoryFile memory);
    ~SharedPixels() override;
    SharedPixels(const SharedPixels&) = delete;
    SharedPixels& operator=(const SharedPixels&) = delete;

    std::uint32_t* data() override { return static_cast<std::uint32_t*>(memory_.data()); }
    xcb_shm_seg_t segment() const { return segment_; }
    const SegmentLink* link() const { return link_.get(); }

private:
    SharedPixels(std::shared_ptr<SegmentLink> link, MemoryFile memory, xcb_shm_seg_t segment)
        : link_(std::move(link)), memory_(std::move(memory)), segment_(segment) {}

    std::shared_ptr<SegmentLink> link_;
    MemoryFile memory_;  // unmapped after the segment is detached
    xcb_shm_seg_t segment_;
};

}  // namespace velmora::display::x11
