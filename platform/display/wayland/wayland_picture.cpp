#include "display/wayland/wayland_picture.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "display/report.h"

namespace velmora::display::wayland {

namespace {

// A reused buffer holds an older picture, and new picture memory starts
// black: the file's pages are given back, which reads as zeros.
void clear_file(const BufferPool::Buffer& b, void* view) {
    if (fallocate(b.fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(b.bytes)) != 0)
        std::memset(view, 0, b.bytes);
}

}  // namespace

std::unique_ptr<PictureMemory> PictureMemory::create(BufferPool& pool, wl_shm* shm, int width, int height,
                                                     bool prefault, std::optional<MemoryFile>& prepared,
                                                     std::string& error) {
    const std::size_t bytes = static_cast<std::size_t>(width) * 4 * static_cast<std::size_t>(height);
    BufferPool::Buffer* b = nullptr;
    void* view = nullptr;
    bool zero = true;  // a new file reads as zeros; a reused buffer holds an older picture
    if (prepared && prepared->size() == bytes) {
        b = pool.adopt(shm, prepared->release_descriptor(), width, height);
        view = prepared->release_mapping();
        prepared.reset();
        prefault = false;
    } else {
        b = pool.free_buffer(shm, width, height, error);
        if (b == nullptr) return nullptr;
        zero = b->behind_whole;
        view = mmap(nullptr, b->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, b->fd, 0);
        if (view == MAP_FAILED) {
            error = std::string("cannot map a window's picture: ") + std::strerror(errno);
            return nullptr;
        }
    }
    if (!zero) clear_file(*b, view);
    // The new picture is black, and so is what the buffer now holds.
    b->behind.clear();
    b->behind_whole = false;
    b->mapped = true;
    // Made at once, the pages cost about half what they cost one by one as
    // they are first drawn; a size never drawn (a window sized again before
    // it is shown) is left to come page by page.
    if (prefault) (void)madvise(view, b->bytes, MADV_POPULATE_WRITE);
    auto state = std::make_shared<PictureState>();
    state->pool = &pool;
    state->shm = shm;
    state->view = static_cast<std::uint32_t*>(view);
    state->bytes = b->bytes;
    state->width = width;
    state->height = height;
    state->mapped = b;
    return std::unique_ptr<PictureMemory>(new PictureMemory(std::move(state)));
}

PictureMemory::~PictureMemory() {
    PictureState& s = *state_;
    munmap(s.view, s.bytes);
    s.view = nullptr;
    if (s.pool != nullptr && s.mapped != nullptr) s.mapped->mapped = false;
    s.mapped = nullptr;
}

void PictureMemory::prepare_for_drawing() {
    PictureState& s = *state_;
    s.drawn_since_present = true;
    if (s.pool == nullptr || s.mapped == nullptr || !s.mapped->held) return;
    std::string error;
    BufferPool::Buffer* next = s.pool->free_buffer(s.shm, s.width, s.height, error);
    if (next == nullptr || !BufferPool::catch_up(*next, s.view, error) || !map_in_place(*next, error)) {
        // Drawing into the held buffer is the lesser harm: the compositor may
        // show a picture half drawn, but the window keeps its picture.
        report("frames: %s; drawing into the picture the compositor shows", error.c_str());
        return;
    }
    s.mapped->mapped = false;
    next->mapped = true;
    s.mapped = next;
}

bool PictureMemory::map_in_place(BufferPool::Buffer& next, std::string& error) {
    PictureState& s = *state_;
    // The buffer's pages are made as it is mapped: each was just written,
    // and the picture is drawn into at once.
    void* at = mmap(s.view, s.bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED | MAP_POPULATE, next.fd, 0);
    if (at == s.view) return true;
    error = std::string("cannot map a window's picture: ") + std::strerror(errno);
    // The old mapping may be gone: the held buffer goes back in its place,
    // or at least memory of the program's own, so that the surface's
    // pointer never dangles.
    if (mmap(s.view, s.bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, s.mapped->fd, 0) != s.view &&
        mmap(s.view, s.bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != s.view) {
        std::fprintf(stderr, "velmora: a window's picture memory was lost: %s\n", std::strerror(errno));
        std::abort();
    }
    return false;
}

}  // namespace velmora::display::wayland
