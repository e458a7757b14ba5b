// What the menus room's files share: the menu records, and the menu window's
// view of the menu it shows (layout, highlight).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ui/menus/menus.h"

namespace velmora::ui::menu {

struct Item {
    UINT flags = 0;
    UINT_PTR id = 0;
    std::wstring text;  // the label, then a tab and the accelerator text, if any

    bool separator() const { return (flags & MF_SEPARATOR) != 0; }
    bool greyed() const { return (flags & (MF_GRAYED | MF_DISABLED)) != 0; }
    // What can be chosen: neither a separator nor greyed.
    bool choosable() const { return !separator() && !greyed(); }
    std::wstring label() const { return text.substr(0, text.find(L'\t')); }
    std::wstring accelerator() const {
        const auto tab = text.find(L'\t');
        return tab == std::wstring::npos ? std::wstring() : text.substr(tab + 1);
    }
};

struct Menu {
    std::vector<Item> items;
    bool system = false;   // a window's system menu
    HWND shown_in = nullptr;  // the menu window while the menu is being run
};

Menu* find(HMENU menu);
// A new menu, or nullptr when the process holds as many as it may.
HMENU make(bool system);

// The menu window's class, as the real platform names it.
inline constexpr wchar_t kWindowClass[] = L"#32768";

// What a menu window shows: the menu, the place of each item in its client
// area, and the highlighted item (-1 for none), at the scale of the monitor
// it opens on.
struct View {
    HMENU menu = nullptr;
    double scale = 1.0;
    std::vector<RECT> items;
    SIZE size{};
    int selected = -1;
};

// Lays the menu out in the font it is drawn with; fills view.items and view.size.
void lay_out(View& view, HDC dc);
// The items reach across the window as it was made, which the platform may
// have made wider than view.size (a display that shows only some sizes one
// to one): a highlighted item still meets the frame.
void fit_items_to_window(View& view, HWND window);
// The item under a client point, or -1 (outside, or on the frame).
int item_at(const View& view, POINT client);
// Moves the highlight, repainting the two items it leaves and reaches.
void select(HWND window, View& view, int index);
// The view a menu window shows, or nullptr for any other window.
View* view_of(HWND window);

// Running a menu on screen (menu_loop.cpp).
struct Request {
    HMENU menu = nullptr;
    UINT flags = 0;            // TPM_*
    POINT at{};                // screen
    HWND owner = nullptr;      // gets the notifications and the command
    const TPMPARAMS* params = nullptr;
    MenuOpenedBy opened_by = MenuOpenedBy::Mouse;
};
struct Choice {
    bool shown = false;        // the menu was put on screen and run
    UINT_PTR id = 0;           // the chosen item's command, 0 for none
    bool by_mouse = false;
    POINT pointer{};           // screen, where the pointer chose it
};
// Shows the menu, runs it until an item is chosen or it is dismissed, and
// takes it off the screen again before returning.
Choice run(const Request& request);

}  // namespace velmora::ui::menu
