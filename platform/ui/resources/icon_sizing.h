// Which image of an icon group makes an icon of a given size, and how it is
// brought to that size: pictures are drawn at the monitor's scale, and the
// groups hold images at a few sizes only.
#pragma once

#include <vector>

#include "gdi/icon_bitmap.h"
#include "ui/resources/icon_resources.h"

namespace velmora::res {

enum class IconFit {
    Exact,       // the image is the asked size and is used as it is
    Shrink,      // a larger image, scaled down smoothly
    EnlargeThenShrink,  // no image is large enough: the largest, enlarged by a whole factor, then scaled down
};

struct IconChoice {
    int entry = -1;  // index into the group, -1 for an empty group
    IconFit fit = IconFit::Exact;
    int enlarge_by = 1;  // the whole factor of EnlargeThenShrink
    bool operator==(const IconChoice&) const = default;
};

// The group's nearest image at least width x height (at one size, the one
// with the most colours); where none is that large, the largest one.
IconChoice choose_icon_image(const std::vector<IconGroupEntry>& entries, int width, int height);

// Scales down by area averaging (a box filter that weighs each source pixel
// by how much of the destination pixel it covers), over premultiplied alpha
// so that the colour of transparent pixels does not bleed into the edges.
// Nothing when asked to grow or for an empty size.
gdi::IconBitmap shrink_icon(const gdi::IconBitmap& icon, int width, int height);

// Brings an image to width x height: unchanged at its own size, shrunk when
// larger, and when smaller first enlarged by the least whole factor that
// makes it at least that large (each pixel repeated, so edges stay sharp)
// and then shrunk.
gdi::IconBitmap fit_icon(const gdi::IconBitmap& icon, int width, int height);

}  // namespace velmora::res
