// The icon table and DrawIcon / DrawIconEx.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "gdi/brush_resolve.h"
#include "gdi/dc_target.h"
#include "gdi/icon_bitmap.h"
#include "gdi/object_table.h"
#include "gdi/pixel_ops.h"

namespace velmora::gdi {
namespace {

// Same packing as the drawing objects (generation, slot, tag) with a tag of
// its own, so that an HICON is never taken for a pen or the other way round.
constexpr std::uint64_t kIconTag = 0x1C;
constexpr std::uint32_t kMaxIcons = 1u << 20;

struct IconSlot {
    std::uint32_t generation = 1;
    std::unique_ptr<IconBitmap> bitmap;  // null while free; boxed so pointers survive table growth
};

std::function<void(HDC, int, int, HICON)>& draw_icon_hook() {
    static std::function<void(HDC, int, int, HICON)> hook;
    return hook;
}

std::vector<IconSlot>& icons() {
    static std::vector<IconSlot> table;
    return table;
}

IconSlot* decode_icon(HICON icon) {
    const auto value = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(icon));
    if ((value & 0xFF) != kIconTag) return nullptr;
    const auto index = static_cast<std::uint32_t>((value >> 12) & (kMaxIcons - 1));
    const auto generation = static_cast<std::uint32_t>(value >> 32);
    auto& table = icons();
    if (index >= table.size()) return nullptr;
    IconSlot& slot = table[index];
    if (!slot.bitmap || slot.generation != generation) return nullptr;
    return &slot;
}

}  // namespace

HICON register_icon(IconBitmap bitmap) {
    if (bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.argb.size() != static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height))
        return nullptr;
    auto& table = icons();
    std::size_t index = 0;
    while (index < table.size() && table[index].bitmap) ++index;
    if (index == table.size()) {
        if (table.size() >= kMaxIcons) return nullptr;
        table.emplace_back();
    }
    IconSlot& slot = table[index];
    slot.bitmap = std::make_unique<IconBitmap>(std::move(bitmap));
    const std::uint64_t value = (std::uint64_t{slot.generation} << 32) | (std::uint64_t{index} << 12) | kIconTag;
    return reinterpret_cast<HICON>(static_cast<std::uintptr_t>(value));
}

bool unregister_icon(HICON icon) {
    IconSlot* slot = decode_icon(icon);
    if (!slot) return false;
    slot->bitmap.reset();
    if (++slot->generation == 0) slot->generation = 1;
    return true;
}

void set_draw_icon_hook(std::function<void(HDC dc, int x, int y, HICON icon)> hook) {
    draw_icon_hook() = std::move(hook);
}

const IconBitmap* icon_bitmap(HICON icon) {
    const IconSlot* slot = decode_icon(icon);
    return slot ? slot->bitmap.get() : nullptr;
}

}  // namespace velmora::gdi

using namespace velmora::gdi;

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT /*step*/, HBRUSH flickerFree,
                UINT flags) {
    const DcData* data = find_dc(dc);
    const IconBitmap* bitmap = icon_bitmap(icon);
    if (!data || !bitmap || width < 0 || height < 0 || (flags & DI_NORMAL) == 0) return FALSE;
    if (width == 0) width = bitmap->width;
    if (height == 0) height = bitmap->height;
    // A copy, and the handles looked up again after it: the hook may replace
    // itself or free what it was shown.
    if (const auto hook = draw_icon_hook()) {
        hook(dc, x, y, icon);
        data = find_dc(dc);
        bitmap = icon_bitmap(icon);
        if (!data || !bitmap) return FALSE;
    }

    const Canvas canvas = canvas_of(data->target);
    if (!canvas.drawable()) return TRUE;
    const PixelRect target = surface_rect(canvas, x, y, static_cast<long long>(x) + width, static_cast<long long>(y) + height);
    // A flicker-free brush paints the icon's cell first, as drawing through an off-screen copy would.
    if (const auto background = resolve_brush(flickerFree); background && !background->null)
        fill_surface_rect(canvas, target, background->pixel);

    const PixelRect box = intersect(target, canvas.clip);
    const bool image = (flags & DI_IMAGE) != 0;
    const bool mask = (flags & DI_MASK) != 0;
    for (int py = box.top; py < box.bottom; ++py) {
        // Nearest neighbour: destination pixel d takes source pixel d * size / drawn size.
        const auto sy = static_cast<std::size_t>(static_cast<long long>(py - target.top) * bitmap->height / height);
        const std::uint32_t* src_row = bitmap->argb.data() + sy * static_cast<std::size_t>(bitmap->width);
        std::uint32_t* dst_row = canvas.surface->row(py);
        for (int px = box.left; px < box.right; ++px) {
            const std::uint32_t src = src_row[static_cast<long long>(px - target.left) * bitmap->width / width];
            const unsigned alpha = src >> 24;
            std::uint32_t& dst = dst_row[px];
            if (image && mask) {
                dst = blend_pixel(src & 0xFFFFFF, dst, alpha);
            } else if (image) {
                dst = src & 0xFFFFFF;
            } else if (alpha != 0) {
                dst = 0;  // the mask alone blackens what the icon covers
            }
        }
    }
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }
