// Keyboard and mouse input from the display, as window messages; focus,
// activation and mouse capture.
#include "ui/windows/input_translation.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "ui/windows/input_state.h"
#include "ui/windows/message_queue.h"
#include "ui/windows/window_manager.h"

namespace velmora::ui {

namespace {

constexpr UINT kDoubleClickMs = 500;
// This is the full width of the box around the first click, and button_down compares against half
// of it, so a second click may lie up to 2 pixels away on either axis.
constexpr int kDoubleClickSize = 4;

// Left and top edges belong to the rectangle, right and bottom do not, so a point on the border of
// two adjoining windows hits just one. With left 0 and right 10, x = 9 is inside and x = 10 is
// not.
bool contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Depth-first search for the innermost child at a screen point. The first child in list order that
// accepts the point wins and its siblings are not tried. Hidden and disabled children are passed
// over with everything inside them, so the point falls to a sibling or to the parent. Null means
// that no child takes it.
HWND child_at(Window& parent, POINT screen) {
    for (HWND kid : parent.children) {
        Window* k = wm().find(kid);
        if (!k || !(k->style & WS_VISIBLE) || (k->style & WS_DISABLED)) continue;
        if (!contains(wm().screen_rect(*k), screen)) continue;
        // Statics and group boxes answer HTTRANSPARENT and let the press through.
        LRESULT hit = SendMessageW(kid, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
        if (hit == HTTRANSPARENT) continue;
        // The hit test ran the child's window procedure, which may have destroyed it, so the
        // pointer from before the call must not be used again.
        if ((k = wm().find(kid)) == nullptr) continue;
        HWND deeper = child_at(*k, screen);
        return deeper ? deeper : kid;
    }
    return nullptr;
}

// Only the top-level window's WS_DISABLED counts here, which is how a modal dialog shuts off its
// owner's children too. An unknown handle counts as blocked, so a false result also tells callers
// that find() will succeed.
bool input_blocked(HWND hwnd) {
    Window* w = wm().find(hwnd);
    if (!w) return true;
    Window* top = wm().top_level_of(*w);
    return (top->style & WS_DISABLED) != 0;
}

void set_key(UINT vk, bool down) { wm().input().set_key(vk, down); }

// Reads the recorded key state, so callers must record a button's change first: a WM_LBUTTONDOWN
// then carries MK_LBUTTON, and the matching WM_LBUTTONUP no longer does.
WPARAM mouse_flags() {
    const auto& input = wm().input();
    WPARAM f = 0;
    if (input.key_down(VK_LBUTTON)) f |= MK_LBUTTON;
    if (input.key_down(VK_RBUTTON)) f |= MK_RBUTTON;
    if (input.key_down(VK_MBUTTON)) f |= MK_MBUTTON;
    if (input.key_down(VK_SHIFT)) f |= MK_SHIFT;
    if (input.key_down(VK_CONTROL)) f |= MK_CONTROL;
    return f;
}

// The cast keeps the low 32 bits of the time, so message times wrap after about 49.7 days of
// milliseconds.
MSG message_at(HWND target, UINT message, WPARAM wp, LPARAM lp, POINT screen, std::uint64_t time_ms) {
    return MSG{target, message, wp, lp, static_cast<DWORD>(time_ms), screen};
}

// The client-area message where the window's hit test says client (or the
// window has the capture), else the non-client one, if there is one.
std::optional<MSG> mouse_message(HWND target, UINT client_msg, UINT nc_msg, POINT screen, std::uint64_t time_ms) {
    LRESULT hit = HTCLIENT;
    if (wm().input().capture() != target)
        hit = SendMessageW(target, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
    // The hit test may have run code that destroyed the target.
    if (!IsWindow(target)) return std::nullopt;
    // The capture is asked for again because the hit test's handler may have taken it.
    if (hit == HTCLIENT || wm().input().capture() == target) {
        POINT local = screen;
        ScreenToClient(target, &local);
        // Client messages carry client coordinates and the held keys. Each coordinate is cut to 16
        // bits, so -5 travels as 0xFFFB and has to be read back as a signed value.
        return message_at(target, client_msg, mouse_flags(),
                          MAKELPARAM(static_cast<WORD>(local.x), static_cast<WORD>(local.y)), screen, time_ms);
    }
    if (!nc_msg) return std::nullopt;
    // Non-client messages differ in both parameters: wParam is the hit-test code and lParam stays
    // in screen coordinates.
    return message_at(target, nc_msg, static_cast<WPARAM>(hit),
                      MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)), screen, time_ms);
}

// The messages and key of one mouse button.
struct ButtonMessages {
    UINT vk;
    UINT down, up, double_click;
    UINT nc_down, nc_up, nc_double_click;
};

// Right and middle have 0 as their non-client double-click; button_down never picks it, since it
// detects double-clicks for the left button alone.
ButtonMessages messages_for(display::MouseButton button) {
    switch (button) {
    case display::MouseButton::Right:
        return {VK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, WM_NCRBUTTONDOWN, WM_NCRBUTTONUP, 0};
    case display::MouseButton::Middle:
        return {VK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, WM_NCMBUTTONDOWN, WM_NCMBUTTONUP, 0};
    case display::MouseButton::Left: break;
    }
    return {VK_LBUTTON,       WM_LBUTTONDOWN,   WM_LBUTTONUP,      WM_LBUTTONDBLCLK,
            WM_NCLBUTTONDOWN, WM_NCLBUTTONUP,   WM_NCLBUTTONDBLCLK};
}

// Runs when the press is retrieved, not when it arrives. The order matters: record the button,
// find the target, activate its top-level window, judge the double-click, then hit-test and build
// the message.
std::optional<MSG> button_down(const display::Event& e) {
    auto& m = wm();
    POINT at{e.x, e.y};
    const ButtonMessages b = messages_for(e.button);
    // Recorded before any early return, so the button counts as held even when no window takes the
    // press.
    set_key(b.vk, true);
    HWND target = m.input().capture() ? m.input().capture() : window_at(at);
    if (!target || input_blocked(target)) return std::nullopt;
    Window* top = m.top_level_of(*m.find(target));
    // A window that takes no activation (a menu) leaves the active window as it is.
    if (m.input().active() != top->handle && !(top->ex_style & WS_EX_NOACTIVATE)) SetActiveWindow(top->handle);
    // Activation sends messages whose handlers may destroy the target, and the lookup below relies
    // on it still existing.
    if (!IsWindow(target)) return std::nullopt;
    bool dbl = false;
    // Double-clicks are told apart for the left button only.
    if (e.button == display::MouseButton::Left) {
        Window* w = m.find(target);
        auto& last = m.input().last_click();
        // All conditions must hold: after a click at (100,100) at 1000 ms, one at (102,99) at 1400
        // ms is a double-click, as 400 <= 500, 2 <= 2 and 1 <= 2. At x = 103 it would be a new
        // first click.
        dbl = (w->window_class->style & CS_DBLCLKS) && last.valid && last.window == target &&
              e.time_ms - last.time <= kDoubleClickMs && std::abs(at.x - last.at.x) <= kDoubleClickSize / 2 &&
              std::abs(at.y - last.at.y) <= kDoubleClickSize / 2;
        // A double-click uses up the record, so a quick third click is a plain press and starts a
        // new pair.
        if (dbl) last.valid = false;
        else last = {target, e.time_ms, at, true};
    }
    return mouse_message(target, dbl ? b.double_click : b.down, dbl ? b.nc_double_click : b.nc_down, at, e.time_ms);
}

std::optional<MSG> button_up(const display::Event& e) {
    auto& m = wm();
    POINT at{e.x, e.y};
    const ButtonMessages b = messages_for(e.button);
    set_key(b.vk, false);
    HWND target = m.input().capture() ? m.input().capture() : window_at(at);
    if (!target || input_blocked(target)) return std::nullopt;
    return mouse_message(target, b.up, b.nc_up, at, e.time_ms);
}

std::optional<MSG> pointer_move(const display::Event& e) {
    auto& m = wm();
    POINT at{e.x, e.y};
    HWND target = m.input().capture() ? m.input().capture() : window_at(at);
    if (!target || input_blocked(target)) return std::nullopt;
    return mouse_message(target, WM_MOUSEMOVE, WM_NCMOUSEMOVE, at, e.time_ms);
}

// A key goes into the queue without a window: it is addressed when it is
// retrieved (see message_queue.cpp).
void key(const display::Event& e, bool down) {
    // Alt with Ctrl gives ordinary key messages, as AltGr combinations need, while Alt itself is a
    // system key whatever else is held.
    bool sys = (e.modifiers.alt && !e.modifiers.ctrl) || e.key == VK_MENU;
    // The low bits hold a repeat count of 1. Bit 29 says Alt is held, bit 30 that the key was down
    // before, bit 31 that it is being released. A release without Alt thus gives 0xC0000001.
    LPARAM lp = 1;
    if (e.modifiers.alt) lp |= LPARAM{1} << 29;
    if (e.repeat || !down) lp |= LPARAM{1} << 30;
    if (!down) lp |= LPARAM{1} << 31;
    UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    post_key(msg, e.key, lp, KeyInput{e.key, down, e.repeat, e.modifiers, down ? e.text : 0});
}

HWND top_level_for_native(display::NativeWindow native) {
    for (HWND hwnd : wm().top_level_windows())
        if (Window* w = wm().find(hwnd); w && w->native == native) return hwnd;
    return nullptr;
}

}  // namespace

HWND window_at(POINT screen) {
    auto& m = wm();
    auto tops = m.top_level_windows();
    // Later windows (owned ones among them) lie above earlier ones.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        Window* w = m.find(*it);
        // A disabled window is not skipped: it still covers what lies behind it, and the callers
        // then refuse the input through input_blocked.
        if (!w || !(w->style & WS_VISIBLE) || w->show_state == ShowState::Minimized) continue;
        if (!contains(m.screen_rect(*w), screen)) continue;
        HWND kid = child_at(*w, screen);
        return kid ? kid : *it;
    }
    return nullptr;
}

void translate_display_event(const display::Event& e) {
    auto& m = wm();
    // The cursor position moves as the event arrives, while its message waits in the queue, so
    // GetCursorPos can be ahead of the message being handled.
    if (e.kind == display::EventKind::ButtonDown || e.kind == display::EventKind::ButtonUp ||
        e.kind == display::EventKind::PointerMove)
        m.input().set_cursor(POINT{e.x, e.y});
    switch (e.kind) {
    case display::EventKind::KeyDown: key(e, true); break;
    case display::EventKind::KeyUp: key(e, false); break;
    // The pointer's messages are made when they are retrieved (resolve_pointer_input).
    case display::EventKind::ButtonDown:
    case display::EventKind::ButtonUp:
    case display::EventKind::PointerMove: post_pointer(e); break;
    case display::EventKind::CloseRequest:
        // Posted as a system command, so the window's own procedure decides what closing means. A
        // window disabled behind a modal dialog gets no request.
        if (HWND hwnd = top_level_for_native(e.window); hwnd && !input_blocked(hwnd))
            post(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case display::EventKind::Exposed:
        if (HWND hwnd = top_level_for_native(e.window)) mark_whole_for_present(*m.find(hwnd));
        break;
    case display::EventKind::Quit:
        PostQuitMessage(0);
        break;
    case display::EventKind::MonitorsChanged:
        refit_maximized_windows();
        break;
    case display::EventKind::Configured:
        if (HWND hwnd = top_level_for_native(e.window)) follow_reported_geometry(hwnd, e);
        break;
    // The desktop minimised or gave back a window: it hears of it as a system
    // command, as from a task bar, and its state follows.
    case display::EventKind::Iconified:
        // The IsIconic test keeps a report of a state the window already has from posting a
        // further command; Restored below does the same in reverse.
        if (HWND hwnd = top_level_for_native(e.window); hwnd && !IsIconic(hwnd))
            post(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        break;
    case display::EventKind::Restored:
        if (HWND hwnd = top_level_for_native(e.window); hwnd && IsIconic(hwnd)) post(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
        break;
    // The display kept a window (a menu) on the screen by putting it elsewhere
    // than asked, or put it on another monitor: the window is where the
    // display says, so that the pointer over it lands on what it shows. The
    // native window is not placed again. A maximised one fills the monitor
    // it is on now, and any other is laid out for that monitor's scale.
    case display::EventKind::Moved:
        if (HWND hwnd = top_level_for_native(e.window)) {
            Window& w = *m.find(hwnd);
            RECT& r = w.rect;
            // The restored place goes along: restored, the window stays
            // on the monitor it was put on.
            const LONG dx = e.x - r.left;
            const LONG dy = e.y - r.top;
            w.normal_rect = RECT{w.normal_rect.left + dx, w.normal_rect.top + dy, w.normal_rect.right + dx,
                                 w.normal_rect.bottom + dy};
            // r refers to w.rect, so dx and dy had to be taken before this assignment. The size is
            // kept: a window from 100 to 500 moved to 300 gets its right edge at 300 + 400 = 700.
            r = RECT{e.x, e.y, e.x + (r.right - r.left), e.y + (r.bottom - r.top)};
            if (w.show_state == ShowState::Maximized)
                refit_maximized_windows();
            else
                follow_scale(hwnd);
        }
        break;
    }
}

bool keyboard_blocked(HWND hwnd) { return input_blocked(hwnd); }

// The button helpers change key state, activation and the click record, so each event must be
// resolved once only; the queue clears its stored event right after this call.
std::optional<MSG> resolve_pointer_input(const display::Event& e) {
    switch (e.kind) {
    case display::EventKind::ButtonDown: return button_down(e);
    case display::EventKind::ButtonUp: return button_up(e);
    case display::EventKind::PointerMove: return pointer_move(e);
    default: return std::nullopt;
    }
}

// The modifiers go first so that the key's own change has the last word: a Shift press reported
// with modifiers.shift still false ends up as held.
void record_key_state(const KeyInput& key) {
    set_key(VK_SHIFT, key.modifiers.shift);
    set_key(VK_CONTROL, key.modifiers.ctrl);
    set_key(VK_MENU, key.modifiers.alt);
    set_key(key.vk, key.down);
}

wchar_t character_for_key(UINT vk) {
    bool shift = wm().input().key_down(VK_SHIFT);
    // Letter key codes equal the capital letters, so 'C' without Shift gives 0x43 - 0x41 + 0x61 =
    // 0x63, which is 'c'.
    if (vk >= 'A' && vk <= 'Z') return static_cast<wchar_t>(shift ? vk : vk - 'A' + 'a');
    if (vk >= '0' && vk <= '9') return static_cast<wchar_t>(vk);
    switch (vk) {
    case VK_RETURN: return L'\r';
    case VK_ESCAPE: return 0x1B;
    case VK_SPACE: return L' ';
    case VK_TAB: return L'\t';
    case VK_BACK: return 0x08;
    default: return 0;
    }
}

}  // namespace velmora::ui

using velmora::ui::Window;
using velmora::ui::wm;

// Returns the previous focus, or null when the window is unknown or disabled. Activation comes
// before the focus is set, because SetActiveWindow clears a focus lying outside the newly active
// window.
HWND SetFocus(HWND hwnd) {
    auto& m = wm();
    auto& input = m.input();
    HWND previous = input.focus();
    if (hwnd == previous) return previous;
    if (hwnd) {
        Window* w = m.find(hwnd);
        if (!w || (w->style & WS_DISABLED)) return nullptr;
        Window* top = m.top_level_of(*w);
        if (m.input().active() != top->handle) SetActiveWindow(top->handle);
    }
    input.set_focus(hwnd);
    if (previous && IsWindow(previous)) SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // The WM_KILLFOCUS handler may have moved the focus on or destroyed the window, and then
    // WM_SETFOCUS must not follow.
    if (hwnd && input.focus() == hwnd && IsWindow(hwnd)) SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND GetFocus() { return wm().input().focus(); }
HWND GetActiveWindow() { return wm().input().active(); }
HWND GetForegroundWindow() { return wm().input().active(); }
// SetActiveWindow returns null on failure but also when nothing was active before, so the second
// test tells the two apart.
BOOL SetForegroundWindow(HWND hwnd) { return SetActiveWindow(hwnd) != nullptr || GetActiveWindow() == hwnd; }

HWND SetActiveWindow(HWND hwnd) {
    auto& m = wm();
    auto& input = m.input();
    HWND previous = input.active();
    if (hwnd == previous) return previous;
    Window* w = hwnd ? m.find(hwnd) : nullptr;
    // Only a window without a parent can be active; null is let through and leaves no window
    // active.
    if (hwnd && (!w || w->parent)) return nullptr;
    if (previous && IsWindow(previous)) SendMessageW(previous, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(hwnd));
    input.set_active(hwnd);
    HWND focus = input.focus();
    // Clearing the focus with null never activates anything, so the mutual calls of SetFocus and
    // SetActiveWindow come to an end here.
    if (focus && hwnd && focus != hwnd && !IsChild(hwnd, focus)) SetFocus(nullptr);
    if (hwnd && IsWindow(hwnd)) SendMessageW(hwnd, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(previous));
    return previous;
}

HWND SetCapture(HWND hwnd) {
    HWND previous = wm().input().capture();
    // A handle that is not a window, null included, clears the capture.
    wm().input().set_capture(IsWindow(hwnd) ? hwnd : nullptr);
    return previous;
}

BOOL ReleaseCapture() {
    HWND previous = wm().input().capture();
    // Cleared before the message goes out, so the handler already sees no capture and may call
    // ReleaseCapture again without a second notice.
    wm().input().set_capture(nullptr);
    if (previous && IsWindow(previous)) SendMessageW(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() { return wm().input().capture(); }

SHORT GetKeyState(int vk) {
    if (vk < 0 || vk > 255) return 0;
    // Only the high bit is reported, which makes the SHORT negative for a held key. The state is
    // that of the input retrieved so far, not of keys still queued.
    return wm().input().key_down(static_cast<UINT>(vk)) ? static_cast<SHORT>(0x8000) : 0;
}

SHORT GetAsyncKeyState(int vk) { return GetKeyState(vk); }

BOOL GetCursorPos(LPPOINT point) {
    if (!point) return FALSE;
    *point = wm().input().cursor();
    return TRUE;
}

UINT GetDoubleClickTime() { return velmora::ui::kDoubleClickMs; }
