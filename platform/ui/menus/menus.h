// What the menus room offers the other rooms: menus are kept in a table of
// their own, and a window's system menu goes when the window goes.
#pragma once

#include <windows.h>

namespace velmora::ui {

void destroy_menu(HMENU menu);

}  // namespace velmora::ui
