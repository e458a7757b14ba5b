// Shared helpers of the resource tests: the embedded image, parsed once, and
// a small writer for building malformed or unusual inputs by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "embedded_resources.h"
#include "ui/dialogs/dialog_template.h"
#include "ui/resources/icon_resources.h"
#include "ui/resources/icon_sizing.h"
#include "ui/resources/resource_file.h"

namespace velmora::res {

// Readable failure messages for names and UTF-16 text.
inline std::string printable(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out.push_back(static_cast<char>(c));
        } else {
            // Seven bytes are needed at most: the backslash, the u, four hex digits (a char16_t
            // never exceeds FFFF) and the terminator.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
            out += escape;
        }
    }
    return out;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ResName.
inline void PrintTo(const ResName& name, std::ostream* os) {
    // Tests whether an ordinal is present, not its value, so ordinal 0 prints as #0. The quotes
    // keep a name "3" distinct from ordinal #3.
    if (name.ordinal) {
        *os << "#" << *name.ordinal;
    } else {
        *os << "\"" << printable(name.name) << "\"";
    }
}

inline ResName text(const char16_t* s) { return ResName{std::nullopt, s}; }

constexpr std::uint16_t kRtIcon = 3;
constexpr std::uint16_t kRtDialog = 5;
constexpr std::uint16_t kRtString = 6;
constexpr std::uint16_t kRtGroupIcon = 14;
constexpr std::uint16_t kRtVersion = 16;
constexpr std::uint16_t kRtManifest = 24;

// The embedded image, parsed; fails the calling test if it does not parse.
inline const ResourceFile& embedded_resources() {
    // The static is initialised on the first call, and its records view the embedded image rather
    // than copies of it.
    static const std::optional<ResourceFile> file = ResourceFile::parse(embedded_resource_image());
    if (!file) {
        ADD_FAILURE() << "the embedded resource image does not parse";
        // Gives the caller a valid reference after a failed parse; each later call reports the
        // failure again.
        static const ResourceFile empty;
        return empty;
    }
    return *file;
}

inline std::span<const std::uint8_t> embedded_data(std::uint16_t type, std::uint16_t name) {
    const Resource* resource =
        embedded_resources().find(ResName::number(type), ResName::number(name), std::span<const std::uint16_t>{});
    if (!resource) {
        ADD_FAILURE() << "no resource of type " << type << " and name " << name;
        // ADD_FAILURE does not end the test, so the caller carries on with an empty span and must
        // check it before indexing.
        return {};
    }
    return resource->data;
}

// Little-endian bytes, written in order.
class ByteWriter {
public:
    ByteWriter& u8(std::uint8_t v) {
        bytes_.push_back(v);
        return *this;
    }
    // Low byte first: 0x1234 is written as 34 12. Wider writes are built from this one.
    ByteWriter& u16(std::uint16_t v) { return u8(static_cast<std::uint8_t>(v)).u8(static_cast<std::uint8_t>(v >> 8)); }
    ByteWriter& u32(std::uint32_t v) {
        return u16(static_cast<std::uint16_t>(v)).u16(static_cast<std::uint16_t>(v >> 16));
    }
    ByteWriter& string(const std::u16string& s) {
        for (char16_t c : s) u16(c);
        return u16(0);
    }
    // The 0xFFFF unit marks a number where a string could stand: ordinal(6) writes FF FF 06 00.
    ByteWriter& ordinal(std::uint16_t n) { return u16(0xFFFF).u16(n); }
    // Pads relative to the writer's own start: with 6 bytes written, align(4) adds two zeros, and
    // at 8 it adds none. n must not be zero.
    ByteWriter& align(std::size_t n) {
        while (bytes_.size() % n != 0) u8(0);
        return *this;
    }
    // The span must not view this writer's own bytes, since the insertion may reallocate them.
    ByteWriter& append(std::span<const std::uint8_t> more) {
        bytes_.insert(bytes_.end(), more.begin(), more.end());
        return *this;
    }
    std::size_t size() const { return bytes_.size(); }
    // Mutable so that a builder function can move the finished bytes out. Later writes may
    // invalidate spans taken from it.
    std::vector<std::uint8_t>& bytes() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// An icon group's directory of square images, each given as its side (256
// stored as 0) and bits per pixel.
inline std::vector<IconGroupEntry> entries_of(std::initializer_list<std::pair<int, int>> sizes_and_bits) {
    std::vector<IconGroupEntry> entries;
    for (const auto& [size, bits] : sizes_and_bits) {
        IconGroupEntry entry;
        // A byte holds at most 255, hence the 0 for 256; sides are expected in 1 to 256, as 257
        // would wrap to 1.
        entry.width = entry.height = static_cast<std::uint8_t>(size == 256 ? 0 : size);
        entry.planes = 1;
        entry.bit_count = static_cast<std::uint16_t>(bits);
        entries.push_back(entry);
    }
    return entries;
}

}  // namespace velmora::res
