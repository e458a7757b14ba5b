// Key repeat, which a Wayland client does itself: the compositor only says
// how fast (wl_keyboard.repeat_info) and sends one press and one release.
// This keeps the time of the next repeat of the key held; the display waits
// for it with its poll timeout, so no timer or thread is needed.
#pragma once

#include <cstdint>
#include <optional>

namespace velmora::display::wayland {

class KeyRepeat {
public:
    // Repeats per second (0: none) and the wait before the first, in ms.
    void set_rate(std::int32_t rate, std::int32_t delay_ms);
    // A press of `key` at `now_ms`: it repeats from then on, replacing any
    // key that repeated before. Keys that do not repeat only end the last one.
    void press(std::uint32_t key, bool repeats, std::uint64_t now_ms);
    // The release of `key`; the release of another key changes nothing.
    void release(std::uint32_t key);
    void stop() { held_.reset(); }

    // When the next repeat is due, if a key repeats.
    std::optional<std::uint64_t> due_ms() const;
    // The key to repeat now, if one is due at `now_ms`; the next repeat is
    // then one interval later, counted from now where the program was busy
    // for longer than that (it is not handed a burst of the repeats it missed).
    std::optional<std::uint32_t> take_due(std::uint64_t now_ms);

    std::int32_t rate() const { return rate_; }
    std::int32_t delay_ms() const { return delay_ms_; }

private:
    // The defaults a compositor that never says otherwise gets (sway's own).
    std::int32_t rate_ = 25;
    std::int32_t delay_ms_ = 600;
    std::optional<std::uint32_t> held_;
    std::uint64_t next_ms_ = 0;
};

}  // namespace velmora::display::wayland
