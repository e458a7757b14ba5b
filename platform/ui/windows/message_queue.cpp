// The message queue: sent and posted messages, input from the display, WM_PAINT
// and WM_TIMER synthesis, and dispatching.
#include "ui/windows/message_queue.h"

#include <algorithm>

#include "ui/windows/input_state.h"
#include "ui/windows/input_translation.h"
#include "ui/windows/timer_table.h"
#include "ui/windows/window_manager.h"

namespace velmora::ui {

bool MessageQueue::take(QueuedMessage& taken, const std::function<Pick(QueuedMessage&)>& pick, bool remove) {
    for (std::size_t i = 0; i < posted_.size();) {
        // `pick` works on a copy: the handlers it may run can post, and a
        // window destroyed meanwhile takes its messages with it.
        QueuedMessage entry = posted_[i];
        const Pick choice = pick(entry);
        if (i >= posted_.size() || posted_[i].id != entry.id) {
            const auto found = std::find_if(posted_.begin(), posted_.end(),
                                            [&](const QueuedMessage& q) { return q.id == entry.id; });
            // Gone meanwhile: what is left is looked at again from the start.
            if (found == posted_.end()) {
                i = 0;
                continue;
            }
            i = static_cast<std::size_t>(found - posted_.begin());
        }
        posted_[i] = entry;  // keeps what the pick resolved
        switch (choice) {
        case Pick::Skip: ++i; break;
        case Pick::Drop: posted_.erase(posted_.begin() + static_cast<std::ptrdiff_t>(i)); break;
        case Pick::Take:
            taken = entry;
            if (remove) posted_.erase(posted_.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

void MessageQueue::post_pointer(const MSG& msg, const display::Event& event) {
    const bool move = event.kind == display::EventKind::PointerMove;
    if (move && !posted_.empty() && posted_.back().pointer && posted_.back().pointer->kind == display::EventKind::PointerMove) {
        posted_.back().pointer = event;
        posted_.back().msg = msg;
        return;
    }
    posted_.push_back({msg, std::nullopt, event, ++last_id_});
}

void MessageQueue::forget(HWND hwnd) {
    std::erase_if(posted_, [hwnd](const QueuedMessage& q) { return !q.key && !q.pointer && q.msg.hwnd == hwnd; });
}

void MessageQueue::forget_timer(HWND hwnd, UINT_PTR id) {
    std::erase_if(posted_, [&](const QueuedMessage& q) {
        return q.msg.hwnd == hwnd && q.msg.message == WM_TIMER && q.msg.wParam == id;
    });
}

namespace {

bool matches(const MSG& msg, HWND filter, UINT min, UINT max) {
    if (filter && msg.hwnd != filter && !IsChild(filter, msg.hwnd)) return false;
    if (min == 0 && max == 0) return true;
    return msg.message >= min && msg.message <= max;
}

MSG make(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
    auto& m = wm();
    MSG msg{hwnd, message, wp, lp, static_cast<DWORD>(m.display().now_ms()), m.input().cursor()};
    return msg;
}

// Keyboard input is addressed as it is retrieved: to the focus, or to the
// active window when nothing has the focus. Input for nobody, or for a window
// behind a modal dialog, goes, but the key's state is still recorded.
Pick address_key(QueuedMessage& q) {
    auto& input = wm().input();
    HWND target = input.focus() ? input.focus() : input.active();
    if (!target || keyboard_blocked(target)) {
        record_key_state(*q.key);
        return Pick::Drop;
    }
    q.msg.hwnd = target;
    return Pick::Take;
}

// One pass over what the queue can give, in the platform's order: posted
// messages (input included), quit, WM_PAINT, WM_TIMER.
bool take(MSG& out, HWND filter, UINT min, UINT max, bool remove) {
    auto& m = wm();
    auto& queue = m.queue();
    QueuedMessage taken;
    auto pick = [&](QueuedMessage& q) {
        if (q.key && address_key(q) == Pick::Drop) return Pick::Drop;
        if (q.pointer) {
            const std::optional<MSG> resolved = resolve_pointer_input(*q.pointer);
            q.pointer.reset();
            if (!resolved) return Pick::Drop;
            q.msg = *resolved;
        }
        return matches(q.msg, filter, min, max) ? Pick::Take : Pick::Skip;
    };
    if (queue.take(taken, pick, remove)) {
        out = taken.msg;
        // The key's state changes as its message is retrieved, so that
        // GetKeyState tells what was held when this key went down.
        if (remove && taken.key) {
            record_key_state(*taken.key);
            queue.set_last_key(out, taken.key->text);
        }
        return true;
    }
    if (queue.quit_posted() && !filter) {
        out = make(nullptr, WM_QUIT, static_cast<WPARAM>(queue.quit_code()), 0);
        if (remove) queue.clear_quit();
        return true;
    }
    if (HWND paint = window_needing_paint()) {
        MSG msg = make(paint, WM_PAINT, 0, 0);
        if (matches(msg, filter, min, max)) {
            out = msg;
            return true;
        }
    }
    if (Timer* t = m.timers().earliest(filter)) {
        std::uint64_t now = m.display().now_ms();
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

bool fetch(MSG& out, HWND filter, UINT min, UINT max, bool remove, bool wait) {
    for (;;) {
        pump_display(0);
        if (take(out, filter, min, max, remove)) {
            if (remove) wm().queue().set_last_message(out);
            return true;
        }
        if (!wait) return false;
        // Everything drawn so far reaches the screen before the thread sleeps.
        present_changed_surfaces();
        int timeout = -1;
        if (Timer* t = wm().timers().earliest(filter)) {
            std::uint64_t now = wm().display().now_ms();
            timeout = t->due <= now ? 0 : static_cast<int>(std::min<std::uint64_t>(t->due - now, 60000));
        }
        pump_display(timeout);
    }
}

}  // namespace

// Takes what the display has, as messages. After the session's end nothing
// more can come, so the pass stops there and the quit is served.
void pump_display(int timeout_ms) {
    auto& d = wm().display();
    auto event = d.next_event(timeout_ms);
    while (event) {
        translate_display_event(*event);
        if (!wm_running() || event->kind == display::EventKind::Quit) return;
        event = d.next_event(0);
    }
}

void post(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) { wm().queue().post(make(hwnd, message, wp, lp)); }

void post_key(UINT message, WPARAM wp, LPARAM lp, const KeyInput& key) {
    wm().queue().post_key(make(nullptr, message, wp, lp), key);
}

void post_pointer(const display::Event& event) { wm().queue().post_pointer(make(nullptr, 0, 0, 0), event); }

LRESULT send(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto& m = wm();
    Window* w = m.find(hwnd);
    if (!w || !w->proc) return 0;
    // The nesting is unwound however the procedure ends, an exception included.
    struct SendDepth {
        MessageQueue& queue;
        explicit SendDepth(MessageQueue& q) : queue(q) { queue.enter_send(); }
        ~SendDepth() { queue.leave_send(); }
    } depth{m.queue()};
    return w->proc(hwnd, msg, wp, lp);
}

}  // namespace velmora::ui

using velmora::ui::Window;
using velmora::ui::wm;

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return velmora::ui::send(hwnd, message, wParam, lParam);
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd && !wm().find(hwnd)) return FALSE;
    velmora::ui::post(hwnd, message, wParam, lParam);
    return TRUE;
}

void PostQuitMessage(int exitCode) { wm().queue().post_quit(exitCode); }

BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (!msg) return -1;
    velmora::ui::fetch(*msg, hwnd, filterMin, filterMax, true, true);
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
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
    const UINT vk = static_cast<UINT>(msg->wParam);
    const char32_t display_text = wm().queue().text_of(*msg).value_or(0);
    // What the display typed wins: it knows the keyboard's layout.
    wchar_t ch = display_text ? static_cast<wchar_t>(display_text) : velmora::ui::character_for_key(vk);
    if (!ch) return FALSE;
    MSG typed = *msg;
    typed.message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    typed.wParam = static_cast<WPARAM>(ch);
    wm().queue().post_first(typed);
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
    if (!msg) return 0;
    LRESULT result = 0;
    if (TIMERPROC proc = wm().timers().own_callback(*msg)) {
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

DWORD GetMessageTime() { return wm().queue().last_message().time; }
LONG GetMessagePos() {
    const auto& pt = wm().queue().last_message().pt;
    return MAKELONG(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
}
BOOL InSendMessage() { return wm().queue().in_send(); }
