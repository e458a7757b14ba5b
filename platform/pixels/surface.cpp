#include "pixels/surface.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

namespace velmora::pixels {

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    PixelRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
    if (r.empty()) return PixelRect{};
    return r;
}

namespace {

void write_out_nothing() noexcept {}
void nothing_for(const Surface& /*surface*/) noexcept {}

// Until the drawing layer says otherwise, nothing is drawn outside the pixels.
constinit SurfaceDrawingHooks drawing_hooks{write_out_nothing, nothing_for, nothing_for};

// A column of a large surface touches one page per row: at 3840 x 2160 that is
// more pages than the TLB holds, and every store of a vertical line would miss
// it. Huge pages make a whole column fit. Only a hint; it must be given before
// the pages are first touched.
void advise_huge_pages(void* data, std::size_t bytes) {
    constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kHuge - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace

void set_surface_drawing_hooks(const SurfaceDrawingHooks& hooks) { drawing_hooks = hooks; }

Surface::Surface(const Surface& other) {
    drawing_hooks.write_out();
    width = other.width;
    height = other.height;
    pixels = other.pixels;
}

Surface::Surface(Surface&& other) noexcept {
    drawing_hooks.write_out();
    width = other.width;
    height = other.height;
    pixels = std::move(other.pixels);
    other.width = 0;
    other.height = 0;
}

Surface& Surface::operator=(const Surface& other) {
    if (this != &other) {
        drawing_hooks.write_out();
        width = other.width;
        height = other.height;
        pixels = other.pixels;
    }
    return *this;
}

Surface& Surface::operator=(Surface&& other) noexcept {
    if (this != &other) {
        drawing_hooks.write_out();
        width = other.width;
        height = other.height;
        pixels = std::move(other.pixels);
        other.width = 0;
        other.height = 0;
    }
    return *this;
}

Surface::~Surface() {
    drawing_hooks.drop_queued(*this);
    drawing_hooks.forget(*this);
}

void Surface::resize(int w, int h, std::unique_ptr<PixelMemory> memory) {
    drawing_hooks.drop_queued(*this);
    const int new_width = std::max(w, 0);
    const int new_height = std::max(h, 0);
    width = height = 0;  // consistent even if no memory can be had
    pixels.reset(static_cast<std::size_t>(new_width) * static_cast<std::size_t>(new_height), std::move(memory));
    width = new_width;
    height = new_height;
}

PixelBuffer& PixelBuffer::operator=(const PixelBuffer& other) {
    if (this == &other) return *this;
    std::vector<std::uint32_t> copy(other.begin(), other.end());
    provided_.reset();
    own_ = std::move(copy);
    data_ = own_.data();
    size_ = own_.size();
    return *this;
}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
    if (this == &other) return *this;
    own_ = std::move(other.own_);
    provided_ = std::move(other.provided_);
    data_ = provided_ ? other.data_ : own_.data();
    size_ = other.size_;
    other.own_.clear();
    other.data_ = nullptr;
    other.size_ = 0;
    return *this;
}

void PixelBuffer::reset(std::size_t count, std::unique_ptr<PixelMemory> memory) {
    // The old pixels go first, so that old and new are never held at once.
    provided_.reset();
    std::vector<std::uint32_t>().swap(own_);
    data_ = nullptr;
    size_ = 0;
    if (count == 0) return;
    if (memory) {
        provided_ = std::move(memory);
        data_ = provided_->data();
    } else {
        std::vector<std::uint32_t> fresh;
        fresh.reserve(count);
        advise_huge_pages(fresh.data(), count * sizeof(std::uint32_t));
        fresh.assign(count, 0);
        own_.swap(fresh);
        data_ = own_.data();
    }
    size_ = count;
}

void PixelBuffer::assign(std::size_t count, std::uint32_t value) {
    if (count != size_) reset(count);
    std::fill(begin(), end(), value);
}

}  // namespace velmora::pixels
