// The embedded resources as a whole: what is there, in which language, the
// string table in both languages, the version block and the manifest.

#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <tuple>

#include "res_test_support.h"
#include "resource.h"
#include "ui/resources/resource_bytes.h"

namespace velmora::res {
namespace {

// Language preferences are passed as arrays because the lookups take an ordered list; these two
// hold a single language each.
constexpr std::uint16_t kJapanese[] = {kLangJapanese};
constexpr std::uint16_t kNeutral[] = {kLangNeutral};

// Builds the same map from the embedded data and by hand and compares them whole, so a missing
// resource, an extra one or a wrong language each fails the test. The multiset keeps repeats: two
// Japanese entries under one type and name would differ from the single one expected.
TEST(EmbeddedResources, HoldExactlyTheProgramsResourcesWithTheirLanguages) {
    // (type, name) -> languages present
    std::map<std::pair<std::uint16_t, std::uint16_t>, std::multiset<std::uint16_t>> found;
    for (const Resource& resource : embedded_resources().all()) {
        // The ordinals are dereferenced on the next line, so a resource with a string type or name
        // has to stop the test here.
        ASSERT_TRUE(resource.type.ordinal && resource.name.ordinal) << "every resource is numbered";
        found[{*resource.type.ordinal, *resource.name.ordinal}].insert(resource.language);
    }

    std::map<std::pair<std::uint16_t, std::uint16_t>, std::multiset<std::uint16_t>> expected;
    for (std::uint16_t icon = 1; icon <= 14; ++icon) expected[{kRtIcon, icon}] = {kLangJapanese};
    expected[{kRtGroupIcon, IDR_MAINFRAME}] = {kLangJapanese};
    expected[{kRtGroupIcon, IDI_PANEL_ICON}] = {kLangJapanese};
    expected[{kRtDialog, IDD_ABOUTBOX}] = {kLangJapanese};
    expected[{kRtDialog, IDD_KORAVEL_DIALOG}] = {kLangJapanese};
    // String blocks: 101 lives in block 7, 200 to 203 in block 13.
    expected[{kRtString, (IDS_ABOUTBOX >> 4) + 1}] = {kLangNeutral, kLangJapanese};
    // One entry covers all four strings: 200 >> 4 and 203 >> 4 are both 12, which gives block 13.
    expected[{kRtString, (IDS_MAXIMIZE >> 4) + 1}] = {kLangNeutral, kLangJapanese};
    expected[{kRtVersion, 1}] = {kLangJapanese};
    expected[{kRtManifest, 1}] = {kLangEnglishUS};
    EXPECT_EQ(found, expected);
}

struct StringCase {
    unsigned id;
    const char16_t* neutral;
    const char16_t* japanese;
};

// Asks for each string once per language. The lookup falls back to any language, so an absent
// entry would not come back empty-handed but with the other language's text; the comparisons below
// catch that, not the ASSERT.
TEST(EmbeddedResources, StringsExistInTheNeutralAndTheJapaneseEntry) {
    const StringCase cases[] = {
        {IDS_ABOUTBOX, u"About(&A)...", u"Lumivexについて(&A)..."},
        {IDS_MAXIMIZE, u"Maximize", u"最大化"},
        {IDS_RESTORE, u"Restore", u"ウィンドウ表示"},
        {IDS_EXIT, u"Exit", u"終了"},
        {IDS_BORDER_COLOR, u"Border Color", u"外枠の色"},
    };
    for (const StringCase& c : cases) {
        SCOPED_TRACE(c.id);
        const auto neutral = load_string(embedded_resources(), c.id, kNeutral);
        const auto japanese = load_string(embedded_resources(), c.id, kJapanese);
        ASSERT_TRUE(neutral && japanese);
        EXPECT_EQ(printable(*neutral), printable(c.neutral));
        EXPECT_EQ(printable(*japanese), printable(c.japanese));
    }
    // Neighbours of the defined strings share their blocks but stay empty.
    for (unsigned id : {100u, 102u, 199u, 204u, 207u}) {
        // A block spans sixteen ids, 96 to 111 for block 7 and 192 to 207 for block 13. An
        // undefined id inside a present block gives an empty string, not a missing one.
        const auto missing = load_string(embedded_resources(), id, kNeutral);
        ASSERT_TRUE(missing.has_value()) << id;
        EXPECT_TRUE(missing->empty()) << id;
    }
    // 57344 >> 4 is 3584, so this id needs block 3585, which the catalogue does not hold; the
    // result is therefore no value at all rather than an empty string.
    EXPECT_FALSE(load_string(embedded_resources(), 57344, kNeutral)) << "no application-title string";
}

TEST(EmbeddedResources, ManifestIsTheExactBindingToCommonControlsSix) {
    const Resource* manifest = embedded_resources().find_exact(ResName::number(kRtManifest), ResName::number(1),
                                                               kLangEnglishUS);
    ASSERT_NE(manifest, nullptr);
    const std::string_view expected =
        "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">\r\n"
        "  <dependency>\r\n"
        "    <dependentAssembly>\r\n"
        "      <assemblyIdentity type=\"win32\" name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\" "
        "processorArchitecture=\"x86\" publicKeyToken=\"6595b64144ccf1df\" language=\"*\"></assemblyIdentity>\r\n"
        "    </dependentAssembly>\r\n"
        "  </dependency>\r\n"
        "</assembly>";
    // Checks the literal above, not the resource, so that a slip while editing it is reported
    // separately from a changed manifest.
    ASSERT_EQ(expected.size(), 362u);
    // The length comes from the resource, so the comparison needs no terminator and also covers
    // the CRLF line ends and the lack of one after the last tag.
    const std::string_view actual(reinterpret_cast<const char*>(manifest->data.data()), manifest->data.size());
    EXPECT_EQ(actual, expected);
}

// ------------------------------------------------------------ version block

// One node of a version block: wLength, wValueLength, wType, szKey, the
// value and the children, each part starting on a four-byte boundary.
struct VersionNode {
    std::u16string key;
    // 1 marks a text value, whose length is counted in UTF-16 units; any other type is read as
    // binary.
    std::uint16_t type = 0;
    // Raw bytes as stored, including a text value's terminating zero if its length counts it.
    std::vector<std::uint8_t> value;
    std::vector<VersionNode> children;
};

// Reads the node at the start of the bytes and, by recursion, its children; malformed input
// anywhere below makes the whole result nullopt. The bytes may run on past the node, since its own
// length field decides where it ends.
std::optional<VersionNode> parse_version_node(std::span<const std::uint8_t> bytes, int depth = 0) {
    ByteReader header(bytes);
    const std::uint16_t length = header.u16();
    const std::uint16_t value_length = header.u16();
    VersionNode node;
    node.type = header.u16();
    node.key = header.string();
    // The length must fit the bytes for first() below to be valid, and must cover the header just
    // read. The second check also makes it non-zero, so the loop over children moves forward with
    // each child. The depth limit bounds the recursion; the strings of a version block sit at
    // depth 3.
    if (header.failed() || length > bytes.size() || length < header.position() || depth > 4) return std::nullopt;

    // A second reader confined to the node's own length keeps a following sibling from being read
    // as a child.
    ByteReader reader(bytes.first(length));
    reader.skip(header.position());
    reader.align(4);
    // A text value counts UTF-16 units, a binary one bytes.
    const auto value = reader.take(node.type == 1 ? value_length * std::size_t{2} : value_length);
    node.value.assign(value.begin(), value.end());
    if (reader.failed()) return std::nullopt;
    while (true) {
        reader.align(4);
        // A failed align here ends the list instead of rejecting the node, because the last child
        // need not be padded up to a boundary.
        if (reader.failed() || reader.remaining() == 0) break;
        const std::size_t start = reader.position();
        // The child sees no more than the rest of its parent, so one that claims a greater length
        // is rejected by the length check.
        auto child = parse_version_node(bytes.first(length).subspan(start), depth + 1);
        if (!child) return std::nullopt;
        // The parsed node does not carry its length, so it is read again from the child's first
        // two bytes. The recursive call has already checked that it fits, so the skip stays inside
        // the parent.
        ByteReader child_length(bytes.subspan(start));
        reader.skip(child_length.u16());
        node.children.push_back(std::move(*child));
    }
    return node;
}

std::u16string value_text(const VersionNode& node) {
    std::u16string text;
    // Joins little-endian byte pairs, so 0x31 0x00 becomes '1'. A lone last byte is ignored, and
    // an empty value gives empty text.
    for (std::size_t i = 0; i + 1 < node.value.size(); i += 2) {
        text.push_back(static_cast<char16_t>(node.value[i] | (node.value[i + 1] << 8)));
    }
    // Drops a single terminator, so that further trailing zeros would still show up as a
    // difference.
    if (!text.empty() && text.back() == 0) text.pop_back();
    return text;
}

TEST(EmbeddedResources, VersionBlockHoldsTheFixedFieldsStringsAndTranslation) {
    const Resource* version =
        embedded_resources().find_exact(ResName::number(kRtVersion), ResName::number(1), kLangJapanese);
    ASSERT_NE(version, nullptr);
    const auto root = parse_version_node(version->data);
    ASSERT_TRUE(root);
    EXPECT_EQ(printable(root->key), "VS_VERSION_INFO");

    // 52 bytes are exactly the thirteen 32-bit fields read below.
    ASSERT_EQ(root->value.size(), 52u);
    ByteReader fixed(root->value);
    // A braced list is evaluated from left to right, so these calls fill the array in the order of
    // the block; as function arguments their order would not be guaranteed.
    const std::uint32_t fields[13] = {fixed.u32(), fixed.u32(), fixed.u32(), fixed.u32(), fixed.u32(),
                                      fixed.u32(), fixed.u32(), fixed.u32(), fixed.u32(), fixed.u32(),
                                      fixed.u32(), fixed.u32(), fixed.u32()};
    // Each version is two words of two 16-bit halves: 0x00010000 twice reads as 1.0 and 1.0, hence
    // 1.0.1.0.
    const std::uint32_t expected_fixed[13] = {
        0xFEEF04BD,  // signature
        0x00010000,  // structure version
        0x00010000, 0x00010000,  // file version 1.0.1.0
        0x00010000, 0x00010000,  // product version 1.0.1.0
        0x3F, 0,                 // flags mask, flags
        0x4, 0x1, 0,             // 32-bit Windows, application, no subtype
        0, 0,                    // file date
    };
    EXPECT_TRUE(std::equal(std::begin(fields), std::end(fields), std::begin(expected_fixed)));

    // The counts are asserted before the children are indexed, here and further down, because an
    // index past the end would be undefined behaviour.
    ASSERT_EQ(root->children.size(), 2u);
    const VersionNode& string_info = root->children[0];
    const VersionNode& var_info = root->children[1];
    EXPECT_EQ(printable(string_info.key), "StringFileInfo");
    ASSERT_EQ(string_info.children.size(), 1u);
    const VersionNode& table = string_info.children[0];
    // The key is language and code page in hex: 0x0411 is Japanese and 0x03a4 is 932, the Japanese
    // Shift-JIS code page.
    EXPECT_EQ(printable(table.key), "041103a4");

    const std::pair<const char16_t*, const char16_t*> expected_strings[] = {
        {u"CompanyName", u"Brevimark"},
        {u"FileDescription", u"Test pattern tool"},
        {u"FileVersion", u"1.0.1"},
        {u"InternalName", u"velmora.exe"},
        {u"LegalCopyright", u"Copyright (C) 2026 Brevimark"},
        {u"LegalTrademarks", u"Copyright (C) 2026 Brevimark"},
        {u"OriginalFilename", u"velmora.exe"},
        {u"ProductName", u"Test pattern tool"},
        {u"ProductVersion", u"1.0.1"},
    };
    ASSERT_EQ(table.children.size(), std::size(expected_strings));
    // Compared by position, so the order of the strings is fixed as well as their contents.
    for (std::size_t i = 0; i < table.children.size(); ++i) {
        EXPECT_EQ(printable(table.children[i].key), printable(expected_strings[i].first)) << i;
        EXPECT_EQ(table.children[i].type, 1) << i;
        EXPECT_EQ(printable(value_text(table.children[i])), printable(expected_strings[i].second)) << i;
    }

    EXPECT_EQ(printable(var_info.key), "VarFileInfo");
    ASSERT_EQ(var_info.children.size(), 1u);
    EXPECT_EQ(printable(var_info.children[0].key), "Translation");
    // The same pair as the string table's key, as two little-endian words: 0x0411 and 0x03A4. The
    // two have to agree for a reader that builds the key from the translation to find the table.
    EXPECT_EQ(var_info.children[0].value, (std::vector<std::uint8_t>{0x11, 0x04, 0xA4, 0x03}));
}

// --------------------------------------------------- lookup by language

TEST(ResourceLookup, TriesTheLanguagesInOrderThenAnyLanguage) {
    // Each entry is a 16-bit length followed by that many UTF-16 units, low byte first: 0x2A 0x8A
    // is U+8A2A. The block stops after entry 0, although a full one has sixteen entries.
    const std::uint8_t japanese_block[] = {2, 0, 0x2A, 0x8A, 0x9E, 0x8A};  // entry 0: two characters
    const std::uint8_t neutral_block[] = {0, 0, 3, 0, 'A', 0, 'b', 0, 'c', 0};  // entry 0 empty, entry 1 "Abc"
    ResourceFile file({
        Resource{ResName::number(kRtString), ResName::number(1), kLangJapanese, 0, japanese_block},
        Resource{ResName::number(kRtString), ResName::number(2), kLangNeutral, 0, neutral_block},
    });
    const std::uint16_t japanese_first[] = {kLangJapanese, kLangNeutral};
    const std::uint16_t english_first[] = {kLangEnglishUS, kLangNeutral};

    EXPECT_EQ(load_string(file, 0, japanese_first), std::u16string(u"\u8A2A\u8A9E"));
    // Block 1 has no neutral entry: the loader falls back to any language.
    EXPECT_EQ(load_string(file, 0, english_first), std::u16string(u"\u8A2A\u8A9E"));
    // 17 >> 4 is 1, so block 2, and the low four bits pick entry 1.
    EXPECT_EQ(load_string(file, 17, english_first), std::u16string(u"Abc"));
    EXPECT_EQ(load_string(file, 16, english_first), std::u16string()) << "an entry of length 0 is empty";
    // Id 1 is entry 1 of block 1, where the data has already run out; that gives no value, unlike
    // the stored zero length above.
    EXPECT_FALSE(load_string(file, 1, japanese_first)) << "entry past the end of a truncated block";
    EXPECT_FALSE(load_string(file, 32, japanese_first)) << "no block 3";

    // find_exact does not fall back to another language, while find, with the same type and name
    // below, does.
    EXPECT_EQ(file.find_exact(ResName::number(kRtString), ResName::number(2), kLangJapanese), nullptr);
    const Resource* any = file.find(ResName::number(kRtString), ResName::number(2), japanese_first);
    ASSERT_NE(any, nullptr);
    EXPECT_EQ(any->language, kLangNeutral);
    // The fallback covers the language alone; a type that is not there still gives null.
    EXPECT_EQ(file.find(ResName::number(kRtDialog), ResName::number(2), japanese_first), nullptr);
}

TEST(ResourceLookup, NamesAreComparedAsNumbersOrStrings) {
    ByteWriter image;
    // A leading 32-byte record without data, of type 0 and name 0. The parser does not list it, so
    // the count below is 1.
    image.u32(0).u32(32).ordinal(0).ordinal(0).u32(0).u16(0).u16(0).u32(0).u32(0);
    // A record with a string type and a string name, three bytes of data.
    const std::size_t start = image.size();
    // The second field is the header size, which depends on the length of the names; it stays 0
    // until the header is complete.
    image.u32(3).u32(0).string(u"PNGDATA").string(u"LOGO").align(4);
    image.u32(0).u16(0x30).u16(kLangJapanese).u32(0).u32(0);
    const auto header_size = static_cast<std::uint32_t>(image.size() - start);
    image.u8('a').u8('b').u8('c');
    // Writes the size into bytes 4 to 7 of the record, low byte first.
    for (int i = 0; i < 4; ++i) image.bytes()[start + 4 + i] = static_cast<std::uint8_t>(header_size >> (8 * i));

    const auto file = ResourceFile::parse(image.bytes());
    ASSERT_TRUE(file);
    ASSERT_EQ(file->all().size(), 1u);
    const Resource& resource = file->all()[0];
    EXPECT_EQ(resource.type, text(u"PNGDATA"));
    EXPECT_EQ(resource.name, text(u"LOGO"));
    EXPECT_EQ(resource.memory_flags, 0x30);
    EXPECT_EQ(resource.data.size(), 3u);
    EXPECT_NE(file->find_exact(text(u"PNGDATA"), text(u"LOGO"), kLangJapanese), nullptr);
    // A string name does not match a number, even where the type and language agree.
    EXPECT_EQ(file->find_exact(text(u"PNGDATA"), ResName::number(1), kLangJapanese), nullptr);
}

}  // namespace
}  // namespace velmora::res
