// Timers: SetTimer, KillTimer and the table they keep. WM_TIMER itself is
// made by the message queue when a timer is due.
#include <algorithm>

#include "ui/windows/message_queue.h"
#include "ui/windows/timer_table.h"
#include "ui/windows/window_manager.h"

namespace velmora::ui {

namespace {

constexpr UINT kMinimumPeriodMs = 10;      // the platform's shortest timer period
constexpr UINT_PTR kFirstThreadTimerId = 0x7FFF;  // ids of timers without a window start here

// A window timer asked for with id 0 gets id 1, and answers to it everywhere:
// the id SetTimer returns is the one WM_TIMER carries and KillTimer takes.
UINT_PTR window_timer_id(UINT_PTR id) { return id ? id : 1; }

}  // namespace

UINT_PTR TimerTable::set(HWND hwnd, UINT_PTR id, UINT period_ms, std::uint64_t now, TIMERPROC proc) {
    UINT period = std::max(period_ms, kMinimumPeriodMs);
    if (hwnd) {
        id = window_timer_id(id);
    } else {
        id = kFirstThreadTimerId;
        while (std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) { return !t.window && t.id == id; }))
            ++id;
    }
    std::erase_if(timers_, [&](const Timer& t) { return t.window == hwnd && t.id == id; });
    timers_.push_back({hwnd, id, period, now + period, proc});
    return id;
}

bool TimerTable::kill(HWND hwnd, UINT_PTR id) {
    if (hwnd) id = window_timer_id(id);
    return std::erase_if(timers_, [&](const Timer& t) { return t.window == hwnd && t.id == id; }) > 0;
}

Timer* TimerTable::earliest(HWND filter) {
    Timer* best = nullptr;
    for (auto& t : timers_) {
        if (filter && t.window != filter && !IsChild(filter, t.window)) continue;
        if (!best || t.due < best->due) best = &t;
    }
    return best;
}

TIMERPROC TimerTable::own_callback(const MSG& msg) const {
    if (msg.message != WM_TIMER || !msg.lParam) return nullptr;
    for (const auto& t : timers_)
        if (t.window == msg.hwnd && t.id == msg.wParam && reinterpret_cast<LPARAM>(t.proc) == msg.lParam) return t.proc;
    return nullptr;
}

void TimerTable::forget(HWND hwnd) {
    std::erase_if(timers_, [hwnd](const Timer& t) { return t.window == hwnd; });
}

}  // namespace velmora::ui

using velmora::ui::wm;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    auto& m = wm();
    if (hwnd && !m.find(hwnd)) return 0;
    return m.timers().set(hwnd, id, elapseMs, m.display().now_ms(), proc);
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    auto& m = wm();
    bool removed = m.timers().kill(hwnd, id);
    m.queue().forget_timer(hwnd, hwnd && !id ? 1 : id);
    return removed ? TRUE : FALSE;
}

DWORD GetTickCount() { return static_cast<DWORD>(wm().display().now_ms()); }
