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
    // The header of a template with a font (DS_SETFONT is added), no menu and the default class.
    void header(DWORD style, int item_count, int cx, int cy, const std::wstring& title, int point_size,
                const std::wstring& face) {
        word(1);
        word(0xFFFF);
        dword(0);
        dword(0);
        dword(style | DS_SETFONT);
        word(static_cast<std::uint16_t>(item_count));
        word(0);
        word(0);
        word(static_cast<std::uint16_t>(cx));
        word(static_cast<std::uint16_t>(cy));
        word(0);
        word(0);
        text(title);
        word(static_cast<std::uint16_t>(point_size));
        word(0);
        word(0x0100);  // not italic; character set 1
        text(face);
    }
    // A control of a predefined class, named by its ordinal.
    void item(DWORD style, int x, int y, int cx, int cy, int id, std::uint16_t cls, const std::wstring& title) {
        item_start(style, x, y, cx, cy, id);
        word(0xFFFF);
        word(cls);
        item_end(title);
    }
    // A control of a registered class, named by its class name.
    void item(DWORD style, int x, int y, int cx, int cy, int id, const std::wstring& cls, const std::wstring& title) {
        item_start(style, x, y, cx, cy, id);
        text(cls);
        item_end(title);
    }
    std::vector<std::uint8_t> bytes;

private:
    void item_start(DWORD style, int x, int y, int cx, int cy, int id) {
        align();
        dword(0);
        dword(0);
        dword(style);
        word(static_cast<std::uint16_t>(x));
        word(static_cast<std::uint16_t>(y));
        word(static_cast<std::uint16_t>(cx));
        word(static_cast<std::uint16_t>(cy));
        dword(static_cast<std::uint32_t>(id));
    }
    void item_end(const std::wstring& title) {
        text(title);
        word(0);
    }
};

}  // namespace velmora::ui
