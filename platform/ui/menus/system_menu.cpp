// The system menu: the platform's standard entries in the user-interface
// language, enabled and greyed by the window's state when the menu opens, and
// the menu run on screen for a window.
#include "ui/menus/menu_parts.h"
#include "ui/menus/menus.h"
#include "ui/resources/resources.h"
#include "ui/windows/window_manager.h"

namespace velmora::ui {

namespace {

constexpr std::uint16_t kPrimaryJapanese = 0x11;

struct StandardEntry {
    UINT id;  // 0: a separator
    const wchar_t* english;
    const wchar_t* japanese;
};

// The real platform's entries, each with its access key; Close carries its
// accelerator after a tab.
constexpr StandardEntry kStandardEntries[] = {
    {SC_RESTORE, L"&Restore", L"元のサイズに戻す(&R)"},
    {SC_MOVE, L"&Move", L"移動(&M)"},
    {SC_SIZE, L"&Size", L"サイズ変更(&S)"},
    {SC_MINIMIZE, L"Mi&nimize", L"最小化(&N)"},
    {SC_MAXIMIZE, L"Ma&ximize", L"最大化(&X)"},
    {0, L"", L""},
    {SC_CLOSE, L"&Close\tAlt+F4", L"閉じる(&C)\tAlt+F4"},
};

HMENU make_system_menu() {
    HMENU handle = menu::make(true);
    menu::Menu* m = menu::find(handle);
    if (!m) return nullptr;
    const bool japanese = (ui_language() & 0x3FF) == kPrimaryJapanese;
    for (const StandardEntry& entry : kStandardEntries) {
        menu::Item item;
        item.flags = entry.id ? MF_STRING : MF_SEPARATOR;
        item.id = entry.id;
        item.text = japanese ? entry.japanese : entry.english;
        m->items.push_back(std::move(item));
    }
    return handle;
}

void set_greyed(HMENU handle, UINT id, bool greyed) {
    EnableMenuItem(handle, id, MF_BYCOMMAND | (greyed ? MF_GRAYED : MF_ENABLED));
}

// As the real platform does when the menu opens: Size needs a sizing frame,
// Minimize and Maximize their boxes, and each what the state allows; Restore
// only for a maximised or minimised window, Move not while maximised. Close
// keeps whatever the program set.
void set_states_for(HMENU handle, const Window& w) {
    const bool maximized = w.show_state == ShowState::Maximized;
    const bool minimized = w.show_state == ShowState::Minimized;
    set_greyed(handle, SC_SIZE, !(w.style & WS_THICKFRAME) || maximized || minimized);
    set_greyed(handle, SC_MOVE, maximized);
    set_greyed(handle, SC_MINIMIZE, !(w.style & WS_MINIMIZEBOX) || minimized);
    set_greyed(handle, SC_MAXIMIZE, !(w.style & WS_MAXIMIZEBOX) || maximized);
    set_greyed(handle, SC_RESTORE, !(maximized || minimized));
}

}  // namespace

void track_system_menu(HWND hwnd, POINT at, MenuOpenedBy by) {
    Window* w = wm().find(hwnd);
    if (!w || w->parent || menu_tracking()) return;
    HMENU handle = GetSystemMenu(hwnd, FALSE);
    if (!handle) return;
    set_states_for(handle, *w);
    menu::Request request;
    request.menu = handle;
    request.flags = TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON;
    request.at = at;
    request.owner = hwnd;
    request.opened_by = by;
    const menu::Choice choice = menu::run(request);
    // The command arrives once the menu is off the screen; the pointer's
    // place goes with a choice made by the mouse, as on the real platform.
    if (choice.id && IsWindow(hwnd))
        PostMessageW(hwnd, WM_SYSCOMMAND, choice.id,
                     choice.by_mouse ? MAKELPARAM(static_cast<WORD>(choice.pointer.x), static_cast<WORD>(choice.pointer.y))
                                     : 0);
}

}  // namespace velmora::ui

using velmora::ui::wm;

// Every top-level window has a system menu, made on first request.
HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    auto* w = wm().find(hwnd);
    if (!w || w->parent) return nullptr;
    if (revert) {
        if (w->system_menu) velmora::ui::destroy_menu(w->system_menu);
        w->system_menu = nullptr;
        return nullptr;
    }
    if (!w->system_menu) w->system_menu = velmora::ui::make_system_menu();
    return w->system_menu;
}
