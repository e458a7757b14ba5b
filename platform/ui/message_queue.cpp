// The message queue: sent and posted messages, input from the display, WM_PAINT
// and WM_TIMER synthesis, and dispatching.
#include <algorithm>

#include "ui/input_translation.h"
#include "ui/window_manager.h"

namespace velmora::ui {

namespace {

// Messages wait in wm().posted until fetch() takes them, while quit, paint and timer messages are
// made on demand by take() from flags and due times. fetch() first drains display input, then
// tries take(), and if it has to wait it presents what was drawn and sleeps until input or the
// next timer. The caller hands the result to DispatchMessageW, which runs a timer callback or goes
// through send() to the window procedure. Posting, timers and the last message fetched all share
// the state in wm().
bool matches(const MSG& msg, HWND filter, UINT min, UINT max) {
    if (filter && msg.hwnd != filter && !IsChild(filter, msg.hwnd)) return false;
    if (min == 0 && max == 0) return true;
    return msg.message >= min && msg.message <= max;
}

// The time and cursor position are those of this call, so a posted message keeps the moment it was
// posted, however late it is fetched.
MSG make(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
    auto& m = wm();
    MSG msg{hwnd, message, wp, lp, static_cast<DWORD>(m.display().now_ms()), m.cursor};
    return msg;
}

// The earliest timer of the queue, or nullptr.
Timer* earliest_timer(HWND filter) {
    // The result points into wm().timers, so it must be used before a timer is added or removed.
    // Of timers due at the same moment the first in the list wins.
    Timer* best = nullptr;
    for (auto& t : wm().timers) {
        if (filter && t.window != filter && !IsChild(filter, t.window)) continue;
        if (!best || t.due < best->due) best = &t;
    }
    return best;
}

// One pass over what the queue can give, in the platform's order: posted
// messages (input included), quit, WM_PAINT, WM_TIMER.
bool take(MSG& out, HWND filter, UINT min, UINT max, bool remove) {
    auto& m = wm();
    for (auto it = m.posted.begin(); it != m.posted.end(); ++it) {
        if (!matches(*it, filter, min, max)) continue;
        out = *it;
        // Erasing invalidates the iterator, which is harmless because the function returns at
        // once.
        if (remove) m.posted.erase(it);
        return true;
    }
    // Quit ranks below posted messages, so those that match the filter are delivered first. It
    // ignores the message range but is held back while a window filter is given.
    if (m.quit_posted && !filter) {
        out = make(nullptr, WM_QUIT, static_cast<WPARAM>(m.quit_code), 0);
        if (remove) m.quit_posted = false;
        return true;
    }
    // Nothing is marked as painted here, even when removing: the request stands until the window
    // no longer needs painting.
    if (HWND paint = window_needing_paint()) {
        MSG msg = make(paint, WM_PAINT, 0, 0);
        if (matches(msg, filter, min, max)) {
            out = msg;
            return true;
        }
    }
    if (Timer* t = earliest_timer(filter)) {
        std::uint64_t now = m.display().now_ms();
        // With due 1000, period 100 and now 1250, removal sets the next due time to 1350, not
        // 1100. A peek leaves the due time alone, so the same timer is found again.
        if (t->due <= now) {
            MSG msg = make(t->window, WM_TIMER, t->id, reinterpret_cast<LPARAM>(t->proc));
            if (matches(msg, filter, min, max)) {
                // Missed periods are not made up: one WM_TIMER, then a full period.
                if (remove) t->due = now + t->period;
                out = msg;
                return true;
            }
        }
    }
    return false;
}

void pump_display(int timeout_ms) {
    auto& d = wm().display();
    // Only the first wait may last; after it the loop takes what is already there with a timeout
    // of 0. Translating an event can end the window manager, so that is checked before the display
    // is used again.
    auto event = d.next_event(timeout_ms);
    while (event) {
        translate_display_event(*event);
        if (!wm_running()) return;
        event = d.next_event(0);
    }
}

bool fetch(MSG& out, HWND filter, UINT min, UINT max, bool remove, bool wait) {
    for (;;) {
        pump_display(0);
        if (take(out, filter, min, max, remove)) {
            // GetMessageTime and GetMessagePos answer from this copy, so a peek that leaves the
            // message queued must not change it.
            if (remove) wm().last_message = out;
            return true;
        }
        if (!wait) return false;
        // Everything drawn so far reaches the screen before the thread sleeps.
        present_changed_surfaces();
        int timeout = -1;
        if (Timer* t = earliest_timer(filter)) {
            std::uint64_t now = wm().display().now_ms();
            // The times are unsigned, so a due time already past is caught before the subtraction
            // could wrap. The cap keeps the value within an int: a timer 90000 ms away gives a
            // wait of 60000, and the loop then works out the rest.
            timeout = t->due <= now ? 0 : static_cast<int>(std::min<std::uint64_t>(t->due - now, 60000));
        }
        pump_display(timeout);
    }
}

}  // namespace

void post(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) { wm().posted.push_back(make(hwnd, message, wp, lp)); }

// The procedure is called directly, without the queue, and may send again, which is why the depth
// is a counter and not a flag. It may also destroy its window, so w is not touched after the call.
LRESULT send(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto& m = wm();
    Window* w = m.find(hwnd);
    if (!w || !w->proc) return 0;
    ++m.send_depth;
    LRESULT result = w->proc(hwnd, msg, wp, lp);
    --m.send_depth;
    return result;
}

}  // namespace velmora::ui

using velmora::ui::Window;
using velmora::ui::wm;

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return velmora::ui::send(hwnd, message, wParam, lParam);
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A null window is accepted and queues a message for the thread; DispatchMessageW later
    // ignores such a message unless it names a timer callback.
    if (hwnd && !wm().find(hwnd)) return FALSE;
    velmora::ui::post(hwnd, message, wParam, lParam);
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    auto& m = wm();
    m.quit_posted = true;
    m.quit_code = exitCode;
}

BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (!msg) return -1;
    // With waiting on, fetch() returns only once it has a message, so the result depends on
    // nothing but whether that is WM_QUIT.
    velmora::ui::fetch(*msg, hwnd, filterMin, filterMax, true, true);
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    // A null msg still runs the whole fetch, so with PM_REMOVE the message is taken off the queue
    // and dropped.
    MSG scratch{};
    return velmora::ui::fetch(msg ? *msg : scratch, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0, false);
}

BOOL WaitMessage() {
    MSG scratch{};
    velmora::ui::fetch(scratch, nullptr, 0, 0, false, true);
    return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    wchar_t ch = velmora::ui::character_for_key(static_cast<UINT>(msg->wParam));
    if (!ch) return FALSE;
    // The character goes to the back of the queue, behind anything already posted, and the key
    // message itself is left unchanged.
    velmora::ui::post(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, static_cast<WPARAM>(ch), msg->lParam);
    return TRUE;
}

namespace velmora::ui {
namespace {

// The callback of the timer a WM_TIMER names, if it is the one that timer was
// set with: a WM_TIMER that anyone can post must not carry code to run.
TIMERPROC own_timer_callback(const MSG& msg) {
    // Window, id and callback must all match a live timer. If the timer has been killed meanwhile,
    // the message goes to the window procedure as an ordinary WM_TIMER.
    if (msg.message != WM_TIMER || !msg.lParam) return nullptr;
    for (const auto& t : wm().timers)
        if (t.window == msg.hwnd && t.id == msg.wParam && reinterpret_cast<LPARAM>(t.proc) == msg.lParam) return t.proc;
    return nullptr;
}

}  // namespace
}  // namespace velmora::ui

LRESULT DispatchMessageW(const MSG* msg) {
    if (!msg) return 0;
    LRESULT result = 0;
    if (TIMERPROC proc = velmora::ui::own_timer_callback(*msg)) {
        proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    } else if (msg->hwnd && wm().find(msg->hwnd)) {
        result = velmora::ui::send(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    } else {
        return 0;
    }
    // What the message drew reaches the screen now that it has been handled.
    if (velmora::ui::wm_running()) velmora::ui::present_changed_surfaces(velmora::ui::PresentWhen::PaintedWhole);
    return result;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

DWORD GetMessageTime() { return wm().last_message.time; }
LONG GetMessagePos() {
    const auto& pt = wm().last_message.pt;
    // Each coordinate is cut to 16 bits, so x = -5 is stored as 0xFFFB and the reader must
    // sign-extend it.
    return MAKELONG(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
}
BOOL InSendMessage() { return wm().send_depth > 0; }

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    auto& m = wm();
    if (hwnd && !m.find(hwnd)) return 0;
    constexpr UINT kMinimum = 10;  // the platform's shortest timer period
    UINT period = std::max(elapseMs, kMinimum);
    if (!hwnd) {
        // The id passed in is ignored for a timer without a window; the first free one from the
        // start value is used, so if 0x7FFF is taken the timer gets 0x8000.
        UINT_PTR fresh = 0x7FFF;
        while (std::any_of(m.timers.begin(), m.timers.end(), [&](const auto& t) { return !t.window && t.id == fresh; }))
            ++fresh;
        id = fresh;
    }
    // Setting a timer again replaces the old one and starts a full period from now.
    std::erase_if(m.timers, [&](const auto& t) { return t.window == hwnd && t.id == id; });
    m.timers.push_back({hwnd, id, period, m.display().now_ms() + period, proc});
    // Zero means failure to the caller, so a window timer with id 0 is reported as 1 though it is
    // stored under 0.
    return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    auto& m = wm();
    auto removed = std::erase_if(m.timers, [&](const auto& t) { return t.window == hwnd && t.id == id; });
    // A WM_TIMER already posted for this timer would otherwise still arrive after it was killed.
    std::erase_if(m.posted, [&](const MSG& msg) { return msg.hwnd == hwnd && msg.message == WM_TIMER && msg.wParam == id; });
    return removed ? TRUE : FALSE;
}

// The cut to 32 bits makes the count wrap to zero after about 49.7 days.
DWORD GetTickCount() { return static_cast<DWORD>(wm().display().now_ms()); }
