// The icon readers on arbitrary bytes: the first byte picks the group
// directory reader or the image decoder (PNG through libpng, or the icon
// bitmap), and a decoded image is scaled as the program would scale it.
#include <cstddef>
#include <cstdint>
#include <span>

#include "ui/resources/icon_resources.h"
#include "ui/resources/icon_sizing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    if (data[0] & 1) {
        if (const auto group = velmora::res::parse_icon_group(bytes)) {
            velmora::res::choose_icon_image(*group, 1 + data[size - 1], 1 + data[size - 1] / 2);
        }
        return 0;
    }
    const auto icon = velmora::res::decode_icon_image(bytes);
    if (!icon) return 0;
    if (icon->width <= 0 || icon->height <= 0 ||
        icon->argb.size() != static_cast<std::size_t>(icon->width) * static_cast<std::size_t>(icon->height)) {
        __builtin_trap();
    }
    velmora::res::scale_icon(*icon, 1 + data[0] % 64, 1 + data[size - 1] % 64);
    const velmora::gdi::IconBitmap fitted = velmora::res::fit_icon(*icon, 1 + data[0] % 64, 1 + data[size - 1] % 64);
    if (fitted.width != 1 + data[0] % 64 || fitted.argb.size() != static_cast<std::size_t>(fitted.width) * fitted.height)
        __builtin_trap();
    return 0;
}
