// A memory file of a given size, mapped here: pixel memory that a display
// server or compositor maps too, and reads in place.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace velmora::display {

// How much of the memory is made resident before it is drawn.
enum class Prefault {
    None,      // pages come as they are first drawn: for pictures not shown yet
    Populate,  // the kernel makes every page at once, about half the cost of one by one
    // ... and every page is written once from here as well: on virtual
    // machines that shadow the page tables, the program's first touch of a
    // page costs a trap even after the kernel has made it.
    PopulateAndTouch,
};

// A memory file of `bytes` zero bytes whose size is sealed (so that whoever
// maps it never finds pages missing), not mapped here; with `prefault` other
// than None every page is allocated now. Its descriptor, or -1 with the
// reason in `error`.
int make_sealed_memory_file(const char* name, std::size_t bytes, Prefault prefault, std::string& error);

class MemoryFile {
public:
    // `bytes` of zeroed memory in a file that cannot shrink (so that whoever
    // maps it never finds pages missing), mapped for reading and writing.
    // Nothing, with the reason in `error`, if it cannot be had.
    static std::optional<MemoryFile> make(const char* name, std::size_t bytes, Prefault prefault, std::string& error);

    MemoryFile(MemoryFile&& other) noexcept;
    MemoryFile& operator=(MemoryFile&& other) noexcept;
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    // Unmaps the memory and closes the file, if still held.
    ~MemoryFile();

    void* data() const { return mapped_; }
    std::size_t size() const { return size_; }
    // The file's descriptor, or -1 once handed over or closed.
    int descriptor() const { return fd_; }
    // Hands the descriptor to the caller, who closes it (or passes it on to
    // something that does); the mapping stays.
    int release_descriptor();
    // Hands the mapping to the caller, who unmaps it (size() bytes at the
    // address returned); the descriptor stays.
    void* release_mapping();
    // Closes the descriptor once the other side has its own; the mapping stays.
    void close_descriptor();

private:
    MemoryFile(int fd, void* mapped, std::size_t size) : fd_(fd), mapped_(mapped), size_(size) {}
    void release();

    int fd_ = -1;
    void* mapped_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace velmora::display
