// Icon group directories and icon images. An image is either a PNG or the
// platform's icon bitmap: a BITMAPINFOHEADER whose height counts both halves,
// a colour table for palette depths, the colour bits and a 1-bit AND mask,
// rows bottom-up and padded to four bytes.

#include "ui/resources/icon_resources.h"

#include <png.h>

#include <cstdlib>

#include "ui/resources/resource_bytes.h"

namespace velmora::res {

namespace {

// Icons are at most 256 pixels a side; anything far beyond that is not an
// icon, and refusing it bounds what a decoder may allocate.
constexpr std::int32_t kMaxSide = 1024;

// parse_icon_group() refuses a directory whose type field holds anything else.
constexpr std::uint16_t kIconType = 1;
// The fields read for one entry add up to this: four single bytes, two 16-bit values, a 32-bit
// length and a 16-bit id, 4 + 4 + 4 + 2.
constexpr std::size_t kGroupEntrySize = 14;


bool is_png(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Input shorter than the signature is rejected before it is indexed, and decode_icon_image()
    // then tries it as a bitmap.
    if (bytes.size() < sizeof kSignature) return false;
    for (std::size_t i = 0; i < sizeof kSignature; ++i) {
        if (bytes[i] != kSignature[i]) return false;
    }
    return true;
}

std::uint32_t argb(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // Each byte is widened before its shift; left as an int, 0xFF shifted by 24 would not fit.
    return (std::uint32_t{a} << 24) | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

std::optional<gdi::IconBitmap> decode_png(std::span<const std::uint8_t> bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
    // At this point just the header has been read, so the size is checked before the pixel buffer
    // is allocated. At the largest size that buffer is 1024 x 1024 x 4 bytes, 4 MiB.
    if (image.width == 0 || image.height == 0 || image.width > unsigned{kMaxSide} || image.height > unsigned{kMaxSide}) {
        // Giving up between the two libpng calls means freeing its state by hand;
        // png_image_finish_read frees it itself, whether it succeeds or fails.
        png_image_free(&image);
        return std::nullopt;
    }
    // Eight bits a channel is not premultiplied in libpng's simplified API.
    image.format = PNG_FORMAT_RGBA;
    const int width = static_cast<int>(image.width);
    const int height = static_cast<int>(image.height);
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return std::nullopt;

    gdi::IconBitmap icon{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    for (std::size_t i = 0; i < icon.argb.size(); ++i) {
        // The bytes R, G, B, A = 10, 20, 30, 80 (hex) become 0x80102030.
        icon.argb[i] = argb(rgba[i * 4 + 3], rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2]);
    }
    return icon;
}

std::size_t row_bytes(std::int32_t width, unsigned bits) {
    // Rounds a row up to whole 32-bit units: 17 pixels at 24 bits are 408 bits, and (408 + 31) /
    // 32 * 4 gives 52 bytes for 51 bytes of pixels.
    return (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
}

std::optional<gdi::IconBitmap> decode_bitmap(std::span<const std::uint8_t> bytes) {
    ByteReader header(bytes);
    const std::uint32_t header_size = header.u32();
    const std::int32_t width = header.i32();
    const std::int32_t both_heights = header.i32();
    const std::uint16_t planes = header.u16();
    const std::uint16_t bits = header.u16();
    const std::uint32_t compression = header.u32();
    header.skip(12);  // biSizeImage, biXPelsPerMeter, biYPelsPerMeter
    const std::uint32_t colours_used = header.u32();
    // Nothing read above may be relied on before this check. A header longer than 40 bytes is
    // accepted, and its extra fields are stepped over by the second reader.
    if (header.failed() || header_size < 40 || header_size > bytes.size()) return std::nullopt;
    if (planes != 1 || compression != 0) return std::nullopt;  // BI_RGB only
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return std::nullopt;
    // The height counts the colour bits and the mask, which have one size.
    if (width <= 0 || width > kMaxSide || both_heights <= 0 || both_heights % 2 != 0 ||
        both_heights / 2 > kMaxSide) {
        return std::nullopt;
    }
    // A 32 x 32 icon states a height of 64.
    const std::int32_t height = both_heights / 2;

    ByteReader reader(bytes);
    reader.skip(header_size);
    std::vector<std::uint32_t> table;
    if (bits <= 8) {
        const std::uint32_t full = 1u << bits;
        // Zero means a full table, 16 entries at 4 bits. A shorter table is allowed, which is why
        // every pixel's index is checked against the table's size later.
        const std::uint32_t entries = colours_used == 0 ? full : colours_used;
        if (entries > full) return std::nullopt;
        for (std::uint32_t i = 0; i < entries && !reader.failed(); ++i) {
            // Entries are stored blue, green, red and an unused byte, so the order of these reads
            // matters.
            const std::uint8_t b = reader.u8(), g = reader.u8(), r = reader.u8();
            reader.skip(1);
            table.push_back(argb(0xFF, r, g, b));
        }
    } else {
        // A colour table beside true colour only hints at a display palette.
        if (colours_used > bytes.size() / 4) return std::nullopt;
        reader.skip(std::size_t{colours_used} * 4);
    }
    const std::size_t colour_stride = row_bytes(width, bits);
    const std::size_t mask_stride = row_bytes(width, 1);
    // The mask follows the colour bits directly. For 32 x 32 at 4 bits that is 16 * 32 = 512 bytes
    // of colour, then 4 * 32 = 128 of mask. Neither span is used until the reader is known not to
    // have run out.
    const std::span<const std::uint8_t> colour_bits = reader.take(colour_stride * height);
    const std::span<const std::uint8_t> mask_bits = reader.take(mask_stride * height);
    if (reader.failed()) return std::nullopt;

    const auto masked = [&](std::int32_t x, std::int32_t row) {
        // The leftmost pixel is the highest bit: x = 10 is bit 5 of byte 1. The row is counted as
        // stored, from the bottom, not as in the output.
        return (mask_bits[row * mask_stride + x / 8] >> (7 - x % 8)) & 1;
    };
    // A 32-bit image whose alpha is all zero was made for the mask alone.
    bool use_alpha = false;
    if (bits == 32) {
        // Alpha is every fourth byte starting at 3; one that is not zero settles it for the whole
        // image.
        for (std::size_t i = 3; i < colour_bits.size() && !use_alpha; i += 4) use_alpha = colour_bits[i] != 0;
    }

    gdi::IconBitmap icon{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    for (std::int32_t row = 0; row < height; ++row) {
        const std::uint8_t* line = colour_bits.data() + row * colour_stride;
        // Stored row 0 is the bottom one, so with a height of 32 it is written to output row 31.
        std::uint32_t* out = icon.argb.data() + static_cast<std::size_t>(height - 1 - row) * width;
        for (std::int32_t x = 0; x < width; ++x) {
            std::uint32_t colour = 0;
            switch (bits) {
            case 1:
            case 4:
            case 8: {
                const unsigned per_byte = 8 / bits;
                // The first pixel sits in the high bits of its byte. At 4 bits, x = 4 reads byte 2
                // with shift 4, and x = 5 the same byte with shift 0.
                const unsigned shift = (per_byte - 1 - x % per_byte) * bits;
                const unsigned index = (line[x / per_byte] >> shift) & ((1u << bits) - 1);
                // An index past a short table rejects the whole image, even if the mask would have
                // hidden that pixel.
                if (index >= table.size()) return std::nullopt;
                colour = table[index];
                break;
            }
            case 24:
                colour = argb(0xFF, line[x * 3 + 2], line[x * 3 + 1], line[x * 3]);
                break;
            default:
                colour = argb(line[x * 4 + 3], line[x * 4 + 2], line[x * 4 + 1], line[x * 4]);
                break;
            }
            // Real alpha replaces the mask, which is then ignored. In the other case a pixel ends
            // up either fully clear or fully opaque.
            if (bits == 32 && use_alpha) {
                out[x] = colour;
            } else {
                // Where the mask is set the screen shows through; the colour
                // bits there would invert it, which an image cannot express.
                out[x] = masked(x, row) ? 0u : (colour | 0xFF000000u);
            }
        }
    }
    return icon;
}

}  // namespace

std::optional<std::vector<IconGroupEntry>> parse_icon_group(std::span<const std::uint8_t> bytes) {
    ByteReader reader(bytes);
    const std::uint16_t reserved = reader.u16();
    const std::uint16_t type = reader.u16();
    const std::uint16_t count = reader.u16();
    if (reader.failed() || reserved != 0 || type != kIconType) return std::nullopt;
    // The claimed count is tested against the bytes left before anything is allocated: 3 entries
    // need 42. A count of 0 passes and gives an empty list, which is not the same as nullopt.
    if (count > reader.remaining() / kGroupEntrySize) return std::nullopt;

    std::vector<IconGroupEntry> entries(count);
    for (IconGroupEntry& entry : entries) {
        // Width and height are kept as stored, so a 0 reaches the caller, who has to read it as
        // 256.
        entry.width = reader.u8();
        entry.height = reader.u8();
        entry.color_count = reader.u8();
        reader.skip(1);
        entry.planes = reader.u16();
        entry.bit_count = reader.u16();
        entry.bytes_in_resource = reader.u32();
        entry.icon_id = reader.u16();
    }
    if (reader.failed()) return std::nullopt;
    return entries;
}

std::optional<gdi::IconBitmap> decode_icon_image(std::span<const std::uint8_t> bytes) {
    // The data's own signature picks the decoder, so nothing in the group directory has to say
    // which format an image has.
    return is_png(bytes) ? decode_png(bytes) : decode_bitmap(bytes);
}

gdi::IconBitmap scale_icon(const gdi::IconBitmap& icon, int width, int height) {
    // An invalid size, or a pixel count that does not match the sides, gives an empty bitmap
    // instead of reading out of bounds.
    if (width <= 0 || height <= 0 || icon.width <= 0 || icon.height <= 0 ||
        icon.argb.size() != static_cast<std::size_t>(icon.width) * icon.height) {
        return gdi::IconBitmap{};
    }
    gdi::IconBitmap scaled{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y) {
        // Takes the nearest source row at or before the exact place, without blending: from 32
        // rows to 16, row 5 reads row 10. The result stays below icon.height because y is below
        // height, and the product is formed in 64 bits so that it cannot overflow.
        const int source_y = static_cast<int>(static_cast<long long>(y) * icon.height / height);
        for (int x = 0; x < width; ++x) {
            const int source_x = static_cast<int>(static_cast<long long>(x) * icon.width / width);
            scaled.argb[static_cast<std::size_t>(y) * width + x] =
                icon.argb[static_cast<std::size_t>(source_y) * icon.width + source_x];
        }
    }
    return scaled;
}

}  // namespace velmora::res
