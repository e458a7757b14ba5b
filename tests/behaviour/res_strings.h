// Replaces one of the program's string table blocks (by default the captions'
// block, strings 192 to 207) with one a test makes, in every language, until
// the run's end puts the embedded resources back.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "embedded_resources.h"
#include "ui/resources/resources.h"
#include "ui/ui.h"

namespace velmora::testing {

// A test-made string block: entry `id & 15` of block `(id >> 4) + 1`, UTF-16 with lengths.
inline std::vector<std::uint8_t> string_block(const std::map<unsigned, std::u16string>& entries) {
    std::vector<std::uint8_t> bytes;
    for (unsigned i = 0; i < 16; ++i) {
        std::u16string text;
        for (const auto& [id, t] : entries)
            if ((id & 15) == i) text = t;
        bytes.push_back(static_cast<std::uint8_t>(text.size() & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(text.size() >> 8));
        for (char16_t c : text) {
            bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(c >> 8));
        }
    }
    return bytes;
}

// Replaces string block `number` (strings (number - 1) * 16 to that + 15) in every language.
inline void replace_string_block(std::uint16_t number, const std::map<unsigned, std::u16string>& entries) {
    static std::map<std::uint16_t, std::vector<std::uint8_t>> blocks;
    blocks[number] = string_block(entries);
    auto file = *res::ResourceFile::parse(res::embedded_resource_image());
    for (auto& r : file.all())
        if (r.type == res::ResName::number(6) && r.name == res::ResName::number(number)) r.data = blocks[number];
    ui::set_module_resources(std::move(file));
}

inline void replace_string_block(const std::map<unsigned, std::u16string>& entries) {
    replace_string_block(13, entries);
}

}  // namespace velmora::testing
