// The compiled-resource reader on arbitrary bytes: it either refuses them or
// gives records whose data lies inside the input, and string lookups on what
// it gives stay inside the records.
#include <cstddef>
#include <cstdint>
#include <span>

#include "ui/resources/resource_file.h"

namespace {
constexpr std::uint16_t kLanguages[] = {velmora::res::kLangJapanese, velmora::res::kLangNeutral};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const auto file = velmora::res::ResourceFile::parse(bytes);
    if (!file) return 0;
    for (const auto& resource : file->all()) {
        // Every record's data is a part of the input.
        if (!resource.data.empty() &&
            (resource.data.data() < data || resource.data.data() + resource.data.size() > data + size)) {
            __builtin_trap();
        }
        if (resource.type.ordinal == 6 && resource.name.ordinal) {
            const unsigned first = (*resource.name.ordinal - 1u) * 16u;
            for (unsigned id = first; id < first + 16; ++id) velmora::res::load_string(*file, id, kLanguages);
        }
    }
    return 0;
}
