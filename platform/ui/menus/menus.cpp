// Menus: the table of menus and the calls that make, change and read them.
#include <algorithm>
#include <memory>
#include <string>

#include "ui/handle_slots.h"
#include "ui/menus/menu_parts.h"
#include "ui/menus/menus.h"
#include "ui/windows/window_manager.h"

namespace velmora::ui {

namespace {

// Menus live in one process-wide table, and the calls here look a handle up in it with find() each
// time, returning their failure value when it is unknown. make() counts a menu in and
// destroy_menu() counts it out, so the count follows the slots and can be held to the quota. Calls
// that address one entry take a position or an id, as their flags say.
struct Table {
    HandleSlots<menu::Menu, HMENU> slots;
    std::size_t count = 0;
    std::size_t quota = kDefaultMenuQuota;
};

Table& table() {
    static Table t;
    return t;
}

// Position and id share one argument; without MF_BYPOSITION it is an id. Separators are passed
// over because they carry id 0, and the first of several equal ids wins. The pointer goes stale
// once items are appended.
menu::Item* item_of(menu::Menu& m, UINT item, UINT flags) {
    if (flags & MF_BYPOSITION) return item < m.items.size() ? &m.items[item] : nullptr;
    for (auto& i : m.items)
        if (!i.separator() && i.id == item) return &i;
    return nullptr;
}

}  // namespace

namespace menu {

Menu* find(HMENU handle) { return table().slots.find(handle); }

// A new menu, or nullptr when the process holds as many as it may.
HMENU make(bool system) {
    auto& t = table();
    if (t.count >= t.quota) return nullptr;
    auto m = std::make_unique<Menu>();
    m->system = system;
    HMENU handle = t.slots.add(std::move(m));
    // A failed add must not use up quota, so the count waits for a handle.
    if (handle) ++t.count;
    return handle;
}

}  // namespace menu

// Unlike DestroyMenu, this removes a menu even while it is shown. An unknown handle leaves the
// count alone.
void destroy_menu(HMENU handle) {
    auto& t = table();
    if (t.slots.remove(handle)) --t.count;
}

// A quota below the current count destroys nothing; make() refuses until enough menus have gone.
void set_menu_quota(std::size_t quota) { table().quota = quota; }

std::size_t menu_count() { return table().count; }

}  // namespace velmora::ui

using namespace velmora::ui;

HMENU CreatePopupMenu() { return menu::make(false); }

BOOL DestroyMenu(HMENU handle) {
    menu::Menu* m = menu::find(handle);
    // A menu on screen stays until its loop ends.
    if (!m || m->shown_in) return FALSE;
    destroy_menu(handle);
    return TRUE;
}

BOOL IsMenu(HMENU handle) { return menu::find(handle) ? TRUE : FALSE; }

BOOL AppendMenuW(HMENU handle, UINT flags, UINT_PTR idNewItem, LPCWSTR text) {
    menu::Menu* m = menu::find(handle);
    if (!m) return FALSE;
    menu::Item item;
    // MF_BYPOSITION says how to address an entry and is no part of its state, so it is not stored.
    item.flags = flags & ~MF_BYPOSITION;
    item.id = (flags & MF_SEPARATOR) ? 0 : idNewItem;
    if (!(flags & MF_SEPARATOR) && text) item.text = text;
    m->items.push_back(std::move(item));
    return TRUE;
}

BOOL EnableMenuItem(HMENU handle, UINT item, UINT enable) {
    menu::Menu* m = menu::find(handle);
    if (!m) return -1;
    menu::Item* found = item_of(*m, item, enable);
    if (!found) return -1;
    const UINT previous = found->flags & (MF_GRAYED | MF_DISABLED);
    // Both bits are cleared first because MF_ENABLED is zero and could not clear them itself. The
    // old bits are returned, so 0 means the entry was enabled and -1 that it was not found.
    found->flags = (found->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    if (m->shown_in) InvalidateRect(m->shown_in, nullptr, TRUE);
    return static_cast<BOOL>(previous);
}

int GetMenuItemCount(HMENU handle) {
    menu::Menu* m = menu::find(handle);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU handle, int pos) {
    menu::Menu* m = menu::find(handle);
    if (!m || pos < 0 || pos >= static_cast<int>(m->items.size())) return static_cast<UINT>(-1);
    return static_cast<UINT>(m->items[static_cast<std::size_t>(pos)].id);
}

int GetMenuStringW(HMENU handle, UINT item, LPWSTR buffer, int maxCount, UINT flags) {
    menu::Menu* m = menu::find(handle);
    if (!m) return 0;
    const menu::Item* found = item_of(*m, item, flags);
    if (!found) return 0;
    if (!buffer || maxCount <= 0) return static_cast<int>(found->text.size());
    // One place is kept for the terminator: "Open" with maxCount 3 copies "Op" and returns 2.
    int n = std::min(static_cast<int>(found->text.size()), maxCount - 1);
    std::copy_n(found->text.c_str(), n, buffer);
    buffer[n] = 0;
    return n;
}

UINT GetMenuState(HMENU handle, UINT item, UINT flags) {
    menu::Menu* m = menu::find(handle);
    if (!m) return static_cast<UINT>(-1);
    if (flags & MF_BYPOSITION) return item < m->items.size() ? m->items[item].flags : static_cast<UINT>(-1);
    for (const auto& i : m->items)
        if (i.id == item) return i.flags;
    return static_cast<UINT>(-1);
}
