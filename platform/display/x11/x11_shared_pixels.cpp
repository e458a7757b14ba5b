/*
 * Turns a memory file into a server segment: create sizes the memory, attach hands its descriptor
 * over, and the destructor detaches it through the link shared with the display.
 */
#include "display/x11/x11_shared_pixels.h"

#include <utility>

namespace velmora::display::x11 {

std::unique_ptr<SharedPixels> SharedPixels::create(std::shared_ptr<SegmentLink> link, int width, int height,
                                                   Prefault prefault, std::string& error) {
    if (!link || link->connection == nullptr || width <= 0 || height <= 0) {
        error = "no connection to share it on";
        return nullptr;
    }
    // Each factor is widened before multiplying, so a large window does not overflow int: 1920 x
    // 1080 at 4 bytes gives 8294400.
    auto memory = MemoryFile::make(
        "velmora-window", static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * sizeof(std::uint32_t),
        prefault, error);
    if (!memory) return nullptr;
    return attach(std::move(link), std::move(*memory));
}

std::unique_ptr<SharedPixels> SharedPixels::attach(std::shared_ptr<SegmentLink> link, MemoryFile memory) {
    if (!link || link->connection == nullptr || memory.data() == nullptr || memory.descriptor() < 0) return nullptr;
    const xcb_shm_seg_t segment = xcb_generate_id(link->connection);
    // Read-only for the server; xcb closes the descriptor once it is sent.
    xcb_shm_attach_fd(link->connection, segment, memory.release_descriptor(), 1);
    return std::unique_ptr<SharedPixels>(new SharedPixels(std::move(link), std::move(memory), segment));
}

SharedPixels::~SharedPixels() {
    // link_ is never null here, since attach refuses a null one and the constructor is private.
    // This body runs before the members go, so the detach is queued before memory_ is destroyed.
    if (link_->connection != nullptr) xcb_shm_detach(link_->connection, segment_);
}

}  // namespace velmora::display::x11
