// Dialog templates (DLGTEMPLATE and DLGTEMPLATEEX) parsed into plain records.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ui/resources/resources.h"

namespace velmora::res {

struct DialogItemTemplate {
    std::uint32_t help_id = 0;
    std::uint32_t ex_style = 0;
    std::uint32_t style = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::int32_t id = 0;        // extended templates keep 32 bits; classic ones 16 (sign-extended)
    ResName class_name;         // 0x0080 button, 0x0082 static, ... or a class name
    ResName title;              // text, or a resource number (an icon static's icon)
    std::vector<std::uint8_t> creation_data;
};

struct DialogTemplate {
    bool extended = false;
    std::uint16_t version = 0;  // 1 for extended templates
    std::uint32_t help_id = 0;
    std::uint32_t ex_style = 0;
    std::uint32_t style = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    ResName menu;               // empty name and no ordinal: no menu
    ResName class_name;         // empty name and no ordinal: the default dialog class
    std::u16string title;
    // Present when the style has DS_SETFONT.
    std::uint16_t point_size = 0;
    std::uint16_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t charset = 0;
    std::u16string typeface;
    std::vector<DialogItemTemplate> items;
};

// Nothing on malformed or truncated input; never reads outside `bytes`.
std::optional<DialogTemplate> parse_dialog_template(std::span<const std::uint8_t> bytes);

}  // namespace velmora::res
