#include "display/x11/x11_shared_pixels.h"

#include <sys/mman.h>
#include <unistd.h>

namespace velmora::display::x11 {

namespace {

#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23;  // Linux 5.14; older headers lack it
#endif

}  // namespace

std::unique_ptr<SharedPixels> SharedPixels::create(std::shared_ptr<SegmentLink> link, int width, int height) {
    if (!link || link->connection == nullptr || width <= 0 || height <= 0) return nullptr;
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * sizeof(std::uint32_t);
    // A memory file passed to the server: nothing to remove afterwards, and
    // it goes away with the last of the two mappings.
    const int fd = memfd_create("velmora-window", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    void* mapped = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(size)) == 0)
        mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    // Touching fresh pages one by one while drawing the first frame costs a
    // fault each; populating them in one call costs about half.
    madvise(mapped, size, MADV_POPULATE_WRITE);
    const xcb_shm_seg_t segment = xcb_generate_id(link->connection);
    xcb_shm_attach_fd(link->connection, segment, fd, 1);  // read-only for the server; xcb closes fd once sent
    return std::unique_ptr<SharedPixels>(new SharedPixels(std::move(link), mapped, size, segment));
}

SharedPixels::~SharedPixels() {
    if (link_->connection != nullptr) xcb_shm_detach(link_->connection, segment_);
    munmap(mapped_, size_);
}

}  // namespace velmora::display::x11
