// The thread's timers: which window asked for which id at which period, and
// when each is next due on the display's clock.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace velmora::ui {

struct Timer {
    HWND window;
    UINT_PTR id;
    UINT period;
    std::uint64_t due;
    TIMERPROC proc;
};

class TimerTable {
public:
    // Sets or resets a timer; returns the id SetTimer answers with.
    UINT_PTR set(HWND hwnd, UINT_PTR id, UINT period_ms, std::uint64_t now, TIMERPROC proc);
    bool kill(HWND hwnd, UINT_PTR id);
    // The timer due first among `filter` and its children (all windows when
    // `filter` is null), or nullptr.
    Timer* earliest(HWND filter);
    // The callback of the timer a WM_TIMER names, if the message carries the
    // one that timer was set with: a WM_TIMER that anyone can post must not
    // carry code to run.
    TIMERPROC own_callback(const MSG& msg) const;
    void forget(HWND hwnd);

private:
    std::vector<Timer> timers_;
};

}  // namespace velmora::ui
