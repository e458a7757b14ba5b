/*
 * Turns SDL key codes into virtual-key codes, and SDL's modifier bits into shift, ctrl and alt
 * flags. A key code is first tried against ranges that are consecutive on both sides, where the
 * result is a base plus an offset; what is left goes through a switch with a case for each key.
 * Both functions work from their argument alone and keep no state, so they can be called in any
 * order.
 */
#include "display/sdl/sdl_keymap.h"

#include <SDL_keyboard.h>
#include <SDL_keycode.h>

#include <windows.h>

namespace velmora::display::sdl {

namespace {

// Codes the platform's header does not spell out yet; the values are the
// platform's documented ones.
constexpr unsigned kVkPause = 0x13;
constexpr unsigned kVkCapital = 0x14;
constexpr unsigned kVkPrior = 0x21;
constexpr unsigned kVkNext = 0x22;
constexpr unsigned kVkEnd = 0x23;
constexpr unsigned kVkHome = 0x24;
constexpr unsigned kVkSnapshot = 0x2C;
constexpr unsigned kVkInsert = 0x2D;
constexpr unsigned kVkDelete = 0x2E;
constexpr unsigned kVkLWin = 0x5B;
constexpr unsigned kVkRWin = 0x5C;
constexpr unsigned kVkApps = 0x5D;
// Also the base for the other keypad digits, which are computed as this plus the digit: 9 becomes
// 0x69.
constexpr unsigned kVkNumpad0 = 0x60;
constexpr unsigned kVkMultiply = 0x6A;
constexpr unsigned kVkAdd = 0x6B;
constexpr unsigned kVkSubtract = 0x6D;
constexpr unsigned kVkDecimal = 0x6E;
constexpr unsigned kVkDivide = 0x6F;
// Equals VK_F1 + 12, so F13 carries straight on from F12's 0x7B.
constexpr unsigned kVkF13 = 0x7C;
constexpr unsigned kVkNumLock = 0x90;
constexpr unsigned kVkScroll = 0x91;
// Punctuation keys by their place on a US layout.
constexpr unsigned kVkOem1 = 0xBA;       // ;:
constexpr unsigned kVkOemPlus = 0xBB;    // =+
constexpr unsigned kVkOemComma = 0xBC;   // ,<
constexpr unsigned kVkOemMinus = 0xBD;   // -_
constexpr unsigned kVkOemPeriod = 0xBE;  // .>
constexpr unsigned kVkOem2 = 0xBF;       // /?
constexpr unsigned kVkOem3 = 0xC0;       // `~
// The codes jump from 0xC0 to 0xDB here, so punctuation can't be computed by one offset and takes
// a case per key.
constexpr unsigned kVkOem4 = 0xDB;       // [{
constexpr unsigned kVkOem5 = 0xDC;       // \|
constexpr unsigned kVkOem6 = 0xDD;       // ]}
constexpr unsigned kVkOem7 = 0xDE;       // '"

}  // namespace

unsigned virtual_key_from_sdl(std::int32_t sdl_keycode) {
    const SDL_Keycode key = sdl_keycode;
    if (key >= SDLK_a && key <= SDLK_z) {
        return 'A' + static_cast<unsigned>(key - SDLK_a);
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return '0' + static_cast<unsigned>(key - SDLK_0);
    }
    // SDL numbers F1..F12 and F13..F24 in two runs; the platform in one.
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return VK_F1 + static_cast<unsigned>(key - SDLK_F1);
    }
    if (key >= SDLK_F13 && key <= SDLK_F24) {
        // F15 gives 0x7C + 2 = 0x7E. An offset taken from SDLK_F1 would come out too large,
        // because other key codes lie between SDL's two runs.
        return kVkF13 + static_cast<unsigned>(key - SDLK_F13);
    }
    // SDL places the keypad's 0 after its 9, so 0 is left to the switch.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
        return kVkNumpad0 + 1 + static_cast<unsigned>(key - SDLK_KP_1);
    }
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_RETURN2: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    // Left and right shift, ctrl and alt each collapse into one code, so the side is lost; the two
    // GUI keys keep theirs.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_LGUI: return kVkLWin;
    case SDLK_RGUI: return kVkRWin;
    case SDLK_APPLICATION: return kVkApps;
    case SDLK_PAUSE: return kVkPause;
    case SDLK_CAPSLOCK: return kVkCapital;
    case SDLK_PAGEUP: return kVkPrior;
    case SDLK_PAGEDOWN: return kVkNext;
    case SDLK_END: return kVkEnd;
    case SDLK_HOME: return kVkHome;
    case SDLK_PRINTSCREEN: return kVkSnapshot;
    case SDLK_INSERT: return kVkInsert;
    case SDLK_DELETE: return kVkDelete;
    case SDLK_NUMLOCKCLEAR: return kVkNumLock;
    case SDLK_SCROLLLOCK: return kVkScroll;
    case SDLK_KP_0: return kVkNumpad0;
    case SDLK_KP_MULTIPLY: return kVkMultiply;
    case SDLK_KP_PLUS: return kVkAdd;
    case SDLK_KP_MINUS: return kVkSubtract;
    case SDLK_KP_PERIOD: return kVkDecimal;
    case SDLK_KP_DIVIDE: return kVkDivide;
    case SDLK_SEMICOLON: return kVkOem1;
    case SDLK_EQUALS: return kVkOemPlus;
    case SDLK_COMMA: return kVkOemComma;
    case SDLK_MINUS: return kVkOemMinus;
    case SDLK_PERIOD: return kVkOemPeriod;
    case SDLK_SLASH: return kVkOem2;
    case SDLK_BACKQUOTE: return kVkOem3;
    case SDLK_LEFTBRACKET: return kVkOem4;
    case SDLK_BACKSLASH: return kVkOem5;
    case SDLK_RIGHTBRACKET: return kVkOem6;
    case SDLK_QUOTE: return kVkOem7;
    // translate() drops a key event whose code is 0.
    default: return 0;
    }
}

Modifiers modifiers_from_sdl(std::uint16_t sdl_keymod) {
    Modifiers modifiers;
    // Each mask holds a left and a right bit, so either side sets the flag. Lock bits such as Caps
    // Lock are ignored.
    modifiers.shift = (sdl_keymod & KMOD_SHIFT) != 0;
    modifiers.ctrl = (sdl_keymod & KMOD_CTRL) != 0;
    modifiers.alt = (sdl_keymod & KMOD_ALT) != 0;
    return modifiers;
}

}  // namespace velmora::display::sdl
