// A 32-bit pixel surface: 0x00RRGGBB per pixel, rows top to bottom. It lies
// below both the drawing layer, which draws into it, and the displays, which
// show it, so that neither needs the other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace velmora::pixels {

// A plain rectangle in pixels; right and bottom are exclusive.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    [[nodiscard]] bool empty() const { return right <= left || bottom <= top; }
    [[nodiscard]] int width() const { return right - left; }
    [[nodiscard]] int height() const { return bottom - top; }
};

PixelRect intersect(const PixelRect& a, const PixelRect& b);

// Memory for a surface's pixels that something else provides: a display's
// shared-memory segment that the screen reads in place. The surface owns it
// and lets it go (destroying it) when resized or destroyed.
class PixelMemory {
public:
    virtual ~PixelMemory() = default;
    // At least width * height pixels, zero at first, valid while this lives.
    virtual std::uint32_t* data() = 0;
    // Called before anything is drawn into the memory: a display whose
    // screen may still be reading the picture puts other memory with the same
    // picture in its place (at the same address), so that nothing is drawn
    // into what is being shown.
    virtual void prepare_for_drawing() {}
};

// A surface's pixels: in memory of its own, or in memory provided from
// outside. Reads like a vector of pixels; a copy is always in memory of its own.
class PixelBuffer {
public:
    PixelBuffer() = default;
    PixelBuffer(const PixelBuffer& other) { *this = other; }
    PixelBuffer(PixelBuffer&& other) noexcept { *this = std::move(other); }
    PixelBuffer& operator=(const PixelBuffer& other);
    PixelBuffer& operator=(PixelBuffer&& other) noexcept;

    // `count` pixels, all zero: in `memory` when given (it holds `count`
    // zero pixels already), else in memory of its own (which may throw).
    void reset(std::size_t count, std::unique_ptr<PixelMemory> memory = nullptr);
    // Fills every pixel; the count must stay what it is.
    void assign(std::size_t count, std::uint32_t value);

    std::uint32_t* data() { return data_; }
    const std::uint32_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::uint32_t* begin() { return data_; }
    std::uint32_t* end() { return data_ + size_; }
    const std::uint32_t* begin() const { return data_; }
    const std::uint32_t* end() const { return data_ + size_; }
    std::uint32_t& operator[](std::size_t i) { return data_[i]; }
    std::uint32_t operator[](std::size_t i) const { return data_[i]; }
    operator std::vector<std::uint32_t>() const { return {begin(), end()}; }
    // The memory provided from outside, if the pixels live there.
    const PixelMemory* provided() const { return provided_.get(); }
    // Ahead of drawing: see PixelMemory::prepare_for_drawing.
    void prepare_for_drawing() {
        if (provided_) provided_->prepare_for_drawing();
    }

private:
    std::vector<std::uint32_t> own_;
    std::unique_ptr<PixelMemory> provided_;
    std::uint32_t* data_ = nullptr;
    std::size_t size_ = 0;
};

struct Surface;

// What the drawing layer keeps outside a surface's pixels for a while: lines
// queued but not yet written, and device contexts aimed at the surface. A
// surface tells it when that matters. Every function is set; the drawing
// layer sets them before it first draws, so a surface made earlier has
// nothing to tell it of until then.
struct SurfaceDrawingHooks {
    // Queued drawing goes into the pixels: before a surface is copied or moved.
    void (*write_out)() noexcept;
    // Drawing queued for this surface is dropped: its pixels are being replaced.
    void (*drop_queued)(const Surface& surface) noexcept;
    // Nothing draws into this surface any more: it is being destroyed.
    void (*forget)(const Surface& surface) noexcept;
};
void set_surface_drawing_hooks(const SurfaceDrawingHooks& hooks);

// Pixels that a top-level window owns; children draw into their top-level's surface.
//
// Vertical lines drawn into a surface may still be queued by the drawing
// layer: read `pixels`, at() or row() only after it has written them out.
// Copying or moving a surface writes them out, so a copy has every line;
// destroying or resizing one drops the lines queued for it.
struct Surface {
    int width = 0;
    int height = 0;
    PixelBuffer pixels;  // width * height, 0x00RRGGBB

    Surface() = default;
    Surface(const Surface& other);
    Surface(Surface&& other) noexcept;
    Surface& operator=(const Surface& other);
    Surface& operator=(Surface&& other) noexcept;
    ~Surface();

    // New pixels are black; the old picture is not kept. `memory`, when
    // given, holds the new pixels (see PixelMemory); a surface without it
    // takes memory of its own, which may throw std::bad_alloc.
    void resize(int w, int h, std::unique_ptr<PixelMemory> memory = nullptr);
    [[nodiscard]] std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    std::uint32_t* row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
};

}  // namespace velmora::pixels
