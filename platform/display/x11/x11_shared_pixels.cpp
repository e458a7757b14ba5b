#include "display/x11/x11_shared_pixels.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace velmora::display::x11 {

namespace {

#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23;  // Linux 5.14; older headers lack it
#endif

}  // namespace

std::optional<PreparedPixels> PreparedPixels::make(std::size_t bytes, Prefault prefault) {
    if (bytes == 0) return std::nullopt;
    // A memory file passed to the server: nothing to remove afterwards, and
    // it goes away with the last of the two mappings.
    const int fd = memfd_create("velmora-window", MFD_CLOEXEC);
    if (fd < 0) return std::nullopt;
    const auto length = static_cast<off_t>(bytes);
    bool usable = ftruncate(fd, length) == 0;
    // Pages made through the file come in batches, about twice as fast as
    // one fault at a time through the mapping, which then only maps them.
    // Memory that cannot be had is refused here, not found missing (SIGBUS)
    // when first drawn.
    if (usable && prefault != Prefault::None && fallocate(fd, 0, 0, length) != 0)
        usable = errno != ENOSPC && errno != ENOMEM;
    void* mapped = usable ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
    if (mapped == MAP_FAILED) {
        close(fd);
        return std::nullopt;
    }
    if (prefault != Prefault::None) madvise(mapped, bytes, MADV_POPULATE_WRITE);
    if (prefault == Prefault::PopulateAndTouch) {
        const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        auto* bytes_of = static_cast<volatile unsigned char*>(mapped);
        for (std::size_t offset = 0; offset < bytes; offset += page) bytes_of[offset] = 0;
    }
    return PreparedPixels(fd, mapped, bytes);
}

PreparedPixels::PreparedPixels(PreparedPixels&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), mapped_(std::exchange(other.mapped_, nullptr)), size_(std::exchange(other.size_, 0)) {}

PreparedPixels& PreparedPixels::operator=(PreparedPixels&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        mapped_ = std::exchange(other.mapped_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

PreparedPixels::~PreparedPixels() { release(); }

void PreparedPixels::release() {
    if (mapped_ != nullptr) munmap(mapped_, size_);
    if (fd_ >= 0) close(fd_);
    mapped_ = nullptr;
    fd_ = -1;
}

std::unique_ptr<SharedPixels> SharedPixels::create(std::shared_ptr<SegmentLink> link, int width, int height,
                                                   Prefault prefault) {
    if (!link || link->connection == nullptr || width <= 0 || height <= 0) return nullptr;
    auto prepared = PreparedPixels::make(
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * sizeof(std::uint32_t), prefault);
    if (!prepared) return nullptr;
    return attach(std::move(link), std::move(*prepared));
}

std::unique_ptr<SharedPixels> SharedPixels::attach(std::shared_ptr<SegmentLink> link, PreparedPixels prepared) {
    if (!link || link->connection == nullptr || prepared.mapped_ == nullptr) return nullptr;
    const xcb_shm_seg_t segment = xcb_generate_id(link->connection);
    // Read-only for the server; xcb closes the descriptor once it is sent.
    xcb_shm_attach_fd(link->connection, segment, std::exchange(prepared.fd_, -1), 1);
    void* mapped = std::exchange(prepared.mapped_, nullptr);
    return std::unique_ptr<SharedPixels>(new SharedPixels(std::move(link), mapped, prepared.size_, segment));
}

SharedPixels::~SharedPixels() {
    if (link_->connection != nullptr) xcb_shm_detach(link_->connection, segment_);
    munmap(mapped_, size_);
}

}  // namespace velmora::display::x11
