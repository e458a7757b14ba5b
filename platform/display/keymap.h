// The platform's virtual-key codes for xkbcommon's key symbols, shared by
// the displays that read their keyboard through xkbcommon.
#pragma once

#include <cstdint>

namespace velmora::display {

// The platform's virtual key for an unshifted key symbol, 0 if it has none.
unsigned virtual_key_from_keysym(std::uint32_t keysym);

}  // namespace velmora::display
