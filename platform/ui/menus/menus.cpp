// Menus: the per-window system menu and its items.
#include <memory>
#include <string>
#include <vector>

#include "ui/handle_slots.h"
#include "ui/menus/menus.h"
#include "ui/windows/window_manager.h"

namespace velmora::ui {

namespace {

struct MenuItem {
    UINT flags = 0;
    UINT_PTR id = 0;
    std::wstring text;
};

struct Menu {
    std::vector<MenuItem> items;
};

HandleSlots<Menu, HMENU>& menus() {
    static HandleSlots<Menu, HMENU> table;
    return table;
}

Menu* find(HMENU menu) { return menus().find(menu); }

HMENU make_system_menu() {
    auto menu = std::make_unique<Menu>();
    menu->items = {{MF_STRING, SC_RESTORE, L"&Restore"},   {MF_STRING, SC_MOVE, L"&Move"},
                   {MF_STRING, SC_SIZE, L"&Size"},         {MF_STRING, SC_MINIMIZE, L"Mi&nimize"},
                   {MF_STRING, SC_MAXIMIZE, L"Ma&ximize"}, {MF_SEPARATOR, 0, L""},
                   {MF_STRING, SC_CLOSE, L"&Close\tAlt+F4"}};
    return menus().add(std::move(menu));
}

}  // namespace

void destroy_menu(HMENU menu) { menus().remove(menu); }

}  // namespace velmora::ui

using velmora::ui::wm;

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

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCWSTR text) {
    auto* m = velmora::ui::find(menu);
    if (!m) return FALSE;
    velmora::ui::MenuItem item;
    item.flags = flags;
    item.id = (flags & MF_SEPARATOR) ? 0 : idNewItem;
    if (!(flags & MF_SEPARATOR) && text) item.text = text;
    m->items.push_back(std::move(item));
    return TRUE;
}

int GetMenuItemCount(HMENU menu) {
    auto* m = velmora::ui::find(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int pos) {
    auto* m = velmora::ui::find(menu);
    if (!m || pos < 0 || pos >= static_cast<int>(m->items.size())) return static_cast<UINT>(-1);
    return static_cast<UINT>(m->items[static_cast<std::size_t>(pos)].id);
}

int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int maxCount, UINT flags) {
    auto* m = velmora::ui::find(menu);
    if (!m) return 0;
    const velmora::ui::MenuItem* found = nullptr;
    if (flags & MF_BYPOSITION) {
        if (item < m->items.size()) found = &m->items[item];
    } else {
        for (const auto& i : m->items)
            if (i.id == item && !(i.flags & MF_SEPARATOR)) found = &i;
    }
    if (!found) return 0;
    if (!buffer || maxCount <= 0) return static_cast<int>(found->text.size());
    int n = std::min(static_cast<int>(found->text.size()), maxCount - 1);
    std::copy_n(found->text.c_str(), n, buffer);
    buffer[n] = 0;
    return n;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    auto* m = velmora::ui::find(menu);
    if (!m) return static_cast<UINT>(-1);
    if (flags & MF_BYPOSITION) return item < m->items.size() ? m->items[item].flags : static_cast<UINT>(-1);
    for (const auto& i : m->items)
        if (i.id == item) return i.flags;
    return static_cast<UINT>(-1);
}
