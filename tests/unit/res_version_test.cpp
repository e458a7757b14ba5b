// The version block carries the build's version, the one the package is
// given, so the program and its package never disagree.

#include <algorithm>
#include <string>

#include "res_test_support.h"
#include "ui/resources/resource_bytes.h"

namespace velmora::res {
namespace {

constexpr std::uint32_t kFixedInfoSignature = 0xFEEF04BD;

// A UTF-16 key of the version block followed, after its padding, by its value.
std::u16string string_value(std::span<const std::uint8_t> block, const std::u16string& key) {
    std::u16string text;
    for (std::size_t i = 0; i + 1 < block.size(); i += 2) text.push_back(static_cast<char16_t>(block[i] | (block[i + 1] << 8)));
    const std::size_t at = text.find(key + u'\0');
    if (at == std::u16string::npos) return u"<no " + key + u">";
    std::size_t start = at + key.size() + 1;
    while (start < text.size() && text[start] == 0) ++start;  // padding to four bytes
    return text.substr(start, text.find(u'\0', start) - start);
}

TEST(VersionBlock, CarriesTheBuildsVersion) {
    const auto block = embedded_data(kRtVersion, 1);
    const auto words = block.size() / 4;
    std::size_t fixed = words;
    for (std::size_t i = 0; i < words; ++i) {
        ByteReader probe(block.subspan(i * 4, 4));
        if (probe.u32() == kFixedInfoSignature) {
            fixed = i * 4;
            break;
        }
    }
    ASSERT_LT(fixed, block.size()) << "no fixed file information";
    ByteReader reader(block.subspan(fixed));
    reader.skip(8);  // signature, structure version
    const std::uint32_t file_ms = reader.u32(), file_ls = reader.u32();
    const std::uint32_t product_ms = reader.u32(), product_ls = reader.u32();
    ASSERT_FALSE(reader.failed());
    const std::uint32_t ms = (VELMORA_VERSION_MAJOR << 16) | VELMORA_VERSION_MINOR;
    const std::uint32_t ls = VELMORA_VERSION_PATCH << 16;
    EXPECT_EQ(file_ms, ms);
    EXPECT_EQ(file_ls, ls);
    EXPECT_EQ(product_ms, ms);
    EXPECT_EQ(product_ls, ls);

    const std::string version = VELMORA_VERSION;
    EXPECT_EQ(printable(string_value(block, u"FileVersion")), version);
    EXPECT_EQ(printable(string_value(block, u"ProductVersion")), version);
}

}  // namespace
}  // namespace velmora::res
