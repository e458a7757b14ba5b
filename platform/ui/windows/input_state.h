// Who has the keyboard focus, which top-level window is active, which window
// has captured the mouse, which keys are held and where the pointer was last
// seen. The setters only record: the messages that go with a change are sent
// by SetFocus, SetActiveWindow and ReleaseCapture.
#pragma once

#include <windows.h>

#include <cstdint>

namespace velmora::ui {

// The last left press, for telling a double-click from two clicks.
struct LastClick {
    HWND window = nullptr;
    std::uint64_t time = 0;
    POINT at{};
    bool valid = false;
};

class InputState {
public:
    HWND focus() const { return focus_; }
    HWND active() const { return active_; }
    HWND capture() const { return capture_; }
    void set_focus(HWND hwnd) { focus_ = hwnd; }
    void set_active(HWND hwnd) { active_ = hwnd; }
    void set_capture(HWND hwnd) { capture_ = hwnd; }

    bool key_down(UINT vk) const { return vk < 256 && (keys_[vk] & 0x80) != 0; }
    void set_key(UINT vk, bool down) {
        if (vk < 256) keys_[vk] = down ? 0x80 : 0;
    }

    POINT cursor() const { return cursor_; }
    void set_cursor(POINT at) { cursor_ = at; }

    LastClick& last_click() { return last_click_; }

    // A destroyed window holds nothing any more.
    void forget(HWND hwnd) {
        if (focus_ == hwnd) focus_ = nullptr;
        if (capture_ == hwnd) capture_ = nullptr;
        if (active_ == hwnd) active_ = nullptr;
        if (last_click_.window == hwnd) last_click_ = {};
    }

private:
    HWND focus_ = nullptr;
    HWND active_ = nullptr;
    HWND capture_ = nullptr;
    BYTE keys_[256]{};
    POINT cursor_{};
    LastClick last_click_;
};

}  // namespace velmora::ui
