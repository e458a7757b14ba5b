// The window table, window classes, and creating and destroying windows.
#include "ui/windows/window_manager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "gdi/text_encoding.h"
#include "gdi/dc_target.h"
#include "ui/menus/menus.h"
#include "ui/windows/input_state.h"
#include "ui/windows/message_queue.h"
#include "ui/windows/non_client.h"
#include "ui/windows/timer_table.h"

namespace velmora::ui {

namespace {
// The one manager that the calls below work on. It is null before create_window_manager and again
// after destroy_window_manager; wm_running, emit and IsWindow allow for that, while the rest go
// through wm().
WindowManager* g_wm = nullptr;
// Registered classes are numbered from here, as the platform's atoms are.
constexpr std::size_t kFirstClassAtom = 0xC000;
// A title that starts with this is a resource ordinal, not text.
constexpr wchar_t kOrdinalMarker = 0xFFFF;
}  // namespace

WindowManager::WindowManager(display::Display& display)
    : display_(display),
      input_(std::make_unique<InputState>()),
      queue_(std::make_unique<MessageQueue>()),
      timers_(std::make_unique<TimerTable>()) {}
WindowManager::~WindowManager() = default;

// Ends the process instead of returning null, so callers use the reference unchecked. Code that
// may run while no manager exists has to ask wm_running() first.
WindowManager& wm() {
    if (!g_wm) {
        std::fputs("velmora: the window manager is not running\n", stderr);
        std::abort();
    }
    return *g_wm;
}

bool wm_running() { return g_wm != nullptr; }

// Any earlier manager is deleted before the new one is built, so two never exist side by side.
void create_window_manager(display::Display& display) {
    destroy_window_manager();
    g_wm = new WindowManager(display);
}

void destroy_window_manager() {
    delete g_wm;
    g_wm = nullptr;
}

void emit(const TraceEvent& event) {
    if (g_wm && g_wm->trace) g_wm->trace(event);
}

Window* WindowManager::find(HWND hwnd) { return windows_.find(hwnd); }

// The raw pointer is taken before the move empties `window`, because the handle can be written
// into the window only once the table has given one out. A refused window gets no place in
// creation_order_.
HWND WindowManager::add(std::unique_ptr<Window> window) {
    Window* entered = window.get();
    HWND hwnd = windows_.add(std::move(window));
    if (!hwnd) return nullptr;
    entered->handle = hwnd;
    creation_order_.push_back(hwnd);
    return hwnd;
}

void WindowManager::remove(HWND hwnd) {
    if (!windows_.remove(hwnd)) return;
    std::erase(creation_order_, hwnd);
}

// Returns a copy of the handles, oldest first, so a caller may destroy windows while it loops; it
// must look each handle up again, since an earlier turn may have removed it. Owned windows are
// included, as they have an owner but no parent.
std::vector<HWND> WindowManager::top_level_windows() const {
    std::vector<HWND> result;
    for (HWND hwnd : creation_order_)
        if (const Window* w = windows_.find(hwnd); w && !w->parent) result.push_back(hwnd);
    return result;
}

// Folds A to Z and nothing else, independent of locale: "BUTTON" matches "button", but letters
// outside that range must match exactly.
static std::wstring lower(std::wstring s) {
    for (auto& c : s)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return s;
}

// The class found stays at its address when more are registered, because classes_ holds pointers
// and not the objects; windows keep this pointer as their window_class.
const WindowClass* WindowManager::find_class(const std::wstring& name) const {
    std::wstring key = lower(name);
    for (const auto& c : classes_)
        if (lower(c->name) == key) return c.get();
    return nullptr;
}

// Refuses a class with no name, no procedure or a name already taken in any ASCII case, with 0 as
// the failure value. The size is read after the push, so the first class gets 0xC001.
ATOM WindowManager::register_class(const WindowClass& cls) {
    if (cls.name.empty() || !cls.proc || find_class(cls.name)) return 0;
    classes_.push_back(std::make_unique<WindowClass>(cls));
    return static_cast<ATOM>(kFirstClassAtom + classes_.size());
}

// Never null: if a parent handle no longer resolves, the last window reached is the answer.
Window* WindowManager::top_level_of(Window& w) {
    Window* t = &w;
    while (t->parent) {
        Window* p = find(t->parent);
        if (!p) break;
        t = p;
    }
    return t;
}

// A child's rect is relative to its parent's client area, so this and client_rect_screen call each
// other up the parent chain. A child at left 10 in a client area that starts at screen x 108 comes
// out at 118; right shifts by the same amount, which keeps the width.
RECT WindowManager::screen_rect(const Window& w) {
    RECT r = w.rect;
    if (w.parent) {
        if (Window* p = find(w.parent)) {
            RECT pc = client_rect_screen(*p);
            r.left += pc.left;
            r.right += pc.left;
            r.top += pc.top;
            r.bottom += pc.top;
        }
    }
    return r;
}

// A minimised top-level window has an empty client area at its corner. Otherwise the insets are
// taken off, and the far edges never cross the near ones: a window from 0 to 10 with insets of 8
// on both sides gives left 8 and right max(8, 2) = 8, a width of 0 and not -6.
RECT WindowManager::client_rect_screen(const Window& w) {
    RECT r = screen_rect(w);
    if (w.show_state == ShowState::Minimized && !w.parent) return RECT{r.left, r.top, r.left, r.top};
    Insets in = non_client_insets(w);
    r.left += in.left;
    r.top += in.top;
    r.right = std::max(r.left, r.right - in.right);
    r.bottom = std::max(r.top, r.bottom - in.bottom);
    return r;
}

}  // namespace velmora::ui

using velmora::ui::Window;
using velmora::ui::wm;

// Classes are known by name alone, so an integer in place of the name is refused. The name is
// copied, and the caller's buffer need not outlive the call; a negative extra size counts as 0.
ATOM RegisterClassExW(const WNDCLASSEXW* wc) {
    if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName)) return 0;
    velmora::ui::WindowClass cls;
    cls.name = wc->lpszClassName;
    cls.style = wc->style;
    cls.proc = wc->lpfnWndProc;
    cls.window_extra = std::max(0, wc->cbWndExtra);
    cls.background = wc->hbrBackground;
    cls.icon = wc->hIcon;
    return wm().register_class(cls);
}

BOOL GetClassInfoExW(HINSTANCE, LPCWSTR className, WNDCLASSEXW* wc) {
    if (!className || IS_INTRESOURCE(className) || !wc) return FALSE;
    const auto* cls = wm().find_class(className);
    if (!cls) return FALSE;
    *wc = WNDCLASSEXW{};
    wc->cbSize = sizeof(WNDCLASSEXW);
    wc->style = cls->style;
    wc->lpfnWndProc = cls->proc;
    wc->cbWndExtra = cls->window_extra;
    wc->hbrBackground = cls->background;
    // Points into the registered class's own string, not into the name the caller passed.
    wc->lpszClassName = cls->name.c_str();
    return TRUE;
}

DWORD GetClassLongW(HWND hwnd, int index) {
    Window* w = wm().find(hwnd);
    if (!w || index != GCL_STYLE) return 0;
    return w->window_class->style;
}

int GetClassNameW(HWND hwnd, LPWSTR name, int capacity) {
    Window* w = wm().find(hwnd);
    if (!w || !name || capacity <= 0) return 0;
    const std::wstring& full = w->window_class->name;
    // One place is kept for the terminator, which the result doesn't count: "Button" with a
    // capacity of 4 gives "But" and returns 3.
    const int copied = std::min(capacity - 1, static_cast<int>(full.size()));
    std::copy_n(full.begin(), copied, name);
    name[copied] = L'\0';
    return copied;
}

// The window enters the table first, so that its handle already works in everything that follows:
// the native window and surface for a top-level one, the creation callbacks, WM_NCCREATE,
// WM_CREATE, the first WM_SIZE and WM_MOVE, and last the showing. Handlers may destroy the window
// at any message, hence the repeated lookups. Null is returned for any failure on the way.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
    auto& m = wm();
    if (!className || IS_INTRESOURCE(className)) return nullptr;
    const auto* cls = m.find_class(className);
    if (!cls) return nullptr;
    Window* parent_window = parent ? m.find(parent) : nullptr;
    if (parent && !parent_window) return nullptr;
    bool child = (style & WS_CHILD) != 0;
    if (child && !parent_window) return nullptr;

    auto w = std::make_unique<Window>();
    w->window_class = cls;
    w->proc = cls->proc;
    // Visibility is held back until the end, where ShowWindow must find the window hidden to send
    // WM_SHOWWINDOW and activate it.
    w->style = style & ~WS_VISIBLE;
    w->ex_style = exStyle;
    w->instance = instance;
    w->extra.assign(static_cast<std::size_t>(cls->window_extra), 0);
    if (child) {
        w->parent = parent;
        // For a child the menu argument carries the control id that GetDlgItem searches for.
        w->id = static_cast<LONG_PTR>(reinterpret_cast<std::uintptr_t>(menuOrId));
    } else if (parent_window) {
        // Ownership is lifted to the top: a dialog created over a button belongs to the window
        // that contains the button.
        w->owner = m.top_level_of(*parent_window)->handle;
    }
    w->rect = velmora::ui::placed_rect(x, y, width, height);
    w->normal_rect = w->rect;
    // An ordinal title (0xFFFF, number) stays as written; controls read it at creation.
    if (windowName) {
        // Exactly two characters are copied, since the number is not text and need not be followed
        // by a terminator.
        if (windowName[0] == velmora::ui::kOrdinalMarker)
            w->text.assign(windowName, 2);
        else
            w->text = windowName;
    }
    HWND hwnd = m.add(std::move(w));
    if (!hwnd) return nullptr;
    Window* created = m.find(hwnd);
    // An owned window is laid out for its owner's monitor (a dialog's font is
    // chosen there), any other for the monitor it is made on.
    if (!child) created->laid_out_scale = velmora::ui::window_scale(created->owner ? created->owner : hwnd);
    if (child) {
        parent_window->children.push_back(hwnd);  // below its earlier siblings
    } else {
        // The native window is made with what the desktop needs to know
        // from the start; a window the display cannot make is no window.
        RECT r = created->rect;
        velmora::display::WindowRequest request;
        request.rect = {r.left, r.top, r.right - r.left, r.bottom - r.top};
        if (Window* owner = created->owner ? m.find(created->owner) : nullptr) {
            request.kind = velmora::display::WindowKind::Dialog;
            request.owner = owner->native;
        }
        // Tested after the owner, so an owned menu ends up as a popup and still names its owner.
        if (cls->name == L"#32768") request.kind = velmora::display::WindowKind::Popup;  // the menu class
        if (created->text.empty() || created->text[0] != velmora::ui::kOrdinalMarker)
            request.utf8_title = velmora::gdi::utf8_from_wide(created->text);
        std::string reason;
        const auto native = m.display().make_window(request, reason);
        if (!native) {
            // No message has been sent yet, so the window leaves the table without WM_DESTROY or
            // WM_NCDESTROY.
            m.remove(hwnd);
            return nullptr;
        }
        created->native = *native;
        // Needs `native` set, because the rounding returns the rectangle unchanged without it.
        // With a size step of 4, a width of 101 becomes (101 + 3) / 4 * 4 = 104.
        created->rect = created->normal_rect = velmora::ui::rounded_to_size_step(*created, created->rect);
        if (!velmora::ui::resize_surface(*created)) {
            m.display().destroy_window(created->native);
            m.remove(hwnd);
            return nullptr;
        }
    }
    if (m.pending_creation) {
        // Taken out and cleared before the call, so that a window created inside the callback
        // doesn't set it off again. It serves one window, whereas creation_hook stays in place for
        // later ones; both run before the window's first creation message.
        auto pending = std::move(m.pending_creation);
        m.pending_creation = nullptr;
        pending(hwnd);
    }
    if (m.creation_hook) m.creation_hook(hwnd);

    // Carries the caller's own arguments, not the clamped or rounded rectangle, and the style
    // still includes WS_VISIBLE.
    CREATESTRUCTW cs{};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menuOrId;
    cs.hwndParent = parent;
    cs.cx = width;
    cs.cy = height;
    cs.x = x;
    cs.y = y;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    auto lp = reinterpret_cast<LPARAM>(&cs);
    // A zero from WM_NCCREATE skips WM_CREATE altogether; from WM_CREATE only -1 means refusal.
    if (!SendMessageW(hwnd, WM_NCCREATE, 0, lp) || SendMessageW(hwnd, WM_CREATE, 0, lp) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // A handler may have destroyed the window and still reported success.
    if (!IsWindow(hwnd)) return nullptr;
    // The first size and move notifications, as the platform gives a new window.
    RECT client{};
    GetClientRect(hwnd, &client);
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
    Window* again = m.find(hwnd);
    if (!again) return nullptr;
    RECT cr = m.client_rect_screen(*again);
    POINT origin{cr.left, cr.top};
    if (again->parent) ScreenToClient(again->parent, &origin);
    // A child's position is relative to its parent's client area, a top-level window's to the
    // screen. Each coordinate is packed into 16 bits, so -5 travels as 0xFFFB and the receiver
    // must read it as signed.
    SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
    if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

// A parent gets WM_DESTROY before its children are destroyed, while they can still be reached, and
// WM_NCDESTROY after they are gone. The table entry goes last, so the handle stays valid for both
// messages.
BOOL DestroyWindow(HWND hwnd) {
    auto& m = wm();
    Window* w = m.find(hwnd);
    if (!w || w->destroying) return FALSE;
    // Set before anything is sent: a handler that calls DestroyWindow on the same window gets
    // FALSE instead of starting over.
    w->destroying = true;
    if (w->style & WS_VISIBLE)
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Owned top-level windows go first, as the platform destroys them with their owner.
    if (!w->parent)
        for (HWND other : m.top_level_windows())
            if (Window* o = m.find(other); o && o->owner == hwnd) DestroyWindow(other);
    SendMessageW(hwnd, WM_DESTROY, 0, 0);
    if ((w = m.find(hwnd)) == nullptr) return TRUE;
    // A copy, because each child erases itself from this window's list as it goes.
    std::vector<HWND> kids = w->children;
    for (HWND kid : kids) DestroyWindow(kid);
    velmora::gdi::detach_device_contexts(hwnd);
    m.input().forget(hwnd);
    m.timers().forget(hwnd);
    m.queue().forget(hwnd);
    SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
    if ((w = m.find(hwnd)) == nullptr) return TRUE;
    if (w->parent)
        if (Window* p = m.find(w->parent)) std::erase(p->children, hwnd);
    if (w->native) m.display().destroy_window(w->native);
    if (w->system_menu) velmora::ui::destroy_menu(w->system_menu);
    m.remove(hwnd);
    return TRUE;
}

// Asks wm_running first, so the answer is FALSE, not an abort, when no manager exists.
BOOL IsWindow(HWND hwnd) { return velmora::ui::wm_running() && wm().find(hwnd) != nullptr; }

// True at any depth below `parent`, but a window is not its own child, and owner links are not
// followed.
BOOL IsChild(HWND parent, HWND hwnd) {
    Window* w = wm().find(hwnd);
    while (w && w->parent) {
        if (w->parent == parent) return TRUE;
        w = wm().find(w->parent);
    }
    return FALSE;
}

HWND GetParent(HWND hwnd) {
    Window* w = wm().find(hwnd);
    if (!w) return nullptr;
    return w->parent ? w->parent : w->owner;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
    auto& m = wm();
    Window* w = m.find(hwnd);
    if (!w) return nullptr;
    if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    if (cmd == GW_OWNER) return w->owner;
    // Children are listed from the top of the z-order down, top-level windows in order of
    // creation.
    std::vector<HWND> siblings = w->parent ? m.find(w->parent)->children : m.top_level_windows();
    auto it = std::find(siblings.begin(), siblings.end(), hwnd);
    if (it == siblings.end()) return nullptr;
    switch (cmd) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT: return (it + 1 == siblings.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return (it == siblings.begin()) ? nullptr : *(it - 1);
    default: return nullptr;
    }
}

// Searches direct children only; where two share an id, the one higher in the z-order is found.
HWND GetDlgItem(HWND dialog, int id) {
    Window* w = wm().find(dialog);
    if (!w) return nullptr;
    for (HWND kid : w->children)
        if (Window* k = wm().find(kid); k && static_cast<int>(k->id) == id) return kid;
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    Window* w = wm().find(hwnd);
    return (w && w->parent) ? static_cast<int>(w->id) : 0;
}

// Every window up to the top level must have WS_VISIBLE. A minimised window still counts as
// visible, since its style keeps the bit.
BOOL IsWindowVisible(HWND hwnd) {
    Window* w = wm().find(hwnd);
    while (w) {
        if (!(w->style & WS_VISIBLE)) return FALSE;
        if (!w->parent) return TRUE;
        w = wm().find(w->parent);
    }
    return FALSE;
}

BOOL IsIconic(HWND hwnd) {
    Window* w = wm().find(hwnd);
    return w && w->show_state == velmora::ui::ShowState::Minimized;
}

BOOL IsZoomed(HWND hwnd) {
    Window* w = wm().find(hwnd);
    return w && w->show_state == velmora::ui::ShowState::Maximized;
}

// Returns whether the window was disabled before. WM_ENABLE is sent only on a real change, and
// after the style is updated, so the handler sees the new state.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = wm().find(hwnd);
    if (!w) return FALSE;
    BOOL was_disabled = (w->style & WS_DISABLED) != 0;
    if (enable && was_disabled) {
        w->style &= ~WS_DISABLED;
        SendMessageW(hwnd, WM_ENABLE, TRUE, 0);
    } else if (!enable && !was_disabled) {
        w->style |= WS_DISABLED;
        if (GetCapture() == hwnd) ReleaseCapture();
        // A disabled window loses the focus. A top-level window keeps its
        // focused control until another window is activated (the modal
        // dialog it was disabled for), so that a dialog's deactivation still
        // sees, and remembers, the control to give the focus back to.
        if (HWND focus = GetFocus(); focus == hwnd || (w->parent && IsChild(hwnd, focus))) SetFocus(nullptr);
        SendMessageW(hwnd, WM_ENABLE, FALSE, 0);
    }
    return was_disabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = wm().find(hwnd);
    return w && !(w->style & WS_DISABLED);
}

// Goes through the window procedure, so a control can treat its text in its own way; null is sent
// as an empty string.
BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
    if (!wm().find(hwnd)) return FALSE;
    return static_cast<BOOL>(SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : L"")));
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int maxCount) {
    if (!buffer || maxCount <= 0 || !wm().find(hwnd)) return 0;
    return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND hwnd) {
    if (!wm().find(hwnd)) return 0;
    return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowTextW(item, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int maxCount) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        // Leaves the caller an empty string when the dialog has no such item.
        if (buffer && maxCount > 0) buffer[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowTextW(item, buffer, maxCount));
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
    Window* w = wm().find(hwnd);
    if (!w) return 0;
    switch (index) {
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->ex_style);
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_ID: return w->id;
    case GWLP_USERDATA: return w->user_data;
    default: break;
    }
    // Indexes from 0 up are byte offsets into the extra bytes, and the whole value must fit. With
    // 8-byte values and 8 extra bytes, offset 0 passes, while offset 4 needs 12 and gives 0.
    if (index < 0 || static_cast<std::size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) return 0;
    LONG_PTR value = 0;
    // Copied bytewise, as the offset need not be aligned for a LONG_PTR.
    std::copy_n(w->extra.data() + index, sizeof value, reinterpret_cast<std::uint8_t*>(&value));
    return value;
}

// Returns the previous value, so a caller that replaces the procedure can pass messages on to the
// old one. 0 may mean failure or a previous value of 0. Only the field changes: no message is sent
// and nothing is repainted, even for a new style.
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    Window* w = wm().find(hwnd);
    if (!w) return 0;
    LONG_PTR old = GetWindowLongPtrW(hwnd, index);
    switch (index) {
    case GWL_STYLE: w->style = static_cast<DWORD>(value); return old;
    case GWL_EXSTYLE: w->ex_style = static_cast<DWORD>(value); return old;
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); return old;
    case GWLP_ID: w->id = value; return old;
    case GWLP_USERDATA: w->user_data = value; return old;
    default: break;
    }
    if (index < 0 || static_cast<std::size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) return 0;
    std::copy_n(reinterpret_cast<const std::uint8_t*>(&value), sizeof value, w->extra.data() + index);
    return old;
}

LONG GetWindowLongW(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrW(hwnd, index)); }
LONG SetWindowLongW(HWND hwnd, int index, LONG value) { return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value)); }
