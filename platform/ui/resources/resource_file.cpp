// Reading the compiled resource image (.res): a sequence of records, each a
// RESOURCEHEADER followed by its data, both padded to four bytes.

#include "ui/resources/resource_file.h"

#include <algorithm>

#include "ui/resources/resource_bytes.h"

namespace velmora::res {

namespace {

constexpr std::uint16_t kTypeString = 6;

// The fixed part of a header after TYPE and NAME: DataVersion, MemoryFlags,
// LanguageId, Version, Characteristics.
constexpr std::size_t kHeaderTail = 16;
// DataSize, HeaderSize, the two shortest names (ordinals) and the tail.
constexpr std::size_t kSmallestHeader = 8 + 4 + 4 + kHeaderTail;

// A 32-bit .res file opens with an empty record whose type and name are the
// ordinal 0; it tells the format apart from the 16-bit one.
bool is_leading_empty_record(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t kEmpty[kSmallestHeader] = {
        0, 0, 0, 0, 0x20, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0,
        0, 0, 0, 0, 0,    0, 0, 0, 0,    0,    0, 0, 0,    0,    0, 0,
    };
    if (bytes.size() < kSmallestHeader) return false;
    for (std::size_t i = 0; i < kSmallestHeader; ++i) {
        if (bytes[i] != kEmpty[i]) return false;
    }
    return true;
}

std::size_t padded(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

}  // namespace

std::optional<ResourceFile> ResourceFile::parse(std::span<const std::uint8_t> bytes) {
    if (!is_leading_empty_record(bytes)) return std::nullopt;
    std::vector<Resource> resources;
    std::size_t offset = kSmallestHeader;
    while (offset < bytes.size()) {
        const std::span<const std::uint8_t> rest = bytes.subspan(offset);
        ByteReader sizes(rest);
        const std::uint32_t data_size = sizes.u32();
        const std::uint32_t header_size = sizes.u32();
        if (sizes.failed() || header_size < kSmallestHeader || header_size % 4 != 0 ||
            header_size > rest.size() || data_size > rest.size() - header_size) {
            return std::nullopt;
        }

        ByteReader header(rest.first(header_size));
        header.skip(8);
        Resource resource;
        resource.type = header.name_or_ordinal();
        resource.name = header.name_or_ordinal();
        header.align(4);
        header.skip(4);  // DataVersion
        resource.memory_flags = header.u16();
        resource.language = header.u16();
        header.skip(8);  // Version, Characteristics
        if (header.failed()) return std::nullopt;
        // A name must be a number or a non-empty string.
        if (!resource.type.ordinal && resource.type.name.empty()) return std::nullopt;
        if (!resource.name.ordinal && resource.name.name.empty()) return std::nullopt;

        resource.data = rest.subspan(header_size, data_size);
        resources.push_back(std::move(resource));
        // The padding after the last record may be missing.
        offset += std::min(padded(std::size_t{header_size} + data_size), rest.size());
    }
    return ResourceFile(std::move(resources));
}

const Resource* ResourceFile::find_exact(const ResName& type, const ResName& name, std::uint16_t language) const {
    for (const Resource& resource : resources_) {
        if (resource.language == language && resource.type == type && resource.name == name) return &resource;
    }
    return nullptr;
}

const Resource* ResourceFile::find(const ResName& type, const ResName& name,
                                   std::span<const std::uint16_t> languages) const {
    for (std::uint16_t language : languages) {
        if (const Resource* resource = find_exact(type, name, language)) return resource;
    }
    for (const Resource& resource : resources_) {
        if (resource.type == type && resource.name == name) return &resource;
    }
    return nullptr;
}

std::optional<std::u16string> load_string(const ResourceFile& file, unsigned id,
                                          std::span<const std::uint16_t> languages) {
    // Strings live in blocks of sixteen: block (id / 16) + 1, entry id % 16.
    const unsigned block = (id >> 4) + 1;
    if (block > 0xFFFF) return std::nullopt;
    const Resource* resource =
        file.find(ResName::number(kTypeString), ResName::number(static_cast<std::uint16_t>(block)), languages);
    if (!resource) return std::nullopt;

    ByteReader reader(resource->data);
    for (unsigned entry = 0; entry < (id & 15); ++entry) {
        const std::uint16_t length = reader.u16();
        reader.skip(std::size_t{length} * 2);
    }
    const std::uint16_t length = reader.u16();
    const std::span<const std::uint8_t> text = reader.take(std::size_t{length} * 2);
    if (reader.failed()) return std::nullopt;
    std::u16string result;
    result.reserve(length);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        result.push_back(static_cast<char16_t>(text[i] | (text[i + 1] << 8)));
    }
    return result;
}

}  // namespace velmora::res
