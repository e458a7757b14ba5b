// Writes dialog templates in memory, in the extended layout the resource
// compiler produces, so that the dialog manager builds the platform's own
// dialogs as it builds any other.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::ui {

class TemplateWriter {
public:
    void word(std::uint16_t v) {
        bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void dword(std::uint32_t v) {
        word(static_cast<std::uint16_t>(v & 0xFFFF));
        word(static_cast<std::uint16_t>(v >> 16));
    }
    void text(const std::wstring& s) {
        for (wchar_t c : s) word(static_cast<std::uint16_t>(c));
        word(0);
    }
    void align() {
        while (bytes.size() % 4) bytes.push_back(0);
    }
    void item(DWORD style, int x, int y, int cx, int cy, int id, std::uint16_t cls, const std::wstring& title) {
        align();
        dword(0);
        dword(0);
        dword(style);
        word(static_cast<std::uint16_t>(x));
        word(static_cast<std::uint16_t>(y));
        word(static_cast<std::uint16_t>(cx));
        word(static_cast<std::uint16_t>(cy));
        dword(static_cast<std::uint32_t>(id));
        word(0xFFFF);
        word(cls);
        text(title);
        word(0);
    }
    std::vector<std::uint8_t> bytes;
};

}  // namespace velmora::ui
