// Malformed input to every resource parser: truncated, damaged or random
// bytes give nothing (or, where random bytes happen to be well formed, a
// bounded result) and never a read outside the input. Meant to run under
// the address and undefined-behaviour sanitizers as well.

#include <png.h>
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <memory>
#include <random>

#include "res_test_support.h"
#include "resource.h"

namespace velmora::res {
namespace {

// One copy of the input, handed out as growing prefixes. Everything past the
// current prefix is marked unreadable for the address sanitizer (this costs
// nothing in other builds), so a read beyond a prefix's end is caught without
// copying every prefix into an allocation of its own.
class GrowingPrefix {
public:
    explicit GrowingPrefix(std::span<const std::uint8_t> bytes)
        : bytes_(std::make_unique<std::uint8_t[]>(bytes.size())), size_(bytes.size()) {
        std::copy(bytes.begin(), bytes.end(), bytes_.get());
        ASAN_POISON_MEMORY_REGION(bytes_.get(), size_);
    }
    ~GrowingPrefix() { ASAN_UNPOISON_MEMORY_REGION(bytes_.get(), size_); }
    GrowingPrefix(const GrowingPrefix&) = delete;
    GrowingPrefix& operator=(const GrowingPrefix&) = delete;

    std::size_t length() const { return length_; }
    std::size_t full_length() const { return size_; }
    std::span<const std::uint8_t> bytes() const { return {bytes_.get(), length_}; }
    // Makes the next byte readable: the poisoned part stays a suffix.
    void grow() {
        ASAN_UNPOISON_MEMORY_REGION(bytes_.get() + length_, 1);
        ++length_;
    }

private:
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t size_;
    std::size_t length_ = 0;
};

TEST(ResourceRobustness, EveryPrefixOfTheResourceImageParsesWholeRecordsOrNothing) {
    const std::span<const std::uint8_t> image = embedded_resource_image();
    ASSERT_TRUE(ResourceFile::parse(image));
    // A prefix that ends after a record, before or within its padding, is a
    // smaller valid image; any other prefix cuts a record and is refused.
    struct Range {
        std::size_t first, last;
    };
    std::vector<Range> complete = {{32, 32}};
    for (const Resource& resource : embedded_resources().all()) {
        const auto end = static_cast<std::size_t>(resource.data.data() + resource.data.size() - image.data());
        complete.push_back({end, (end + 3) & ~std::size_t{3}});
    }
    std::size_t accepted = 0;
    for (GrowingPrefix prefix(image); prefix.length() < prefix.full_length(); prefix.grow()) {
        const std::size_t length = prefix.length();
        const auto file = ResourceFile::parse(prefix.bytes());
        const bool whole_records = std::any_of(complete.begin(), complete.end(), [&](const Range& r) {
            return r.first <= length && length <= r.last;
        });
        ASSERT_EQ(file.has_value(), whole_records) << "prefix of " << length << " bytes";
        if (file) ++accepted;
    }
    EXPECT_GT(accepted, 20u);
}

TEST(ResourceRobustness, EveryPrefixOfTheTemplatesIsRefused) {
    for (std::uint16_t id : {IDD_ABOUTBOX, IDD_KORAVEL_DIALOG}) {
        ASSERT_TRUE(parse_dialog_template(embedded_data(kRtDialog, id)));
        for (GrowingPrefix prefix(embedded_data(kRtDialog, id)); prefix.length() < prefix.full_length(); prefix.grow()) {
            EXPECT_FALSE(parse_dialog_template(prefix.bytes())) << id << ", " << prefix.length() << " bytes";
        }
    }
}

TEST(ResourceRobustness, EveryPrefixOfTheIconsIsRefused) {
    for (std::uint16_t id : {IDR_MAINFRAME, IDI_PANEL_ICON}) {
        ASSERT_TRUE(parse_icon_group(embedded_data(kRtGroupIcon, id)));
        for (GrowingPrefix prefix(embedded_data(kRtGroupIcon, id)); prefix.length() < prefix.full_length();
             prefix.grow()) {
            EXPECT_FALSE(parse_icon_group(prefix.bytes())) << id << ", " << prefix.length() << " bytes";
        }
    }
    // A 32-bit, an 8-bit and a 24-bit bitmap, and the PNG image.
    for (std::uint16_t icon_id : {1, 5, 8, 12}) {
        const std::span<const std::uint8_t> image = embedded_data(kRtIcon, icon_id);
        ASSERT_TRUE(decode_icon_image(image));
        // All of a PNG's pixels lie before its closing 12-byte IEND chunk, which
        // the decoder does not insist on.
        const bool png = image[0] == 0x89;
        const std::size_t complete_from = png ? image.size() - 12 : image.size();
        for (GrowingPrefix prefix(image); prefix.length() < prefix.full_length(); prefix.grow()) {
            // Headers and the end one byte at a time; the long run of pixel
            // data in between, where every cut fails alike, at a stride.
            const std::size_t length = prefix.length();
            if (length > 256 && length + 256 < image.size() && length % 97 != 0) continue;
            const bool decoded = decode_icon_image(prefix.bytes()).has_value();
            EXPECT_EQ(decoded, length >= complete_from) << icon_id << ", " << length << " bytes";
        }
    }
}

// Damaged copies of real data: each parser must stay within its input.
TEST(ResourceRobustness, DamagedDataNeverCrashesTheParsers) {
    std::mt19937 random(20260101);
    const auto damage = [&](std::span<const std::uint8_t> original) {
        std::vector<std::uint8_t> bytes(original.begin(), original.end());
        const int changes = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < changes && !bytes.empty(); ++i) {
            bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
        }
        return bytes;
    };
    const std::span<const std::uint8_t> about = embedded_data(kRtDialog, IDD_ABOUTBOX);
    const std::span<const std::uint8_t> main = embedded_data(kRtDialog, IDD_KORAVEL_DIALOG);
    const std::span<const std::uint8_t> group = embedded_data(kRtGroupIcon, IDR_MAINFRAME);
    const std::span<const std::uint8_t> bitmap = embedded_data(kRtIcon, 3);    // 16 x 16, 32 bits
    const std::span<const std::uint8_t> palette = embedded_data(kRtIcon, 10);  // 16 x 16, 8 bits
    const std::span<const std::uint8_t> png = embedded_data(kRtIcon, 5);
    const std::span<const std::uint8_t> strings = embedded_data(kRtString, 13);

    for (int round = 0; round < 400; ++round) {
        if (auto dialog = parse_dialog_template(damage(round % 2 ? about : main))) {
            EXPECT_LE(dialog->items.size(), main.size() / 24);
        }
        if (auto entries = parse_icon_group(damage(group))) {
            EXPECT_LE(entries->size(), group.size() / 14);
        }
        for (const auto& image : {bitmap, palette, png}) {
            if (auto icon = decode_icon_image(damage(image))) {
                EXPECT_EQ(icon->argb.size(), static_cast<std::size_t>(icon->width) * icon->height);
            }
        }
        const std::vector<std::uint8_t> block = damage(strings);
        ResourceFile file({Resource{ResName::number(kRtString), ResName::number(13), kLangNeutral, 0, block}});
        for (unsigned id = 192; id < 208; ++id) {
            if (auto s = load_string(file, id, std::span<const std::uint16_t>{})) {
                EXPECT_LE(s->size(), block.size() / 2);
            }
        }
    }
}

TEST(ResourceRobustness, RandomBytesAreNoResourceImage) {
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::uint8_t> bytes(random() % 512);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        EXPECT_FALSE(ResourceFile::parse(bytes));
        // The other formats have no signature to refuse random bytes by; what
        // they make of them must at least stay within what the bytes can hold.
        if (auto dialog = parse_dialog_template(bytes)) {
            EXPECT_LE(dialog->items.size(), bytes.size() / 24);
        }
        if (auto entries = parse_icon_group(bytes)) {
            EXPECT_LE(entries->size(), bytes.size() / 14);
        }
        if (auto icon = decode_icon_image(bytes)) {
            EXPECT_EQ(icon->argb.size(), static_cast<std::size_t>(icon->width) * icon->height);
        }
    }
}

// ------------------------------------------------- specific malformations

std::vector<std::uint8_t> empty_record() {
    ByteWriter w;
    w.u32(0).u32(32).ordinal(0).ordinal(0).u32(0).u16(0).u16(0).u32(0).u32(0);
    return std::move(w.bytes());
}

std::vector<std::uint8_t> with_record(std::uint32_t data_size, std::uint32_t header_size, std::size_t data_present) {
    ByteWriter w;
    w.append(empty_record());
    w.u32(data_size).u32(header_size).ordinal(kRtString).ordinal(1).u32(0).u16(0).u16(kLangNeutral).u32(0).u32(0);
    for (std::size_t i = 0; i < data_present; ++i) w.u8(0);
    return std::move(w.bytes());
}

TEST(ResourceRobustness, MalformedRecordsAreRefused) {
    EXPECT_TRUE(ResourceFile::parse(with_record(4, 32, 4)));
    EXPECT_FALSE(ResourceFile::parse(with_record(5, 32, 4))) << "data past the end";
    EXPECT_FALSE(ResourceFile::parse(with_record(0xFFFFFFFF, 32, 4))) << "huge data size";
    EXPECT_FALSE(ResourceFile::parse(with_record(4, 0xFFFFFFF0, 4))) << "huge header size";
    EXPECT_FALSE(ResourceFile::parse(with_record(4, 24, 4))) << "header too small for its fields";
    EXPECT_FALSE(ResourceFile::parse(with_record(4, 34, 4))) << "header size not a multiple of four";
    EXPECT_FALSE(ResourceFile::parse(with_record(0, 36, 0))) << "header longer than the file";
    std::vector<std::uint8_t> sixteen_bit = with_record(4, 32, 4);
    sixteen_bit[4] = 0x1F;
    EXPECT_FALSE(ResourceFile::parse(sixteen_bit)) << "no leading empty record";
    EXPECT_FALSE(ResourceFile::parse({})) << "empty input";

    // A string name running to the end of the header without its terminator.
    ByteWriter unterminated;
    unterminated.append(empty_record());
    unterminated.u32(0).u32(32).u16('A').u16('B').u16('C').u16('D').u16('E').u16('F').u16('G').u16('H').u16('I');
    unterminated.u16('J').u16('K').u16('L');
    EXPECT_FALSE(ResourceFile::parse(unterminated.bytes()));
}

TEST(ResourceRobustness, MalformedTemplatesGroupsAndImagesAreRefused) {
    // A template announcing far more items than its bytes could hold.
    ByteWriter dialog;
    dialog.u16(1).u16(0xFFFF).u32(0).u32(0).u32(0).u16(0xFFFF).u16(0).u16(0).u16(10).u16(10).u16(0).u16(0).u16(0);
    EXPECT_FALSE(parse_dialog_template(dialog.bytes()));
    ByteWriter version2;
    version2.u16(2).u16(0xFFFF).u32(0).u32(0).u32(0).u16(0).u16(0).u16(0).u16(10).u16(10).u16(0).u16(0).u16(0);
    EXPECT_FALSE(parse_dialog_template(version2.bytes())) << "unknown extended version";

    ByteWriter cursor_group;
    cursor_group.u16(0).u16(2).u16(0);
    EXPECT_FALSE(parse_icon_group(cursor_group.bytes())) << "a cursor directory is no icon group";
    ByteWriter long_group;
    long_group.u16(0).u16(1).u16(0xFFFF);
    EXPECT_FALSE(parse_icon_group(long_group.bytes()));

    const auto header = [](std::int32_t width, std::int32_t heights, int bits, std::uint32_t compression,
                           std::uint32_t colours) {
        ByteWriter w;
        w.u32(40).u32(static_cast<std::uint32_t>(width)).u32(static_cast<std::uint32_t>(heights)).u16(1);
        w.u16(static_cast<std::uint16_t>(bits)).u32(compression).u32(0).u32(0).u32(0).u32(colours).u32(0);
        for (int i = 0; i < 4096; ++i) w.u8(0);
        return std::move(w.bytes());
    };
    EXPECT_TRUE(decode_icon_image(header(4, 8, 8, 0, 2)));
    EXPECT_FALSE(decode_icon_image(header(4, 8, 8, 0, 257))) << "more colours than the depth allows";
    EXPECT_FALSE(decode_icon_image(header(4, 7, 8, 0, 2))) << "odd double height";
    EXPECT_FALSE(decode_icon_image(header(4, -8, 8, 0, 2))) << "top-down icon";
    EXPECT_FALSE(decode_icon_image(header(0, 8, 8, 0, 2))) << "no width";
    EXPECT_FALSE(decode_icon_image(header(4, 8, 16, 0, 0))) << "unsupported depth";
    EXPECT_FALSE(decode_icon_image(header(4, 8, 32, 1, 0))) << "compressed";
    EXPECT_FALSE(decode_icon_image(header(0x7FFFFFFF, 8, 32, 0, 0))) << "absurd width";
    EXPECT_FALSE(decode_icon_image(header(4, 0x7FFFFFFE, 32, 0, 0))) << "absurd height";

    // A palette index beyond the colour table.
    std::vector<std::uint8_t> indexed = header(4, 8, 8, 0, 2);
    indexed[40 + 8] = 5;
    EXPECT_FALSE(decode_icon_image(indexed));

    // A PNG signature followed by nonsense.
    ByteWriter fake_png;
    fake_png.u8(0x89).u8('P').u8('N').u8('G').u8('\r').u8('\n').u8(0x1A).u8('\n');
    for (int i = 0; i < 64; ++i) fake_png.u8(static_cast<std::uint8_t>(i * 37));
    EXPECT_FALSE(decode_icon_image(fake_png.bytes()));

    // A well-formed PNG far larger than any icon is refused before decoding.
    png_image wide{};
    wide.version = PNG_IMAGE_VERSION;
    wide.width = 5000;
    wide.height = 1;
    wide.format = PNG_FORMAT_GRAY;
    const std::vector<std::uint8_t> row(5000, 0x80);
    png_alloc_size_t size = 0;
    ASSERT_TRUE(png_image_write_to_memory(&wide, nullptr, &size, 0, row.data(), 0, nullptr));
    std::vector<std::uint8_t> png(size);
    ASSERT_TRUE(png_image_write_to_memory(&wide, png.data(), &size, 0, row.data(), 0, nullptr));
    png.resize(size);
    EXPECT_FALSE(decode_icon_image(png));
}

}  // namespace
}  // namespace velmora::res
