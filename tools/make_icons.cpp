// Draws velmora's two icon groups and writes them as .ico files for the
// resource compiler. The subject is a flat-panel monitor: a dark frame around
// a blue screen, at the larger sizes standing on a foot and turned slightly so
// that its left side shows.
//
// Usage: velmora_make_icons MAIN_ICO PANEL_ICO
//
// The output depends on nothing but this program, so every run writes the
// same bytes and the build stays reproducible.

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// Sizes in the order of the group directories.
constexpr std::array<int, 7> kSizes = {32, 128, 16, 24, 256, 48, 64};
// From this size on the monitor stands on a foot and is drawn in perspective.
constexpr int kLargeFrom = 48;

struct Rgb {
    int r, g, b;
};

struct Point {
    double x, y;
};

// Straight (not premultiplied) 8-bit RGBA.
struct Pixel {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct Image {
    int size = 0;
    std::vector<Pixel> pixels;  // top row first
    Pixel& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * size + x]; }
    const Pixel& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * size + x]; }
};

constexpr Rgb kFrame{0x2E, 0x31, 0x38};
constexpr Rgb kFrameEdge{0x55, 0x59, 0x62};
constexpr Rgb kSide{0x1B, 0x1D, 0x22};
constexpr Rgb kStand{0x3C, 0x3F, 0x46};
constexpr Rgb kStandTop{0x62, 0x66, 0x6F};
constexpr Rgb kScreenLight{0x4A, 0x9A, 0xF4};
constexpr Rgb kScreenDark{0x12, 0x4A, 0xB0};

// A convex polygon with its vertices in clockwise order (y grows downwards).
struct Shape {
    std::vector<Point> corners;
    // Solid colour, or, for the screen, a gradient across the shape.
    Rgb colour{};
    bool gradient = false;
};

bool inside(const std::vector<Point>& poly, Point p) {
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Point a = poly[i];
        const Point b = poly[(i + 1) % poly.size()];
        const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (cross < 0) return false;
    }
    return true;
}

Rgb mix(Rgb a, Rgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return Rgb{static_cast<int>(std::lround(a.r + (b.r - a.r) * t)),
               static_cast<int>(std::lround(a.g + (b.g - a.g) * t)),
               static_cast<int>(std::lround(a.b + (b.b - a.b) * t))};
}

// A point of the quadrilateral q (top-left, top-right, bottom-right,
// bottom-left) at the fractions u across and v down.
Point bilinear(const std::array<Point, 4>& q, double u, double v) {
    const Point top{q[0].x + (q[1].x - q[0].x) * u, q[0].y + (q[1].y - q[0].y) * u};
    const Point bottom{q[3].x + (q[2].x - q[3].x) * u, q[3].y + (q[2].y - q[3].y) * u};
    return Point{top.x + (bottom.x - top.x) * v, top.y + (bottom.y - top.y) * v};
}

std::vector<Point> quad(const std::array<Point, 4>& q) { return {q[0], q[1], q[2], q[3]}; }

// The scene in pixel coordinates of an image of the given size, back to front.
std::vector<Shape> scene(int size) {
    const double s = size;
    std::vector<Shape> shapes;
    if (size < kLargeFrom) {
        // Small sizes: face on, on whole pixels, so that the frame stays crisp.
        const int margin_x = std::max(1, size / 16);
        const int margin_y = size * 3 / 16;
        const int bezel = std::max(1, size / 16);
        const int chin = bezel + std::max(1, size / 16);
        const double x0 = margin_x, x1 = size - margin_x;
        const double y0 = margin_y, y1 = size - margin_y;
        shapes.push_back({quad({Point{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}), kFrame, false});
        shapes.push_back({quad({Point{x0 + bezel, y0 + bezel}, {x1 - bezel, y0 + bezel},
                                {x1 - bezel, y1 - chin}, {x0 + bezel, y1 - chin}}),
                          kScreenDark, true});
        return shapes;
    }

    // The front of the panel: its left edge is nearer, so it is taller.
    const std::array<Point, 4> front = {Point{0.13 * s, 0.08 * s}, Point{0.95 * s, 0.13 * s},
                                        Point{0.95 * s, 0.65 * s}, Point{0.13 * s, 0.70 * s}};
    // The stand: a neck behind the panel and a flat foot.
    shapes.push_back({quad({Point{0.47 * s, 0.60 * s}, {0.59 * s, 0.60 * s}, {0.58 * s, 0.83 * s},
                            {0.48 * s, 0.83 * s}}),
                      kStand, false});
    shapes.push_back({quad({Point{0.31 * s, 0.81 * s}, {0.77 * s, 0.81 * s}, {0.84 * s, 0.90 * s},
                            {0.25 * s, 0.90 * s}}),
                      kStand, false});
    shapes.push_back({quad({Point{0.31 * s, 0.81 * s}, {0.77 * s, 0.81 * s}, {0.78 * s, 0.825 * s},
                            {0.30 * s, 0.825 * s}}),
                      kStandTop, false});
    // The left side of the panel, seen because the viewer stands to the left.
    shapes.push_back({quad({Point{0.08 * s, 0.10 * s}, front[0], front[3], Point{0.08 * s, 0.675 * s}}),
                      kSide, false});
    shapes.push_back({quad(front), kFrame, false});
    // A lighter rim along the top and left of the frame.
    shapes.push_back({quad({front[0], front[1], bilinear(front, 1.0, 0.012), bilinear(front, 0.0, 0.012)}),
                      kFrameEdge, false});
    shapes.push_back({quad({front[0], bilinear(front, 0.008, 0.0), bilinear(front, 0.008, 1.0), front[3]}),
                      kFrameEdge, false});
    // The screen, with a thicker bezel at the bottom.
    shapes.push_back({quad({bilinear(front, 0.045, 0.07), bilinear(front, 0.955, 0.07),
                            bilinear(front, 0.955, 0.85), bilinear(front, 0.045, 0.85)}),
                      kScreenDark, true});
    return shapes;
}

// Renders with 8 x 8 samples a pixel; each sample takes the colour of the
// topmost shape under it.
Image render(int size) {
    constexpr int kSamples = 8;
    const std::vector<Shape> shapes = scene(size);
    Image image{size, std::vector<Pixel>(static_cast<std::size_t>(size) * size)};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int covered = 0;
            long sum_r = 0, sum_g = 0, sum_b = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const Point p{x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples};
                    for (auto it = shapes.rbegin(); it != shapes.rend(); ++it) {
                        if (!inside(it->corners, p)) continue;
                        Rgb c = it->colour;
                        if (it->gradient) {
                            // Light in the upper left, dark towards the lower right.
                            const double t = (p.x + p.y) / (2.0 * size);
                            c = mix(kScreenLight, kScreenDark, (t - 0.15) / 0.6);
                        }
                        ++covered;
                        sum_r += c.r;
                        sum_g += c.g;
                        sum_b += c.b;
                        break;
                    }
                }
            }
            Pixel& px = image.at(x, y);
            if (covered == 0) continue;
            px.r = static_cast<std::uint8_t>((sum_r + covered / 2) / covered);
            px.g = static_cast<std::uint8_t>((sum_g + covered / 2) / covered);
            px.b = static_cast<std::uint8_t>((sum_b + covered / 2) / covered);
            px.a = static_cast<std::uint8_t>((covered * 255 + kSamples * kSamples / 2) / (kSamples * kSamples));
        }
    }
    return image;
}

// ------------------------------------------------------------------ encoding

void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

int row_bytes(int width, int bits) { return ((width * bits + 31) / 32) * 4; }

void put_info_header(std::vector<std::uint8_t>& out, int size, int bits, int colours) {
    const std::uint32_t image_bytes =
        static_cast<std::uint32_t>((row_bytes(size, bits) + row_bytes(size, 1)) * size);
    put32(out, 40);                                  // biSize
    put32(out, static_cast<std::uint32_t>(size));    // biWidth
    put32(out, static_cast<std::uint32_t>(size * 2));  // biHeight: colour bits and mask
    put16(out, 1);                                   // biPlanes
    put16(out, static_cast<unsigned>(bits));         // biBitCount
    put32(out, 0);                                   // biCompression: BI_RGB
    put32(out, image_bytes);                         // biSizeImage
    put32(out, 0);                                   // biXPelsPerMeter
    put32(out, 0);                                   // biYPelsPerMeter
    put32(out, static_cast<std::uint32_t>(colours));  // biClrUsed
    put32(out, 0);                                   // biClrImportant
}

// The AND mask, bottom row first: a set bit leaves the background showing.
void put_mask(std::vector<std::uint8_t>& out, int size, const std::vector<bool>& transparent) {
    const int stride = row_bytes(size, 1);
    for (int y = size - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(stride), 0);
        for (int x = 0; x < size; ++x) {
            if (transparent[static_cast<std::size_t>(y) * size + x]) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
}

std::vector<std::uint8_t> encode_bitmap32(const Image& image) {
    const int n = image.size;
    std::vector<std::uint8_t> out;
    put_info_header(out, n, 32, 0);
    std::vector<bool> transparent(static_cast<std::size_t>(n) * n);
    for (int y = n - 1; y >= 0; --y) {
        for (int x = 0; x < n; ++x) {
            const Pixel& p = image.at(x, y);
            out.insert(out.end(), {p.b, p.g, p.r, p.a});
            transparent[static_cast<std::size_t>(y) * n + x] = p.a == 0;
        }
    }
    put_mask(out, n, transparent);
    return out;
}

std::optional<std::vector<std::uint8_t>> encode_png(const Image& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.size);
    png.height = static_cast<png_uint_32>(image.size);
    png.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba;
    rgba.reserve(image.pixels.size() * 4);
    for (const Pixel& p : image.pixels) rgba.insert(rgba.end(), {p.r, p.g, p.b, p.a});

    png_alloc_size_t bytes = 0;
    if (!png_image_write_to_memory(&png, nullptr, &bytes, 0, rgba.data(), 0, nullptr)) return std::nullopt;
    std::vector<std::uint8_t> out(bytes);
    if (!png_image_write_to_memory(&png, out.data(), &bytes, 0, rgba.data(), 0, nullptr)) return std::nullopt;
    out.resize(bytes);
    return out;
}

// A fixed 256-colour palette: the 6 x 6 x 6 colour cube, a grey ramp and a
// ramp of the screen's blues, so that the monitor keeps its shades.
std::vector<Rgb> palette() {
    std::vector<Rgb> colours;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) colours.push_back(Rgb{r * 51, g * 51, b * 51});
    for (int i = 0; i < 24; ++i) {
        const int level = 8 + i * 10;
        colours.push_back(Rgb{level, level, level});
    }
    while (colours.size() < 256) {
        const double t = static_cast<double>(colours.size() - 240) / 15.0;
        colours.push_back(mix(kScreenLight, kScreenDark, t));
    }
    return colours;
}

int nearest(const std::vector<Rgb>& colours, Rgb c) {
    int best = 0;
    long best_distance = -1;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const long dr = colours[i].r - c.r, dg = colours[i].g - c.g, db = colours[i].b - c.b;
        const long distance = dr * dr + dg * dg + db * db;
        if (best_distance < 0 || distance < best_distance) {
            best_distance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

std::vector<std::uint8_t> encode_bitmap8(const Image& image) {
    const int n = image.size;
    const std::vector<Rgb> colours = palette();
    std::vector<std::uint8_t> out;
    put_info_header(out, n, 8, 256);
    for (const Rgb& c : colours) {
        out.insert(out.end(), {static_cast<std::uint8_t>(c.b), static_cast<std::uint8_t>(c.g),
                               static_cast<std::uint8_t>(c.r), std::uint8_t{0}});
    }
    // Without alpha, a pixel is either shown or not: half covered decides.
    std::vector<bool> transparent(static_cast<std::size_t>(n) * n);
    const int stride = row_bytes(n, 8);
    for (int y = n - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(stride), 0);
        for (int x = 0; x < n; ++x) {
            const Pixel& p = image.at(x, y);
            const bool hidden = p.a < 128;
            transparent[static_cast<std::size_t>(y) * n + x] = hidden;
            row[static_cast<std::size_t>(x)] =
                hidden ? 0 : static_cast<std::uint8_t>(nearest(colours, Rgb{p.r, p.g, p.b}));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    put_mask(out, n, transparent);
    return out;
}

// 24-bit colour on a black ground: the picture is opaque everywhere.
std::vector<std::uint8_t> encode_bitmap24(const Image& image) {
    const int n = image.size;
    std::vector<std::uint8_t> out;
    put_info_header(out, n, 24, 0);
    const int stride = row_bytes(n, 24);
    for (int y = n - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(stride), 0);
        for (int x = 0; x < n; ++x) {
            const Pixel& p = image.at(x, y);
            const auto over_black = [&](std::uint8_t c) {
                return static_cast<std::uint8_t>((c * p.a + 127) / 255);
            };
            row[static_cast<std::size_t>(x) * 3 + 0] = over_black(p.b);
            row[static_cast<std::size_t>(x) * 3 + 1] = over_black(p.g);
            row[static_cast<std::size_t>(x) * 3 + 2] = over_black(p.r);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    put_mask(out, n, std::vector<bool>(static_cast<std::size_t>(n) * n, false));
    return out;
}

struct IconImage {
    int size;
    int bits;
    std::vector<std::uint8_t> data;
};

// ICONDIR, its entries, then the images in directory order.
std::vector<std::uint8_t> ico_file(const std::vector<IconImage>& images) {
    std::vector<std::uint8_t> out;
    put16(out, 0);  // reserved
    put16(out, 1);  // type: icon
    put16(out, static_cast<unsigned>(images.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (const IconImage& image : images) {
        const auto dimension = static_cast<std::uint8_t>(image.size >= 256 ? 0 : image.size);
        out.insert(out.end(), {dimension, dimension, std::uint8_t{0}, std::uint8_t{0}});
        put16(out, 1);  // planes
        put16(out, static_cast<unsigned>(image.bits));
        put32(out, static_cast<std::uint32_t>(image.data.size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(image.data.size());
    }
    for (const IconImage& image : images) out.insert(out.end(), image.data.begin(), image.data.end());
    return out;
}

bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s MAIN_ICO PANEL_ICO\n", argv[0]);
        return 2;
    }
    std::vector<IconImage> main_group;
    std::vector<IconImage> panel_group;
    for (int size : kSizes) {
        const Image image = render(size);
        if (size == 256) {
            std::optional<std::vector<std::uint8_t>> png = encode_png(image);
            if (!png) {
                std::fprintf(stderr, "%s: cannot encode the %d-pixel image as PNG\n", argv[0], size);
                return 1;
            }
            main_group.push_back({size, 32, std::move(*png)});
            panel_group.push_back({size, 24, encode_bitmap24(image)});
        } else {
            main_group.push_back({size, 32, encode_bitmap32(image)});
            panel_group.push_back({size, 8, encode_bitmap8(image)});
        }
    }
    if (!write_file(argv[1], ico_file(main_group)) || !write_file(argv[2], ico_file(panel_group))) {
        std::fprintf(stderr, "%s: cannot write the icon files\n", argv[0]);
        return 1;
    }
    return 0;
}
