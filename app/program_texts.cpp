// The program's answers to --help and --version, printed by the entry point
// before any display is opened.
#include "framework/command_line.h"
#include "version.h"

namespace velmora::framework {

// The view points at one string literal, which the compiler joins from the adjacent pieces, so it
// stays valid for the whole run and nobody frees it. Each printed line needs its own \n, since the
// breaks between the pieces add nothing. The text ends with a newline, so a caller prints it as it
// stands. Nothing here is derived from the option parser or the key handling: a change there has
// to be repeated by hand.
std::string_view program_usage_text() {
    return "Usage: velmora [-h | --help] [-V | --version] [-v | --verbose]\n"
           "Fill the screen with a pixel-exact monitor test pattern: one-pixel columns,\n"
           "white and black, inside three one-pixel frames on the window's outermost\n"
           "pixels, so that scaling, cropping or smearing shows at a glance.\n"
           "\n"
           "  -h, --help       print this text and exit\n"
           "  -V, --version    print the version and exit\n"
           "  -v, --verbose    tell on stderr what the program finds: the display and\n"
           "                   why, each monitor and its scale, the pixel format, how\n"
           "                   frames reach the screen, the window manager, fallbacks\n"
           "Any other argument is ignored.\n"
           "\n"
           "Keys: Esc or Alt+F4 ends the program. Tab and Shift+Tab move between the\n"
           "buttons; Enter, or Space when released, presses the focused one. A\n"
           "double-click on the pattern switches between the maximised window and a\n"
           "400 x 240 one (larger where the desktop scales); a drag moves the small window. Alt+Space, Shift+F10, the Menu\n"
           "key or a right-click opens the system menu, with Move and About.\n"
           "\n"
           "The display: the Wayland compositor that WAYLAND_DISPLAY names, when it is set\n"
           "and connects; else the X server that DISPLAY names. Without either the\n"
           "program says why on stderr and exits with 1.\n"
           "\n"
           "The manual: man velmora\n";
}

// VELMORA_VERSION_TEXT has to expand to a string literal, because it is joined with its neighbours
// at compile time.
std::string_view program_version_text() { return "velmora " VELMORA_VERSION_TEXT "\n"; }

}  // namespace velmora::framework
