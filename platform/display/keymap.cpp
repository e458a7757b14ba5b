// Key symbols to the platform's virtual-key codes, for every display that
// reads its keyboard through xkbcommon.
#include "display/keymap.h"

#include <xkbcommon/xkbcommon-keysyms.h>

namespace velmora::display {

namespace {

// One row of the lookup table. Rows are matched on the symbol alone and the first match wins, so a
// symbol belongs in one row only, while several symbols may share a code: Return and KP_Enter both
// give 0x0D.
struct KeyPair {
    std::uint32_t keysym;
    unsigned virtual_key;
};

// The platform's documented codes; punctuation keys by their place on a US layout.
constexpr KeyPair kKeys[] = {
    {XKB_KEY_BackSpace, 0x08}, {XKB_KEY_Tab, 0x09}, {XKB_KEY_ISO_Left_Tab, 0x09}, {XKB_KEY_Return, 0x0D},
    {XKB_KEY_KP_Enter, 0x0D}, {XKB_KEY_Shift_L, 0x10}, {XKB_KEY_Shift_R, 0x10}, {XKB_KEY_Control_L, 0x11},
    {XKB_KEY_Control_R, 0x11}, {XKB_KEY_Alt_L, 0x12}, {XKB_KEY_Alt_R, 0x12}, {XKB_KEY_Meta_L, 0x12},
    {XKB_KEY_ISO_Level3_Shift, 0x12}, {XKB_KEY_Pause, 0x13}, {XKB_KEY_Caps_Lock, 0x14}, {XKB_KEY_Escape, 0x1B},
    {XKB_KEY_space, 0x20}, {XKB_KEY_Prior, 0x21}, {XKB_KEY_Next, 0x22}, {XKB_KEY_End, 0x23}, {XKB_KEY_Home, 0x24},
    {XKB_KEY_Left, 0x25}, {XKB_KEY_Up, 0x26}, {XKB_KEY_Right, 0x27}, {XKB_KEY_Down, 0x28}, {XKB_KEY_Print, 0x2C},
    {XKB_KEY_Insert, 0x2D}, {XKB_KEY_Delete, 0x2E}, {XKB_KEY_Super_L, 0x5B}, {XKB_KEY_Super_R, 0x5C},
    {XKB_KEY_Menu, 0x5D}, {XKB_KEY_KP_Insert, 0x60}, {XKB_KEY_KP_0, 0x60}, {XKB_KEY_KP_Multiply, 0x6A},
    {XKB_KEY_KP_Add, 0x6B}, {XKB_KEY_KP_Subtract, 0x6D}, {XKB_KEY_KP_Decimal, 0x6E}, {XKB_KEY_KP_Delete, 0x6E},
    {XKB_KEY_KP_Divide, 0x6F}, {XKB_KEY_Num_Lock, 0x90}, {XKB_KEY_Scroll_Lock, 0x91}, {XKB_KEY_semicolon, 0xBA},
    {XKB_KEY_equal, 0xBB}, {XKB_KEY_comma, 0xBC}, {XKB_KEY_minus, 0xBD}, {XKB_KEY_period, 0xBE},
    {XKB_KEY_slash, 0xBF}, {XKB_KEY_grave, 0xC0}, {XKB_KEY_bracketleft, 0xDB}, {XKB_KEY_backslash, 0xDC},
    {XKB_KEY_bracketright, 0xDD}, {XKB_KEY_apostrophe, 0xDE},
};

// The keypad's digits with Num Lock off, in the order of VK_NUMPAD1 to 9.
constexpr std::uint32_t kKeypadMoves[] = {XKB_KEY_KP_End,  XKB_KEY_KP_Down, XKB_KEY_KP_Next,
                                          XKB_KEY_KP_Left, XKB_KEY_KP_Begin, XKB_KEY_KP_Right,
                                          XKB_KEY_KP_Home, XKB_KEY_KP_Up,   XKB_KEY_KP_Prior};

}  // namespace

// Runs of consecutive symbols are handled by offset first, then the two tables are searched in
// turn. Both cases of a letter give the same code, but shifted punctuation has no row: a semicolon
// returns 0xBA, a colon 0.
unsigned virtual_key_from_keysym(std::uint32_t keysym) {
    if (keysym >= XKB_KEY_a && keysym <= XKB_KEY_z) return 'A' + (keysym - XKB_KEY_a);
    if (keysym >= XKB_KEY_A && keysym <= XKB_KEY_Z) return 'A' + (keysym - XKB_KEY_A);
    if (keysym >= XKB_KEY_0 && keysym <= XKB_KEY_9) return '0' + (keysym - XKB_KEY_0);
    // Symbols and codes both run without a gap from F1 to F24, so F13 gives 0x70 + 12 = 0x7C.
    if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F24) return 0x70 + (keysym - XKB_KEY_F1);
    // Starts at 1; the keypad's 0 is a row of kKeys.
    if (keysym >= XKB_KEY_KP_1 && keysym <= XKB_KEY_KP_9) return 0x61 + (keysym - XKB_KEY_KP_1);
    // The index is the digit less one, so the table's order matters: KP_Begin at index 4 gives
    // 0x65, the same code as KP_5. The bound must match the table's length.
    for (unsigned i = 0; i < 9; ++i)
        if (keysym == kKeypadMoves[i]) return 0x61 + i;
    for (const KeyPair& pair : kKeys)
        if (pair.keysym == keysym) return pair.virtual_key;
    return 0;
}

}  // namespace velmora::display
