/*
 * Holds RGB images in memory and converts them from XWD dumps and to and from binary PPM. Both
 * parsers take a complete dump already in memory, check its header and length first, and only then
 * build an RgbImage and fill it pixel by pixel through set(). parse_xwd turns each raw pixel value
 * into a colour either through the header's channel masks or through the dump's colour table,
 * depending on the visual class. Bad input is reported as nullopt with a reason, whereas
 * coordinates outside an image are a caller's mistake and caught by assert.
 */
#include "xwd_image.h"

#include <bit>
#include <cassert>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace e2e {

std::ostream& operator<<(std::ostream& out, Rgb colour) {
  // Exactly '#', six hex digits and the terminating null.
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.r, colour.g, colour.b);
  return out << text;
}

RgbImage::RgbImage(int width, int height, Rgb fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * static_cast<size_t>(height), fill) {
  assert(width >= 0 && height >= 0 && "image size must not be negative");
}

Rgb RgbImage::at(int x, int y) const {
  assert(contains(x, y) && "pixel outside the image");
  // Pixels lie row by row without padding: in an image 4 wide, (1, 2) is element 2 * 4 + 1 = 9.
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void RgbImage::set(int x, int y, Rgb colour) {
  assert(contains(x, y) && "pixel outside the image");
  pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = colour;
}

RgbImage RgbImage::crop(int x, int y, int width, int height) const {
  // A rectangle of zero width or height passes and gives an empty image.
  assert(x >= 0 && y >= 0 && width >= 0 && height >= 0 && x + width <= width_ && y + height <= height_ &&
         "crop rectangle outside the image");
  RgbImage part(width, height);
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) part.set(column, row, at(x + column, y + row));
  return part;
}

namespace {

// Field positions of the 100-byte file header: 25 big-endian 32-bit words.
enum HeaderField : size_t {
  // The order is the file's word order, so an enumerator can't be moved or left out. The named
  // ones end at index 19; kFieldCount is set by hand to take in the words after them, which are
  // loaded but not used.
  kHeaderSize, kFileVersion, kPixmapFormat, kPixmapDepth, kPixmapWidth, kPixmapHeight, kXOffset,
  kByteOrder, kBitmapUnit, kBitmapBitOrder, kBitmapPad, kBitsPerPixel, kBytesPerLine, kVisualClass,
  kRedMask, kGreenMask, kBlueMask, kBitsPerRgb, kColormapEntries, kNColors, kFieldCount = 25
};
constexpr size_t kFixedHeaderBytes = kFieldCount * 4;
constexpr size_t kColourEntryBytes = 12;  // pixel (32), red, green, blue (16 each), flags, pad
constexpr std::uint32_t kFileVersion7 = 7;
constexpr std::uint32_t kZPixmap = 2;
constexpr std::uint32_t kTrueColor = 4;
constexpr std::uint32_t kDirectColor = 5;
constexpr std::uint32_t kMaxColourEntries = 1u << 16;
constexpr std::uint32_t kMaxSide = 1u << 15;

std::uint32_t big_endian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
std::uint16_t big_endian16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

// One colour component, given by a contiguous mask, scaled to 8 bits.
struct Channel {
  int shift = 0;
  std::uint32_t max = 0;

  static std::optional<Channel> from_mask(std::uint32_t mask) {
    if (mask == 0) return std::nullopt;
    const int shift = std::countr_zero(mask);
    const std::uint32_t bits = mask >> shift;
    // A run of ones plus one shares no bit with it: 0xF800 shifts down to 0x1F, and 0x1F & 0x20 is
    // 0. A mask with a gap, such as 101, leaves 101 & 110 = 100.
    if ((bits & (bits + 1)) != 0) return std::nullopt;  // not contiguous
    return Channel{shift, bits};
  }
  std::uint8_t value(std::uint32_t pixel) const {
    // 64 bits wide because a mask may cover up to 32 bits, and raw * 255 would then overflow 32.
    const std::uint64_t raw = (pixel >> shift) & max;
    // Adding half of max rounds to nearest: 16 of 31 gives (4080 + 15) / 31 = 132. max is not zero
    // in a Channel that from_mask made.
    return static_cast<std::uint8_t>((raw * 255 + max / 2) / max);
  }
};

// Returning nullopt_t lets a parser set the reason and return its empty result in one statement.
std::nullopt_t fail(std::string* error, const std::string& reason) {
  if (error) *error = "XWD: " + reason;
  return std::nullopt;
}

}  // namespace

std::optional<RgbImage> parse_xwd(std::span<const std::uint8_t> bytes, std::string* error) {
  if (bytes.size() < kFixedHeaderBytes) return fail(error, "shorter than its header");
  std::uint32_t field[kFieldCount];
  for (size_t i = 0; i < kFieldCount; ++i) field[i] = big_endian32(bytes.data() + 4 * i);

  const std::uint32_t header_size = field[kHeaderSize];
  const std::uint32_t width = field[kPixmapWidth];
  const std::uint32_t height = field[kPixmapHeight];
  const std::uint32_t bits_per_pixel = field[kBitsPerPixel];
  const std::uint32_t bytes_per_line = field[kBytesPerLine];
  const std::uint32_t colour_count = field[kNColors];
  const bool lsb_first = field[kByteOrder] == 0;

  if (field[kFileVersion] != kFileVersion7) return fail(error, "not file version 7");
  // The header may be longer than the fixed fields, since xwd stores the window's name after them;
  // the colour table starts at header_size, not at byte 100.
  if (header_size < kFixedHeaderBytes || header_size > bytes.size())
    return fail(error, "header size outside the data");
  if (field[kPixmapFormat] != kZPixmap) return fail(error, "not a Z pixmap");
  if (field[kByteOrder] > 1) return fail(error, "unknown byte order");
  if (field[kXOffset] != 0) return fail(error, "non-zero x offset");
  if (width > kMaxSide || height > kMaxSide) return fail(error, "image too large");
  if (bits_per_pixel != 8 && bits_per_pixel != 16 && bits_per_pixel != 24 && bits_per_pixel != 32)
    return fail(error, "unsupported bits per pixel " + std::to_string(bits_per_pixel));
  const std::uint64_t bytes_per_pixel = bits_per_pixel / 8;
  // Lines may be longer than their pixels because of padding: 3 pixels of 24 bits need 9 bytes but
  // can occupy 12.
  if (std::uint64_t{bytes_per_line} < std::uint64_t{width} * bytes_per_pixel)
    return fail(error, "lines shorter than the width");
  if (colour_count > kMaxColourEntries) return fail(error, "too many colour entries");

  const std::uint64_t colours_at = header_size;
  // The sums are made in 64 bits, so large header values can't wrap round and slip past the length
  // check.
  const std::uint64_t pixels_at = colours_at + std::uint64_t{colour_count} * kColourEntryBytes;
  const std::uint64_t pixels_end = pixels_at + std::uint64_t{bytes_per_line} * height;
  // This one check covers the colour table as well as the pixels, so the loops below read without
  // further bounds tests.
  if (pixels_end > bytes.size()) return fail(error, "pixel data truncated");

  // For these two classes the masks alone decide the colour; colour entries, if present, are only
  // skipped over.
  const bool direct = field[kVisualClass] == kTrueColor || field[kVisualClass] == kDirectColor;
  std::optional<Channel> red, green, blue;
  std::map<std::uint32_t, Rgb> colour_map;
  if (direct) {
    red = Channel::from_mask(field[kRedMask]);
    green = Channel::from_mask(field[kGreenMask]);
    blue = Channel::from_mask(field[kBlueMask]);
    if (!red || !green || !blue) return fail(error, "colour mask empty or not contiguous");
  } else {
    for (std::uint32_t i = 0; i < colour_count; ++i) {
      const std::uint8_t* entry = bytes.data() + colours_at + i * kColourEntryBytes;
      // Components are 16 bits wide and the high byte is kept, so 0xFFFF becomes 0xFF. If a pixel
      // value occurs twice, the later entry wins.
      colour_map[big_endian32(entry)] = Rgb{static_cast<std::uint8_t>(big_endian16(entry + 4) >> 8),
                                            static_cast<std::uint8_t>(big_endian16(entry + 6) >> 8),
                                            static_cast<std::uint8_t>(big_endian16(entry + 8) >> 8)};
    }
  }

  RgbImage image(static_cast<int>(width), static_cast<int>(height));
  for (std::uint32_t y = 0; y < height; ++y) {
    // Steps by bytes_per_line rather than by the width, to pass over the padding.
    const std::uint8_t* line = bytes.data() + pixels_at + std::uint64_t{y} * bytes_per_line;
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint8_t* p = line + x * bytes_per_pixel;
      std::uint32_t pixel = 0;
      for (std::uint64_t i = 0; i < bytes_per_pixel; ++i) {
        // The bytes 11 22 33 (hex) become 0x332211 with the least significant byte first, and
        // 0x112233 otherwise.
        const std::uint64_t significance = lsb_first ? i : bytes_per_pixel - 1 - i;
        pixel |= std::uint32_t{p[i]} << (8 * significance);
      }
      Rgb colour;
      if (direct) {
        colour = Rgb{red->value(pixel), green->value(pixel), blue->value(pixel)};
      } else {
        const auto found = colour_map.find(pixel);
        if (found == colour_map.end())
          return fail(error, "pixel value " + std::to_string(pixel) + " not in the colour map");
        colour = found->second;
      }
      image.set(static_cast<int>(x), static_cast<int>(y), colour);
    }
  }
  return image;
}

bool write_ppm(const RgbImage& image, const std::filesystem::path& path) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << image.width() << ' ' << image.height() << "\n255\n";
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const Rgb colour = image.at(x, y);
      const char triple[3] = {static_cast<char>(colour.r), static_cast<char>(colour.g), static_cast<char>(colour.b)};
      out.write(triple, 3);
    }
  // Flushing here brings out write errors that buffering would hide until the destructor. A failed
  // open also ends up here, because the stream stays in its failed state.
  return static_cast<bool>(out.flush());
}

std::optional<RgbImage> parse_ppm(const std::string& bytes, std::string* error) {
  std::istringstream in(bytes);
  std::string magic;
  int width = 0, height = 0, maxval = 0;
  in >> magic >> width >> height >> maxval;
  // Without this, every component would be read one byte too early. If the data ends here, get()
  // sets the fail state and the image is refused below.
  in.get();  // the one white-space character before the pixels
  const auto start = static_cast<std::size_t>(in.tellg());
  // The stream state is tested first because tellg() gives -1 after a failure, which makes start
  // meaningless. Bytes beyond the last pixel are ignored, and an image without pixels is refused,
  // unlike in parse_xwd.
  if (!in || magic != "P6" || maxval != 255 || width <= 0 || height <= 0 ||
      bytes.size() - start < static_cast<std::size_t>(width) * height * 3) {
    if (error != nullptr) *error = "not a complete 8-bit P6 image";
    return std::nullopt;
  }
  RgbImage image(width, height);
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data() + start);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x, p += 3) image.set(x, y, Rgb{p[0], p[1], p[2]});
  return image;
}

}  // namespace e2e
