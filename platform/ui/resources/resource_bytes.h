// Bounded little-endian reading of resource data. Every read past the end
// marks the reader failed and yields zero, so a parser can read a whole
// record and look at failed() once, without ever touching memory outside
// its span.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "ui/resources/resource_file.h"

namespace velmora::res {

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool failed() const { return failed_; }
    std::size_t position() const { return pos_; }
    std::size_t remaining() const { return failed_ ? 0 : bytes_.size() - pos_; }

    std::uint8_t u8() {
        if (!ensure(1)) return 0;
        return bytes_[pos_++];
    }
    std::uint16_t u16() {
        if (!ensure(2)) return 0;
        const auto v = static_cast<std::uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    std::uint32_t u32() {
        const std::uint32_t low = u16();
        const std::uint32_t high = u16();
        return low | (high << 16);
    }
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }

    void skip(std::size_t count) {
        if (ensure(count)) pos_ += count;
    }
    // Moves to the next multiple of `alignment` counted from the span's start.
    void align(std::size_t alignment) {
        const std::size_t rest = pos_ % alignment;
        if (rest != 0) skip(alignment - rest);
    }
    std::span<const std::uint8_t> take(std::size_t count) {
        if (!ensure(count)) return {};
        const auto part = bytes_.subspan(pos_, count);
        pos_ += count;
        return part;
    }

    // A zero-terminated UTF-16 string.
    std::u16string string() {
        std::u16string text;
        while (!failed_) {
            const char16_t c = u16();
            if (failed_ || c == 0) break;
            text.push_back(c);
        }
        return text;
    }

    // A number (0xFFFF, then the ordinal) or a zero-terminated string. A lone
    // 0x0000 gives an empty name: "none" for a menu or class, "" for a text.
    ResName name_or_ordinal() {
        if (!ensure(2)) return {};
        if (bytes_[pos_] == 0xFF && bytes_[pos_ + 1] == 0xFF) {
            pos_ += 2;
            return ResName::number(u16());
        }
        return ResName{std::nullopt, string()};
    }

private:
    bool ensure(std::size_t count) {
        if (failed_ || count > bytes_.size() - pos_) {
            failed_ = true;
            return false;
        }
        return true;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

}  // namespace velmora::res
