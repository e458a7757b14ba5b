// The end-to-end harness itself: child processes, the XWD reader, and the
// Xvfb session driving real X clients.

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <csignal>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "process.h"
#include "xvfb_session.h"
#include "xwd_image.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// ---- child processes -------------------------------------------------------

TEST(Process, PassesTheEnvironmentAndReportsOutputAndExitCode) {
  LaunchOptions options;
  // The form without a colon prints "absent" only for a variable that is not set at all. One that
  // is set but empty would print nothing and fail the test.
  options.argv = {"sh", "-c", "printf '%s|%s' \"$E2E_SET\" \"${E2E_UNSET-absent}\"; printf 'one\\ntwo\\n' >&2; exit 3"};
  options.environment.set("E2E_SET", "ja_JP.UTF-8").set("E2E_UNSET", "x").unset("E2E_UNSET");
  const auto result = run_tool(options, 5s);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, (ExitStatus{ExitStatus::Kind::Exited, 3}));
  EXPECT_EQ(result->out, "ja_JP.UTF-8|absent");
  EXPECT_EQ(split_lines(result->err), (std::vector<std::string>{"one", "two"}));
}

// The upper bound is far below the 30 seconds of the sleep, so a wait that ignored its timeout
// would be noticed even on a slow machine.
TEST(Process, BoundsTheWaitAndKillsWhatOutlivesIt) {
  LaunchOptions options;
  options.argv = {"sleep", "30"};
  Process sleeper(options);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(sleeper.wait_for_exit(100ms));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  sleeper.kill();
  // kill() has already collected the child, so a wait of zero must still return the stored status.
  EXPECT_EQ(sleeper.wait_for_exit(0ms), (ExitStatus{ExitStatus::Kind::Signalled, SIGKILL}));
}

// The failed exec happens in the child, yet it has to surface as an exception from the constructor
// in the parent.
TEST(Process, RefusesAProgramThatCannotBeStarted) {
  LaunchOptions options;
  options.argv = {"/nonexistent/velmora-e2e-missing"};
  EXPECT_THROW(Process{options}, std::runtime_error);
}

// ---- the XWD reader --------------------------------------------------------

// How a dump lays its pixels out. The encoder below is written from the file
// format, independently of the reader.
struct XwdLayout {
  const char* name;
  std::uint32_t bits_per_pixel;
  // Sets the byte order of the pixels and the two order fields in the header. The header words
  // themselves stay big-endian.
  bool lsb_first;
  std::uint32_t visual_class;  // 3 PseudoColor, 4 TrueColor
  // Zero for the colour-mapped layout, which takes its colours from the palette instead.
  std::uint32_t red_mask, green_mask, blue_mask;
};

std::ostream& operator<<(std::ostream& out, const XwdLayout& layout) { return out << layout.name; }

// Indexed as [y][x], three columns by two rows.
const std::vector<std::vector<Rgb>> kPicture = {
    {kRed, kGreen, Rgb{0x00, 0x00, 0xFF}},
    {kWhite, kBlack, Rgb{0xFF, 0x00, 0xFF}},
};

// Appends the most significant byte first, as header and palette numbers are stored in a dump.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<std::uint8_t>(v >> shift));
}
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

// Scales an 8-bit component to the width of the mask and moves it into position. For 255 and mask
// 0x07E0 the shift is 5 and the field's maximum 63, giving 63 << 5 = 0x07E0. The mask must not be
// zero, since the loop looks for its lowest set bit.
std::uint32_t place(std::uint8_t component, std::uint32_t mask) {
  int shift = 0;
  while (((mask >> shift) & 1u) == 0) ++shift;
  return (std::uint32_t{component} * (mask >> shift) / 255) << shift;
}

// Encodes kPicture with two bytes of padding at the end of each line, a window
// name of odd length and, for colour-mapped layouts, a palette whose pixel
// values are not the entry indices.
std::vector<std::uint8_t> encode_xwd(const XwdLayout& layout) {
  const std::uint32_t width = 3, height = 2;
  const std::uint32_t bytes_per_pixel = layout.bits_per_pixel / 8;
  // The two extra bytes make the line longer than its pixels: 14 bytes at 32 bits per pixel, 11 at
  // 24, 8 at 16 and 5 at 8.
  const std::uint32_t bytes_per_line = width * bytes_per_pixel + 2;
  const std::string name = "e2e";
  // 25 header words of four bytes, then the name and its terminating zero: 100 + 3 + 1 = 104.
  const std::uint32_t header_size = 100 + static_cast<std::uint32_t>(name.size()) + 1;
  std::vector<Rgb> palette;
  for (const auto& row : kPicture) palette.insert(palette.end(), row.begin(), row.end());
  // Entries 0 to 5 get the pixel values 5, 8, 11, 14, 17 and 20, so a reader that used the pixel
  // as an index would pick a wrong colour or none.
  auto palette_pixel = [](size_t index) { return static_cast<std::uint32_t>(index * 3 + 5); };
  // Even a TrueColor dump carries two palette entries, which the reader has to step over to find
  // the pixels.
  const std::uint32_t colours = layout.visual_class == 4 ? 2 : static_cast<std::uint32_t>(palette.size());

  std::vector<std::uint8_t> out;
  // The order is that of the file format, and the Corruption cases address these words by index: 4
  // is the width, 11 the bits per pixel, 12 the bytes per line. A 32-bit pixel is declared with a
  // depth of 24.
  for (std::uint32_t field :
       {header_size, 7u, 2u, layout.bits_per_pixel == 32 ? 24u : layout.bits_per_pixel, width, height, 0u,
        layout.lsb_first ? 0u : 1u, 32u, layout.lsb_first ? 0u : 1u, 32u, layout.bits_per_pixel, bytes_per_line,
        layout.visual_class, layout.red_mask, layout.green_mask, layout.blue_mask, 8u, colours, colours, width,
        height, 0u, 0u, 0u})
    put32(out, field);
  out.insert(out.end(), name.begin(), name.end());
  out.push_back(0);
  for (std::uint32_t i = 0; i < colours; ++i) {
    const Rgb c = layout.visual_class == 4 ? kBlack : palette[i];
    put32(out, palette_pixel(i));
    // Multiplying by 257 repeats the byte in both halves of the 16-bit value: 0xFF becomes 0xFFFF,
    // so full intensity stays full.
    put16(out, static_cast<std::uint16_t>(c.r * 257));
    put16(out, static_cast<std::uint16_t>(c.g * 257));
    put16(out, static_cast<std::uint16_t>(c.b * 257));
    // The flags byte marks red, green and blue as present; with the pad byte after it an entry
    // takes 12 bytes.
    out.push_back(7);
    out.push_back(0);
  }
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const Rgb c = kPicture[y][x];
      // In the colour-mapped case each picture position has its own palette entry, numbered row by
      // row in the order the palette was filled.
      const std::uint32_t pixel = layout.visual_class == 4
                                      ? place(c.r, layout.red_mask) | place(c.g, layout.green_mask) |
                                            place(c.b, layout.blue_mask)
                                      : palette_pixel(y * width + x);
      for (std::uint32_t i = 0; i < bytes_per_pixel; ++i) {
        // Which byte of the pixel goes out next. With four bytes and the most significant first, i
        // = 0 gives 3, a shift by 24.
        const std::uint32_t significance = layout.lsb_first ? i : bytes_per_pixel - 1 - i;
        out.push_back(static_cast<std::uint8_t>(pixel >> (8 * significance)));
      }
    }
    // Padding that is not zero: a reader that ignored the stated line length would take it for
    // pixels of the second row.
    out.push_back(0xAA);
    out.push_back(0xAA);
  }
  return out;
}

class XwdLayouts : public ::testing::TestWithParam<XwdLayout> {};

// Decodes the picture once in full, then tries each shorter prefix of the same bytes, from the
// empty one to the one lacking just the last padding byte.
TEST_P(XwdLayouts, DecodeEveryPixelAndRefuseEveryTruncation) {
  const auto bytes = encode_xwd(GetParam());
  std::string error;
  const auto image = parse_xwd(bytes, &error);
  ASSERT_TRUE(image) << error;
  ASSERT_EQ(image->width(), 3);
  ASSERT_EQ(image->height(), 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(image->at(x, y), kPicture[y][x]) << "at " << x << ", " << y;

  for (size_t length = 0; length < bytes.size(); ++length)
    EXPECT_FALSE(parse_xwd(std::span(bytes.data(), length))) << "accepted a dump cut to " << length << " bytes";
}

INSTANTIATE_TEST_SUITE_P(
    Formats, XwdLayouts,
    ::testing::Values(XwdLayout{"Rgb32LsbFirst", 32, true, 4, 0xFF0000, 0x00FF00, 0x0000FF},
                      XwdLayout{"Rgb32MsbFirst", 32, false, 4, 0xFF0000, 0x00FF00, 0x0000FF},
                      XwdLayout{"Bgr24LsbFirst", 24, true, 4, 0x0000FF, 0x00FF00, 0xFF0000},
                      XwdLayout{"Rgb565MsbFirst", 16, false, 4, 0xF800, 0x07E0, 0x001F},
                      XwdLayout{"PseudoColour8", 8, true, 3, 0, 0, 0}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

struct Corruption {
  const char* name;
  // Word n starts at byte 4 * n.
  size_t field;  // index of the 32-bit header word to overwrite
  std::uint32_t value;
};

std::ostream& operator<<(std::ostream& out, const Corruption& corruption) { return out << corruption.name; }

class XwdCorruptions : public ::testing::TestWithParam<Corruption> {};

TEST_P(XwdCorruptions, AreRefusedWithAReason) {
  // Starts from a well-formed dump, so that the one overwritten word is the only reason to refuse
  // it.
  auto bytes = encode_xwd({"", 32, true, 4, 0xFF0000, 0x00FF00, 0x0000FF});
  for (int i = 0; i < 4; ++i)
    bytes[GetParam().field * 4 + static_cast<size_t>(i)] = static_cast<std::uint8_t>(GetParam().value >> (24 - 8 * i));
  std::string error;
  EXPECT_FALSE(parse_xwd(bytes, &error));
  EXPECT_FALSE(error.empty());
}

// Several values aim at 32-bit arithmetic: a width of 0x40000000 at four bytes per pixel wraps to
// zero, and two lines of 0xFFFFFFF0 bytes wrap as well. ShortLines is just one byte under the 12
// that three pixels need, and SplitGreenMask has a gap between its bits.
INSTANTIATE_TEST_SUITE_P(
    Headers, XwdCorruptions,
    ::testing::Values(Corruption{"HeaderSizeBeyondData", 0, 0xFFFFFFFF}, Corruption{"HeaderSizeTooSmall", 0, 12},
                      Corruption{"OtherVersion", 1, 6}, Corruption{"XYPixmap", 2, 1},
                      Corruption{"HugeWidth", 4, 0x40000000}, Corruption{"HugeHeight", 5, 0x00100000},
                      Corruption{"XOffset", 6, 3}, Corruption{"UnknownByteOrder", 7, 2},
                      Corruption{"OddBitsPerPixel", 11, 12}, Corruption{"ShortLines", 12, 11},
                      Corruption{"HugeLines", 12, 0xFFFFFFF0}, Corruption{"EmptyRedMask", 14, 0},
                      Corruption{"SplitGreenMask", 15, 0x00F0F0}, Corruption{"HugeColourCount", 19, 0x7FFFFFFF}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Overwrites a few random bytes and requires the reader either to refuse the dump or to return an
// image of plausible size.
TEST(XwdReader, SurvivesRandomDamage) {
  const auto original = encode_xwd({"", 16, false, 4, 0xF800, 0x07E0, 0x001F});
  // A fixed seed, so a failing round comes back on the next run.
  std::mt19937 random(20240601);
  std::uniform_int_distribution<size_t> position(0, original.size() - 1);
  std::uniform_int_distribution<int> byte(0, 255);
  int decoded = 0;
  for (int round = 0; round < 5000; ++round) {
    auto bytes = original;
    // One to four bytes are replaced in turn; a position may be hit twice, or get the value it
    // already had.
    for (int flips = 1 + round % 4; flips > 0; --flips) bytes[position(random)] = static_cast<std::uint8_t>(byte(random));
    if (const auto image = parse_xwd(bytes)) {
      ++decoded;
      // A pixel takes at least one byte, so an image with more pixels than the dump has bytes
      // cannot have been read from it.
      EXPECT_LE(static_cast<size_t>(image->width()) * static_cast<size_t>(image->height()), bytes.size());
    }
  }
  EXPECT_GT(decoded, 0) << "damage to the pixels alone must still decode";
}

// ---- the Xvfb session with real clients -------------------------------------

class XvfbHarness : public ::testing::Test {
 protected:
  // Each test gets a server of its own, so no window or root colour carries over to the next.
  void SetUp() override { xvfb_ = std::make_unique<XvfbSession>(ScreenSize{640, 480, 24}); }
  std::unique_ptr<XvfbSession> xvfb_;
};

// Checks two separate ways of reading the screen, the dump and the direct connection, against the
// same known colours.
TEST_F(XvfbHarness, FindsAWindowAndReadsItsColoursBackThroughXwdAndTheConnection) {
  const Rgb root_colour{0x12, 0x34, 0x56};
  const Rgb window_colour{0xC8, 0x10, 0x7F};
  XConnection& x = xvfb_->x();
  x.set_root_background(root_colour);
  EXPECT_TRUE(x.top_level_windows().empty());

  Display* d = x.display();
  // The border width is 0, so the position and size given here are also those of the visible
  // pixels.
  const Window window = XCreateSimpleWindow(d, x.root(), 30, 40, 50, 20, 0, 0, x.pixel_for(window_colour));
  XMapWindow(d, window);
  // Waits until the server has handled the requests, which Xlib may otherwise still hold in its
  // buffer.
  XSync(d, False);
  ASSERT_EQ(x.wait_for_top_level_window(5s), window);
  EXPECT_EQ(x.window_info(window)->geometry, (WindowGeometry{30, 40, 50, 20}));

  std::string error;
  const auto screen = xvfb_->capture_screen(&error);
  ASSERT_TRUE(screen) << error;
  ASSERT_EQ(screen->width(), 640);
  ASSERT_EQ(screen->height(), 480);
  for (int y = 0; y < 480; y += 1)
    for (int px = 0; px < 640; px += 1) {
      // Right and bottom are exclusive: 30 + 50 = 80 and 40 + 20 = 60.
      const bool inside = px >= 30 && px < 80 && y >= 40 && y < 60;
      ASSERT_EQ(screen->at(px, y), inside ? window_colour : root_colour) << "at " << px << ", " << y;
    }

  const auto own = xvfb_->capture_window(window, &error);
  ASSERT_TRUE(own) << error;
  EXPECT_EQ(own->width(), 50);
  EXPECT_EQ(own->height(), 20);
  // The last pixel, counted from the window's own corner and not from the screen's.
  EXPECT_EQ(own->at(49, 19), window_colour);

  // Straddles the window's top-left corner: (29, 39) is still root and (30, 40) is the window's
  // first pixel.
  const auto corner = x.read_screen(29, 39, 2, 2);
  ASSERT_TRUE(corner);
  EXPECT_EQ(corner->at(0, 0), root_colour);
  EXPECT_EQ(corner->at(1, 1), window_colour);
  // Starts on the last pixel of the screen, so a width of two reaches one column too far.
  EXPECT_FALSE(x.read_screen(639, 479, 2, 1)) << "a rectangle leaving the screen";

  XDestroyWindow(d, window);
  XSync(d, False);
  EXPECT_TRUE(x.wait_until_no_top_level_window(5s));
  EXPECT_FALSE(x.window_info(window)) << "a destroyed window has no geometry";
}

TEST_F(XvfbHarness, TypesToAFocusedClientAndCollectsItsExitCode) {
  LaunchOptions options;
  // The button's number becomes the exit code, and as the default button it answers to Return.
  options.argv = {"xmessage", "-buttons", "quit:7", "-default", "quit", "-geometry", "+30+40", "harness"};
  options.environment = xvfb_->client_environment();
  Process client(options);

  const auto window = xvfb_->x().wait_for_top_level_window(10s);
  ASSERT_TRUE(window) << client.stderr_text();
  const auto info = xvfb_->x().window_info(*window);
  ASSERT_TRUE(info);
  // The requested position is that of the border's outer corner, while the geometry starts inside
  // the border.
  EXPECT_EQ(info->geometry.x, 30 + info->border_width);
  EXPECT_EQ(info->geometry.y, 40 + info->border_width);

  ASSERT_TRUE(xvfb_->send_keys(*window, {"Return"}));
  // Code 7 proves that the key reached the button, since a client that ended in another way would
  // report something else.
  EXPECT_EQ(client.wait_for_exit(5s), (ExitStatus{ExitStatus::Kind::Exited, 7}));
  EXPECT_TRUE(xvfb_->x().wait_until_no_top_level_window(5s));
}

}  // namespace
}  // namespace e2e
