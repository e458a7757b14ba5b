// Turning display input into window messages.
#pragma once

#include <windows.h>

#include "display/display.h"

namespace velmora::ui {

void translate_display_event(const display::Event& event);
// The character that TranslateMessage makes of a key, or 0.
wchar_t character_for_key(UINT vk);
// The window under a screen point that takes mouse input there.
HWND window_at(POINT screen);

}  // namespace velmora::ui
