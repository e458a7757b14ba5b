// Choosing an icon group's image for a size, and scaling it there.
#include "ui/resources/icon_sizing.h"

#include <algorithm>
#include <cstdint>

namespace velmora::res {

namespace {

int side(std::uint8_t stored) { return stored == 0 ? 256 : stored; }

// The least whole factor that makes have_w x have_h at least want_w x want_h.
int enlargement(int have_w, int have_h, int want_w, int want_h) {
    const int across = (want_w + have_w - 1) / have_w;
    const int down = (want_h + have_h - 1) / have_h;
    return std::max({1, across, down});
}

// For each destination pixel along one axis, the source pixels it covers and
// how much of each, in units of 1 / `to` of a source pixel: the weights of
// one destination pixel add up to `from`.
struct Span {
    int first = 0;
    std::vector<std::int64_t> weights;
};

std::vector<Span> spans(int from, int to) {
    std::vector<Span> result(static_cast<std::size_t>(to));
    for (int d = 0; d < to; ++d) {
        // Destination pixel d covers [d * from, (d + 1) * from) and source
        // pixel s covers [s * to, (s + 1) * to), both in the same units.
        const std::int64_t begin = std::int64_t{d} * from;
        const std::int64_t end = begin + from;
        Span& span = result[static_cast<std::size_t>(d)];
        span.first = static_cast<int>(begin / to);
        for (std::int64_t s = span.first; s * to < end; ++s) {
            const std::int64_t covered = std::min(end, (s + 1) * to) - std::max(begin, s * to);
            span.weights.push_back(covered);
        }
    }
    return result;
}

std::int64_t rounded_quotient(std::int64_t value, std::int64_t divisor) { return (value + divisor / 2) / divisor; }

}  // namespace

IconChoice choose_icon_image(const std::vector<IconGroupEntry>& entries, int width, int height) {
    IconChoice choice;
    int large_enough = -1;
    int largest = -1;
    const auto area = [&](int i) {
        const IconGroupEntry& e = entries[static_cast<std::size_t>(i)];
        return long{side(e.width)} * side(e.height);
    };
    // Of two images of one size, the one with more colours.
    const auto better_at_same_size = [&](int i, int than) {
        return area(i) == area(than) && entries[static_cast<std::size_t>(i)].bit_count >
                                            entries[static_cast<std::size_t>(than)].bit_count;
    };
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        const IconGroupEntry& e = entries[static_cast<std::size_t>(i)];
        if (largest < 0 || area(i) > area(largest) || better_at_same_size(i, largest)) largest = i;
        if (side(e.width) < width || side(e.height) < height) continue;
        if (large_enough < 0 || area(i) < area(large_enough) || better_at_same_size(i, large_enough)) large_enough = i;
    }
    if (large_enough >= 0) {
        const IconGroupEntry& e = entries[static_cast<std::size_t>(large_enough)];
        choice.entry = large_enough;
        choice.fit = side(e.width) == width && side(e.height) == height ? IconFit::Exact : IconFit::Shrink;
    } else if (largest >= 0) {
        const IconGroupEntry& e = entries[static_cast<std::size_t>(largest)];
        choice.entry = largest;
        choice.fit = IconFit::EnlargeThenShrink;
        choice.enlarge_by = enlargement(side(e.width), side(e.height), width, height);
    }
    return choice;
}

gdi::IconBitmap shrink_icon(const gdi::IconBitmap& icon, int width, int height) {
    if (width <= 0 || height <= 0 || icon.width < width || icon.height < height ||
        icon.argb.size() != static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height)) {
        return gdi::IconBitmap{};
    }
    const std::vector<Span> across = spans(icon.width, width);
    const std::vector<Span> down = spans(icon.height, height);
    const std::int64_t total = std::int64_t{icon.width} * icon.height;  // the weights of one destination pixel

    gdi::IconBitmap shrunk{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y) {
        const Span& rows = down[static_cast<std::size_t>(y)];
        for (int x = 0; x < width; ++x) {
            const Span& columns = across[static_cast<std::size_t>(x)];
            // Alpha, and each colour times alpha, summed by weight.
            std::int64_t a = 0, r = 0, g = 0, b = 0;
            for (std::size_t j = 0; j < rows.weights.size(); ++j) {
                const std::uint32_t* row =
                    icon.argb.data() + static_cast<std::size_t>(rows.first + static_cast<int>(j)) * icon.width;
                for (std::size_t i = 0; i < columns.weights.size(); ++i) {
                    const std::uint32_t p = row[columns.first + static_cast<int>(i)];
                    const std::int64_t weighted_alpha = rows.weights[j] * columns.weights[i] * (p >> 24);
                    a += weighted_alpha;
                    r += weighted_alpha * ((p >> 16) & 0xFF);
                    g += weighted_alpha * ((p >> 8) & 0xFF);
                    b += weighted_alpha * (p & 0xFF);
                }
            }
            std::uint32_t pixel = 0;
            if (a > 0) {
                // Back to straight alpha: the colour is the alpha-weighted mean.
                pixel = static_cast<std::uint32_t>(rounded_quotient(a, total)) << 24 |
                        static_cast<std::uint32_t>(rounded_quotient(r, a)) << 16 |
                        static_cast<std::uint32_t>(rounded_quotient(g, a)) << 8 |
                        static_cast<std::uint32_t>(rounded_quotient(b, a));
            }
            shrunk.argb[static_cast<std::size_t>(y) * width + x] = pixel;
        }
    }
    return shrunk;
}

gdi::IconBitmap fit_icon(const gdi::IconBitmap& icon, int width, int height) {
    if (width <= 0 || height <= 0 || icon.width <= 0 || icon.height <= 0) return gdi::IconBitmap{};
    if (icon.width == width && icon.height == height) return icon;
    if (icon.width >= width && icon.height >= height) return shrink_icon(icon, width, height);
    const int factor = enlargement(icon.width, icon.height, width, height);
    const gdi::IconBitmap enlarged = scale_icon(icon, icon.width * factor, icon.height * factor);
    if (enlarged.width == width && enlarged.height == height) return enlarged;
    return shrink_icon(enlarged, width, height);
}

}  // namespace velmora::res
