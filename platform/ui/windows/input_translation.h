// Turning display input into window messages.
#pragma once

#include <windows.h>

#include <optional>

#include "display/display.h"
#include "ui/windows/message_queue.h"

namespace velmora::ui {

void translate_display_event(const display::Event& event);
// The character a key makes on a plain layout, with the Shift state as held
// now, or 0: what TranslateMessage falls back on when the display typed nothing.
wchar_t character_for_key(UINT vk);
// What pointer input becomes as it is retrieved: the message for the window
// under it (or with the capture), after that window's top-level one was
// activated by a press; nothing where no window takes it.
std::optional<MSG> resolve_pointer_input(const display::Event& event);
// Whether input for `hwnd` is refused (its top-level window is disabled or gone).
bool keyboard_blocked(HWND hwnd);
// Keys held, as of a key's message being retrieved.
void record_key_state(const KeyInput& key);
// The window under a screen point that takes mouse input there.
HWND window_at(POINT screen);

}  // namespace velmora::ui
