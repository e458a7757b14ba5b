// Dialog templates: the classic DLGTEMPLATE with DLGITEMTEMPLATE items and
// the extended DLGTEMPLATEEX (signature 0xFFFF) with DLGITEMTEMPLATEEX items.
// Items start on four-byte boundaries counted from the template's start.

#include "ui/dialogs/dialog_template.h"

#include "ui/resources/resources.h"

namespace velmora::res {

namespace {

constexpr std::uint32_t kDsSetFont = 0x40;
constexpr std::uint16_t kExtendedSignature = 0xFFFF;

void read_header_arrays(ByteReader& reader, DialogTemplate& dialog) {
    dialog.menu = reader.name_or_ordinal();
    dialog.class_name = reader.name_or_ordinal();
    dialog.title = reader.string();
}

bool read_extended_item(ByteReader& reader, DialogItemTemplate& item) {
    item.help_id = reader.u32();
    item.ex_style = reader.u32();
    item.style = reader.u32();
    item.x = reader.i16();
    item.y = reader.i16();
    item.cx = reader.i16();
    item.cy = reader.i16();
    item.id = reader.i32();
    item.class_name = reader.name_or_ordinal();
    item.title = reader.name_or_ordinal();
    // The count of creation bytes, which follow it directly.
    const std::uint16_t extra = reader.u16();
    const std::span<const std::uint8_t> data = reader.take(extra);
    item.creation_data.assign(data.begin(), data.end());
    return !reader.failed();
}

bool read_classic_item(ByteReader& reader, DialogItemTemplate& item) {
    item.style = reader.u32();
    item.ex_style = reader.u32();
    item.x = reader.i16();
    item.y = reader.i16();
    item.cx = reader.i16();
    item.cy = reader.i16();
    item.id = reader.i16();
    item.class_name = reader.name_or_ordinal();
    item.title = reader.name_or_ordinal();
    // Here the size word counts itself; zero means no creation data.
    const std::uint16_t size = reader.u16();
    if (size == 1) return false;
    if (size >= 2) {
        const std::span<const std::uint8_t> data = reader.take(size - 2u);
        item.creation_data.assign(data.begin(), data.end());
    }
    return !reader.failed();
}

}  // namespace

std::optional<DialogTemplate> parse_dialog_template(std::span<const std::uint8_t> bytes) {
    ByteReader reader(bytes);
    DialogTemplate dialog;
    std::uint16_t count = 0;

    ByteReader probe(bytes);
    probe.u16();
    dialog.extended = probe.u16() == kExtendedSignature && !probe.failed();
    if (dialog.extended) {
        dialog.version = reader.u16();
        reader.skip(2);  // signature
        if (dialog.version != 1) return std::nullopt;
        dialog.help_id = reader.u32();
        dialog.ex_style = reader.u32();
        dialog.style = reader.u32();
    } else {
        dialog.style = reader.u32();
        dialog.ex_style = reader.u32();
    }
    count = reader.u16();
    dialog.x = reader.i16();
    dialog.y = reader.i16();
    dialog.cx = reader.i16();
    dialog.cy = reader.i16();
    read_header_arrays(reader, dialog);
    if (dialog.style & kDsSetFont) {
        dialog.point_size = reader.u16();
        if (dialog.extended) {
            dialog.weight = reader.u16();
            dialog.italic = reader.u8();
            dialog.charset = reader.u8();
        }
        dialog.typeface = reader.string();
    }
    if (reader.failed()) return std::nullopt;

    // Each item takes at least 24 bytes, so a count that the input cannot
    // hold is refused before anything is reserved for it.
    if (count > bytes.size() / 24) return std::nullopt;
    dialog.items.resize(count);
    for (DialogItemTemplate& item : dialog.items) {
        reader.align(4);
        const bool ok = dialog.extended ? read_extended_item(reader, item) : read_classic_item(reader, item);
        if (!ok) return std::nullopt;
    }
    return dialog;
}

}  // namespace velmora::res
