// The dialog-template reader on arbitrary bytes: classic and extended
// templates, truncated, with impossible counts and unterminated strings.
#include <cstddef>
#include <cstdint>
#include <span>

#include "ui/dialogs/dialog_template.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velmora::res::parse_dialog_template(std::span<const std::uint8_t>(data, size));
    return 0;
}
