// The program's compiled resources (.res format), found by type, name and language.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmora::res {

// A resource type or name: a number, or a string.
struct ResName {
    std::optional<std::uint16_t> ordinal;
    std::u16string name;  // upper-case as the compiler writes it; used when ordinal is empty

    static ResName number(std::uint16_t n) { return ResName{n, {}}; }
    bool operator==(const ResName&) const = default;
};

struct Resource {
    ResName type;
    ResName name;
    std::uint16_t language = 0;
    std::uint16_t memory_flags = 0;
    std::span<const std::uint8_t> data;
};

constexpr std::uint16_t kLangNeutral = 0x0400;      // LANG_NEUTRAL, SUBLANG_DEFAULT
constexpr std::uint16_t kLangNeutralZero = 0x0000;  // LANG_NEUTRAL, SUBLANG_NEUTRAL
constexpr std::uint16_t kLangJapanese = 0x0411;
constexpr std::uint16_t kLangEnglishUS = 0x0409;

class ResourceFile {
public:
    ResourceFile() = default;
    explicit ResourceFile(std::vector<Resource> resources) : resources_(std::move(resources)) {}

    // Parses a .res image; nothing on malformed input. The spans point into `bytes`.
    static std::optional<ResourceFile> parse(std::span<const std::uint8_t> bytes);

    const std::vector<Resource>& all() const { return resources_; }
    std::vector<Resource>& all() { return resources_; }

    const Resource* find_exact(const ResName& type, const ResName& name, std::uint16_t language) const;
    // Tries each language of `languages` in turn, then any language present.
    const Resource* find(const ResName& type, const ResName& name, std::span<const std::uint16_t> languages) const;

private:
    std::vector<Resource> resources_;
};

// String `id` of the string table: nothing when its block or entry is missing.
// An entry that exists with length 0 comes back empty.
std::optional<std::u16string> load_string(const ResourceFile& file, unsigned id,
                                          std::span<const std::uint16_t> languages);

}  // namespace velmora::res
