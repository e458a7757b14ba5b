// How the window manager hands a drawing area to the drawing layer.
#pragma once

#include <windows.h>

#include <functional>

#include "gdi/surface.h"

namespace velmora::gdi {

// A device context draws into `surface`; logical (0, 0) lands on surface
// pixel (origin_x, origin_y); nothing is drawn outside `clip` (surface pixels).
struct DcTarget {
    Surface* surface = nullptr;
    int origin_x = 0;
    int origin_y = 0;
    PixelRect clip;
    HWND window = nullptr;
};

// Makes a device context in its default state (black pen, white brush, the
// system font, black text on white, opaque). Counts against the object quota:
// returns nullptr when the quota is used up.
HDC create_dc(const DcTarget& target);
// Frees a device context made by create_dc; selected objects are not deleted.
bool delete_dc(HDC dc);
// The window a device context was made for, or nullptr.
HWND dc_window(HDC dc);
// Device contexts made for a window that is going, or on a surface that is
// going, draw nothing from now on (their handles stay valid until deleted).
void detach_device_contexts(HWND window) noexcept;
void detach_device_contexts(const Surface& surface) noexcept;

// One-pixel vertical lines are held back and written out together, row by
// row (much faster for a screenful of columns). Every drawing or reading call
// of this layer writes them out first; code that reads or replaces
// Surface::pixels itself (presenting, resizing, tests) calls this before.
void flush_pending_drawing() noexcept;

// Called by DrawIconEx (and so DrawIcon) with the device context, the logical
// position asked for and the icon, before any clipping: tests see where an
// icon went even when nothing of it shows. Replaces the previous hook; an
// empty function removes it.
void set_draw_icon_hook(std::function<void(HDC dc, int x, int y, HICON icon)> hook);

// The per-process limit on drawing objects (pens, brushes, fonts, device
// contexts). Stock objects do not count. Tests lower it to make creation fail.
void set_object_quota(std::size_t quota);
std::size_t object_quota();
std::size_t object_count();
constexpr std::size_t kDefaultObjectQuota = 10000;

// Icons handed out by the resource loader live here.
struct IconBitmap;
HICON register_icon(IconBitmap bitmap);
const IconBitmap* icon_bitmap(HICON icon);
// Frees a registered icon (for DestroyIcon); false for an unknown or stale handle.
bool unregister_icon(HICON icon);

}  // namespace velmora::gdi
