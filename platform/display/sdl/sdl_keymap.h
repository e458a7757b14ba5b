// SDL key codes to the platform's virtual-key codes.
#pragma once

#include <cstdint>

#include "display/display.h"

namespace velmora::display::sdl {

// The virtual-key code for an SDL key code (layout-mapped: the key that
// types 'a' gives 'A'), or 0 for a key the platform has no code for.
// Left and right modifier keys both give the generic code (VK_SHIFT ...).
unsigned virtual_key_from_sdl(std::int32_t sdl_keycode);

// Shift, Ctrl and Alt out of an SDL modifier mask (either side counts).
Modifiers modifiers_from_sdl(std::uint16_t sdl_keymod);

}  // namespace velmora::display::sdl
