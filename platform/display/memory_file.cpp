#include "display/memory_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace velmora::display {

namespace {

#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23;  // Linux 5.14; older headers lack it
#endif

std::string reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

int make_sealed_memory_file(const char* name, std::size_t bytes, Prefault prefault, std::string& error) {
    if (bytes == 0) {
        error = "no memory file of no size";
        return -1;
    }
    // A memory file passed to the other side: nothing to remove afterwards,
    // and it goes away with the last of the mappings.
    const int fd = memfd_create(name, MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) {
        error = reason("cannot make a memory file");
        return -1;
    }
    const auto length = static_cast<off_t>(bytes);
    if (ftruncate(fd, length) != 0) {
        error = reason("cannot size a memory file");
        close(fd);
        return -1;
    }
    // The size is fixed for as long as anyone maps it.
    fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL);
    // Pages made through the file come in batches, about twice as fast as
    // one fault at a time through a mapping, which then only maps them.
    // Memory that cannot be had is refused here, not found missing (SIGBUS)
    // when first drawn.
    if (prefault != Prefault::None && fallocate(fd, 0, 0, length) != 0 && (errno == ENOSPC || errno == ENOMEM)) {
        error = reason("no memory for a memory file");
        close(fd);
        return -1;
    }
    return fd;
}

std::optional<MemoryFile> MemoryFile::make(const char* name, std::size_t bytes, Prefault prefault,
                                           std::string& error) {
    const int fd = make_sealed_memory_file(name, bytes, prefault, error);
    if (fd < 0) return std::nullopt;
    void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) {
        error = reason("cannot map a memory file");
        close(fd);
        return std::nullopt;
    }
    // Where the kernel lacks it this does nothing, and pages come as they are drawn.
    if (prefault != Prefault::None) madvise(mapped, bytes, MADV_POPULATE_WRITE);
    if (prefault == Prefault::PopulateAndTouch) {
        const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        auto* bytes_of = static_cast<volatile unsigned char*>(mapped);
        for (std::size_t offset = 0; offset < bytes; offset += page) bytes_of[offset] = 0;
    }
    return MemoryFile(fd, mapped, bytes);
}

MemoryFile::MemoryFile(MemoryFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), mapped_(std::exchange(other.mapped_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

MemoryFile& MemoryFile::operator=(MemoryFile&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        mapped_ = std::exchange(other.mapped_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

MemoryFile::~MemoryFile() { release(); }

int MemoryFile::release_descriptor() { return std::exchange(fd_, -1); }

void* MemoryFile::release_mapping() {
    size_ = 0;
    return std::exchange(mapped_, nullptr);
}

void MemoryFile::close_descriptor() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

void MemoryFile::release() {
    if (mapped_ != nullptr) munmap(mapped_, size_);
    close_descriptor();
    mapped_ = nullptr;
    size_ = 0;
}

}  // namespace velmora::display
