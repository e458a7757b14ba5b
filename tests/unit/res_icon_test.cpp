// The two icon groups as compiled into the program, and the icon decoder on
// small hand-made images of every depth.

#include <png.h>

#include "res_test_support.h"
#include "resource.h"
#include "ui/resources/resource_bytes.h"

namespace velmora::res {
namespace {

// Checks the embedded icon groups and the functions that choose, decode and scale icon images.
// check_group follows the program's own route: it parses a group, finds each entry's picture by
// id, compares directory and bitmap header with a table, then decodes the picture and looks at its
// pixels. The later tests need no embedded data: they pass short size lists to choose_icon_image,
// and bitmaps from icon_bitmap or a PNG written by libpng to decode_icon_image. Decoded pixels are
// 0xAARRGGBB, top row first.
struct GroupImage {
    int size;
    std::uint16_t bits;
};

// The order is part of the expectation: entries are compared by index, and the selection tests
// below rely on the same positions.
constexpr GroupImage kMainGroup[] = {{32, 32}, {128, 32}, {16, 32}, {24, 32}, {256, 32}, {48, 32}, {64, 32}};
constexpr GroupImage kPanelGroup[] = {{32, 8}, {128, 8}, {16, 8}, {24, 8}, {256, 24}, {48, 8}, {64, 8}};

// Looks at four bytes of the signature but asks for eight, the length of the whole signature.
bool starts_as_png(std::span<const std::uint8_t> data) {
    return data.size() >= 8 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G';
}

std::uint8_t alpha(std::uint32_t p) { return static_cast<std::uint8_t>(p >> 24); }
int red(std::uint32_t p) { return (p >> 16) & 0xFF; }
int green(std::uint32_t p) { return (p >> 8) & 0xFF; }
int blue(std::uint32_t p) { return p & 0xFF; }
// Blue has to lead the other channels by a margin, so light greys and white fail although their
// blue is high: for white, 255 is not above 255 + 60. A pixel of red 32, green 64 and blue 160
// passes.
bool is_screen_blue(std::uint32_t p) {
    return alpha(p) == 0xFF && blue(p) >= 128 && blue(p) > red(p) + 60 && blue(p) > green(p) + 40;
}

// The monitor's blue screen fills a good part of the picture around its middle.
void expect_screen_in_the_middle(const gdi::IconBitmap& icon) {
    long count = 0, sum_x = 0, sum_y = 0;
    for (int y = 0; y < icon.height; ++y) {
        for (int x = 0; x < icon.width; ++x) {
            if (!is_screen_blue(icon.argb[static_cast<std::size_t>(y) * icon.width + x])) continue;
            ++count;
            sum_x += x;
            sum_y += y;
        }
    }
    const long area = long{icon.width} * icon.height;
    // This also guards the divisions below, since a count above area / 5 is at least 1. For a 16 x
    // 16 picture the limit is 51, so 52 blue pixels are enough.
    ASSERT_GT(count, area / 5) << "the blue screen covers a fifth of the picture or more";
    // The mean position of the blue pixels may be off centre by 15 percent of the side: for 48
    // pixels, between 16.8 and 31.2.
    EXPECT_NEAR(static_cast<double>(sum_x) / count, icon.width / 2.0, icon.width * 0.15);
    EXPECT_NEAR(static_cast<double>(sum_y) / count, icon.height / 2.0, icon.height * 0.15);
    EXPECT_TRUE(is_screen_blue(icon.argb[static_cast<std::size_t>(icon.height / 2) * icon.width + icon.width / 2]));
}

// What the top left pixel of a group's 256-pixel image shows; the smaller images are expected to
// be transparent there in both groups.
enum class Ground { Transparent, OpaqueBlack };

void check_group(std::uint16_t group_id, std::span<const GroupImage> expected, Ground ground_of_256) {
    const auto group = parse_icon_group(embedded_data(kRtGroupIcon, group_id));
    ASSERT_TRUE(group);
    ASSERT_EQ(group->size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "group " << group_id << ", image " << i + 1);
        const IconGroupEntry& entry = (*group)[i];
        const int size = expected[i].size;
        // The directory keeps each side in one byte, where 256 does not fit and is written as 0.
        EXPECT_EQ(entry.width, size == 256 ? 0 : size);
        EXPECT_EQ(entry.height, size == 256 ? 0 : size);
        EXPECT_EQ(entry.color_count, 0);
        EXPECT_EQ(entry.planes, 1);
        EXPECT_EQ(entry.bit_count, expected[i].bits);

        // A group entry holds only the id of its picture, which is a separate resource of the icon
        // type.
        const Resource* image = embedded_resources().find_exact(ResName::number(kRtIcon),
                                                                ResName::number(entry.icon_id), kLangJapanese);
        ASSERT_NE(image, nullptr);
        // The size is stored twice, in the directory and with the picture itself, and the two must
        // agree.
        EXPECT_EQ(entry.bytes_in_resource, image->data.size());

        // Storage: the 256-pixel image of the main group is a PNG, all others
        // are icon bitmaps whose header repeats the size and depth.
        const bool png_expected = group_id == IDR_MAINFRAME && size == 256;
        EXPECT_EQ(starts_as_png(image->data), png_expected);
        if (!png_expected) {
            // Each read moves the reader on, so these checks have to stay in the order of the
            // header's fields.
            ByteReader header(image->data);
            EXPECT_EQ(header.u32(), 40u);
            EXPECT_EQ(header.i32(), size);
            EXPECT_EQ(header.i32(), 2 * size) << "colour bits and mask";
            EXPECT_EQ(header.u16(), 1);
            EXPECT_EQ(header.u16(), expected[i].bits);
            EXPECT_EQ(header.u32(), 0u) << "uncompressed";
            // Passes over the image size and the two resolution fields, four bytes each, to reach
            // the number of colours used.
            header.skip(12);
            const std::uint32_t colours_used = header.u32();
            if (expected[i].bits == 8) {
                // Zero stands for the full palette of the depth, which at 8 bits is 256 colours,
                // so both values mean the same.
                EXPECT_TRUE(colours_used == 0 || colours_used == 256);
            }
        }

        const auto icon = decode_icon_image(image->data);
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->width, size);
        EXPECT_EQ(icon->height, size);
        expect_screen_in_the_middle(*icon);
        const std::uint32_t corner = icon->argb[0];
        if (size == 256 && ground_of_256 == Ground::OpaqueBlack) {
            EXPECT_EQ(corner, 0xFF000000u);
        } else {
            EXPECT_EQ(alpha(corner), 0) << "the corners show the background";
        }
    }
}

TEST(EmbeddedIcons, MainGroupHoldsSevenAlphaImagesWithThe256OneAsPng) {
    check_group(IDR_MAINFRAME, kMainGroup, Ground::Transparent);
}

TEST(EmbeddedIcons, PanelGroupHoldsPaletteImagesAndA24BitOneOnBlack) {
    // The 256-pixel image has 24 bits and so no alpha of its own; its black corner is opaque
    // because the mask does not cut it away.
    check_group(IDI_PANEL_ICON, kPanelGroup, Ground::OpaqueBlack);
}

TEST(EmbeddedIcons, MainGroupImagesUseRealAlphaAtTheEdges) {
    // Anti-aliased edges: the 48-pixel image has partly transparent pixels.
    const auto group = parse_icon_group(embedded_data(kRtGroupIcon, IDR_MAINFRAME));
    ASSERT_TRUE(group);
    const int index = choose_icon_image(*group, 48, 48).entry;
    // Position 5 is the 48-pixel entry of kMainGroup; the check makes sure the edges examined
    // below belong to that image.
    ASSERT_EQ(index, 5);
    const auto icon = decode_icon_image(embedded_data(kRtIcon, (*group)[static_cast<std::size_t>(index)].icon_id));
    ASSERT_TRUE(icon);
    // A mask can only give 0 or 255, so a value strictly between them shows that the stored alpha
    // was used.
    const bool partly = std::any_of(icon->argb.begin(), icon->argb.end(),
                                    [](std::uint32_t p) { return alpha(p) > 0 && alpha(p) < 255; });
    EXPECT_TRUE(partly);
}

// -------------------------------------------------------------- selection

TEST(IconSelection, PicksTheExactSizeWithMostColoursElseTheNearestLargerOne) {
    const auto main = entries_of({{32, 32}, {128, 32}, {16, 32}, {24, 32}, {256, 32}, {48, 32}, {64, 32}});
    struct Case {
        int size;
        int expected;
    };
    // Sizes 20, 40, 56 and 96 lie midway between two images, and the larger one wins: 20 is four
    // away from both 16 and 24 and takes 24, entry 3. For 300 nothing is large enough, so the
    // largest image is taken.
    for (const Case& c : {Case{32, 0}, Case{16, 2}, Case{256, 4}, Case{20, 3}, Case{40, 5}, Case{56, 6},
                          Case{300, 4}, Case{1, 2}, Case{96, 1}}) {
        EXPECT_EQ(choose_icon_image(main, c.size, c.size).entry, c.expected) << c.size;
    }
    const auto depths = entries_of({{32, 4}, {32, 32}, {32, 8}, {48, 32}});
    EXPECT_EQ(choose_icon_image(depths, 32, 32).entry, 1);
    // An empty group gives -1, which must not be used as an index.
    EXPECT_EQ(choose_icon_image({}, 32, 32).entry, -1);
}

// ------------------------------------------------------ hand-made images

// Writes an icon bitmap: rows given top first as colour values (palette
// indices, or 0xAARRGGBB for 24 and 32 bits) and mask bits.
std::vector<std::uint8_t> icon_bitmap(int width, int height, int bits, const std::vector<std::uint32_t>& palette,
                                      const std::vector<std::uint32_t>& colours, const std::vector<int>& mask) {
    ByteWriter w;
    // The height field counts the colour rows and the mask rows together, hence twice the
    // picture's height.
    w.u32(40).u32(static_cast<std::uint32_t>(width)).u32(static_cast<std::uint32_t>(height * 2)).u16(1);
    w.u16(static_cast<std::uint16_t>(bits)).u32(0).u32(0).u32(0).u32(0);
    w.u32(static_cast<std::uint32_t>(palette.size())).u32(0);
    // Palette entries are stored blue, green, red, zero: 0x112233 becomes 33 22 11 00.
    for (std::uint32_t p : palette) w.u8(p & 0xFF).u8((p >> 8) & 0xFF).u8((p >> 16) & 0xFF).u8(0);
    const auto put_rows = [&](int depth, const auto& value_at) {
        // Rows are padded to whole groups of four bytes. Three pixels at 24 bits are 72 bits, so
        // (72 + 31) / 32 * 4 gives 12 bytes; the mask row of the same picture takes 4.
        const std::size_t stride = (static_cast<std::size_t>(width) * depth + 31) / 32 * 4;
        // Bitmap rows are stored bottom row first, while the inputs are given top row first.
        for (int y = height - 1; y >= 0; --y) {
            std::vector<std::uint8_t> row(stride, 0);
            for (int x = 0; x < width; ++x) {
                const std::uint32_t v = value_at(x, y);
                if (depth <= 8) {
                    const int bit = x * depth;
                    // The leftmost pixel goes into the highest bits: at 4 bits, the values 1 and 2
                    // make the byte 0x12. A value must fit its depth, or it would spill into the
                    // neighbouring pixel.
                    row[bit / 8] |= static_cast<std::uint8_t>(v << (8 - depth - bit % 8));
                } else {
                    // Lowest byte first, so 0x80C86432 is written as 32 64 C8 80; at 24 bits the
                    // alpha byte is dropped.
                    for (int b = 0; b < depth / 8; ++b) row[x * depth / 8 + b] = static_cast<std::uint8_t>(v >> (8 * b));
                }
            }
            w.append(row);
        }
    };
    // Colour rows come first and mask rows follow directly, as the icon format orders them. A mask
    // bit of 1 makes a pixel transparent.
    put_rows(bits, [&](int x, int y) { return colours[static_cast<std::size_t>(y) * width + x]; });
    put_rows(1, [&](int x, int y) { return static_cast<std::uint32_t>(mask[static_cast<std::size_t>(y) * width + x]); });
    return std::move(w.bytes());
}

struct DecodeCase {
    const char* name;
    int bits;
    std::vector<std::uint32_t> palette;
    std::vector<std::uint32_t> colours;  // 3 x 2, top row first
    std::vector<int> mask;
    std::vector<std::uint32_t> expected;
};

TEST(IconDecoder, DecodesEveryDepthWithItsTransparencyRule) {
    // In the first 32-bit case the mask is set for two pixels that still keep their colour,
    // because nonzero alpha values are present. In the second every alpha is zero, so the mask
    // applies and the unmasked pixels become opaque.
    const std::vector<DecodeCase> cases = {
        {"1 bit: the mask decides", 1, {0x000000, 0xFFFFFF}, {1, 0, 1, 0, 1, 0}, {0, 0, 1, 1, 0, 0},
         {0xFFFFFFFF, 0xFF000000, 0x00000000, 0x00000000, 0xFFFFFFFF, 0xFF000000}},
        {"4 bits", 4, {0x000000, 0x112233, 0x445566, 0x778899, 0xAABBCC}, {1, 2, 3, 4, 0, 1}, {0, 0, 0, 0, 0, 1},
         {0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC, 0xFF000000, 0x00000000}},
        {"8 bits", 8, {0x102030, 0x405060, 0x708090}, {2, 1, 0, 0, 1, 2}, {1, 0, 0, 0, 0, 0},
         {0x00000000, 0xFF405060, 0xFF102030, 0xFF102030, 0xFF405060, 0xFF708090}},
        {"24 bits", 24, {}, {0x0000FF, 0x00FF00, 0xFF0000, 0x123456, 0x000000, 0xFFFFFF}, {0, 1, 0, 0, 0, 1},
         {0xFF0000FF, 0x00000000, 0xFFFF0000, 0xFF123456, 0xFF000000, 0x00000000}},
        {"32 bits with alpha: alpha decides, straight", 32, {},
         {0xFF0000FF, 0x80C86432, 0x00FFFFFF, 0x01000000, 0xFF123456, 0x7F7F7F7F}, {1, 1, 0, 0, 0, 0},
         {0xFF0000FF, 0x80C86432, 0x00FFFFFF, 0x01000000, 0xFF123456, 0x7F7F7F7F}},
        {"32 bits without alpha: the mask decides", 32, {},
         {0x000000FF, 0x00C86432, 0x00FFFFFF, 0x00000000, 0x00123456, 0x007F7F7F}, {0, 1, 0, 1, 0, 0},
         {0xFF0000FF, 0x00000000, 0xFFFFFFFF, 0x00000000, 0xFF123456, 0xFF7F7F7F}},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto icon = decode_icon_image(icon_bitmap(3, 2, c.bits, c.palette, c.colours, c.mask));
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->width, 3);
        EXPECT_EQ(icon->height, 2);
        EXPECT_EQ(icon->argb, c.expected);
    }
}

TEST(IconDecoder, DecodesPngToStraightAlpha) {
    const std::uint8_t rgba[] = {200, 100, 50, 128, 0, 0, 255, 255, 10, 20, 30, 0, 255, 255, 255, 64};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 2;
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> png(1024);
    // Holds the buffer's capacity going in and the number of bytes written coming out, which the
    // resize below uses to cut off the unused rest.
    png_alloc_size_t size = png.size();
    ASSERT_TRUE(png_image_write_to_memory(&image, png.data(), &size, 0, rgba, 0, nullptr));
    png.resize(size);

    const auto icon = decode_icon_image(png);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, 2);
    EXPECT_EQ(icon->height, 2);
    // A fully transparent pixel carries no colour worth keeping; the others must match exactly.
    ASSERT_EQ(icon->argb.size(), 4u);
    // Straight alpha leaves the colour as it was: 200, 100, 50 stays C8 64 32 at alpha 128, where
    // premultiplied values would be about half.
    EXPECT_EQ(icon->argb[0], 0x80C86432u);
    EXPECT_EQ(icon->argb[1], 0xFF0000FFu);
    EXPECT_EQ(alpha(icon->argb[2]), 0);
    EXPECT_EQ(icon->argb[3], 0x40FFFFFFu);
}

TEST(IconDecoder, ScalesByNearestNeighbour) {
    const gdi::IconBitmap source{2, 2, {1, 2, 3, 4}};
    const gdi::IconBitmap scaled = scale_icon(source, 4, 3);
    EXPECT_EQ(scaled.width, 4);
    EXPECT_EQ(scaled.height, 3);
    // Each target pixel takes the source pixel at its position scaled down: rows 0, 1 and 2 of
    // three map to y * 2 / 3, which is 0, 0 and 1, so the top row appears twice.
    EXPECT_EQ(scaled.argb, (std::vector<std::uint32_t>{1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4}));
    // A zero target size or an empty source gives an empty picture.
    EXPECT_TRUE(scale_icon(source, 0, 3).argb.empty());
    EXPECT_TRUE(scale_icon(gdi::IconBitmap{}, 4, 4).argb.empty());
}

}  // namespace
}  // namespace velmora::res
