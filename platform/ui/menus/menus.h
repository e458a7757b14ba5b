// What the menus room offers the other rooms: menus are kept in a table of
// their own (a window's system menu goes when the window goes), the menu
// window's class, and the system menu opened and run on screen.
#pragma once

#include <windows.h>

#include <cstddef>

namespace velmora::ui {

void destroy_menu(HMENU menu);

// Registers the menu window class ("#32768") with the window manager.
void register_menu_class();

// How a menu was opened: from the keyboard its first entry is highlighted.
enum class MenuOpenedBy { Keyboard, Mouse };

// Opens the system menu of top-level window `hwnd` at screen point `at`,
// with its standard entries enabled and greyed by the window's state, and
// runs it; a chosen entry reaches the window as a posted WM_SYSCOMMAND
// after the menu has closed.
void track_system_menu(HWND hwnd, POINT at, MenuOpenedBy by);

// Whether a menu is being run now (one at a time, as on the real platform).
bool menu_tracking();

// How many menus the process may hold at once, as the real platform limits
// its user objects; a test lowers it to see a system menu that cannot be had.
constexpr std::size_t kDefaultMenuQuota = 10000;
void set_menu_quota(std::size_t quota);
// How many menus the process holds now.
std::size_t menu_count();

}  // namespace velmora::ui
