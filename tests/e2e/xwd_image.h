// RGB images read back from an X server: the XWD dump format that xwd writes,
// and PPM output for looking at a failed comparison.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace e2e {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& out, Rgb colour);  // #RRGGBB

inline constexpr Rgb kBlack{0x00, 0x00, 0x00};
inline constexpr Rgb kWhite{0xFF, 0xFF, 0xFF};
inline constexpr Rgb kRed{0xFF, 0x00, 0x00};
inline constexpr Rgb kGreen{0x00, 0xFF, 0x00};

class RgbImage {
 public:
  RgbImage() = default;
  RgbImage(int width, int height, Rgb fill = {});

  int width() const { return width_; }
  int height() const { return height_; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  // Both assert that (x, y) lies inside the image.
  Rgb at(int x, int y) const;
  void set(int x, int y, Rgb colour);

  // The part of the image within the given rectangle, which must lie inside it.
  RgbImage crop(int x, int y, int width, int height) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Rgb> pixels_;
};

// Decodes an XWD dump (version 7, Z pixmap, 8/16/24/32 bits per pixel, true,
// direct or colour-mapped visual). Every size and offset in the dump is checked
// against the data; a dump that is malformed, truncated or of a layout not
// listed gives nullopt and, when `error` is set, the reason.
std::optional<RgbImage> parse_xwd(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

// Writes a binary PPM (P6); false if the file cannot be written.
bool write_ppm(const RgbImage& image, const std::filesystem::path& path);

// Decodes a binary PPM (P6, maxval 255), as grim and the KWin capture tool write it.
std::optional<RgbImage> parse_ppm(const std::string& bytes, std::string* error = nullptr);

}  // namespace e2e
