/*
 * Tracks at most one repeating key and when it is next due: a press arms it, each taken repeat
 * moves the time on, and a release, a stop or a zero rate clears it.
 */
#include "display/wayland/wayland_key_repeat.h"

#include <algorithm>

namespace velmora::display::wayland {

void KeyRepeat::set_rate(std::int32_t rate, std::int32_t delay_ms) {
    rate_ = std::max(rate, 0);
    delay_ms_ = std::max(delay_ms, 0);
    // take_due divides by the rate, so no key may stay held once it is zero.
    if (rate_ == 0) held_.reset();
}

void KeyRepeat::press(std::uint32_t key, bool repeats, std::uint64_t now_ms) {
    if (!repeats || rate_ == 0) {
        held_.reset();
        return;
    }
    held_ = key;
    next_ms_ = now_ms + static_cast<std::uint64_t>(delay_ms_);
}

void KeyRepeat::release(std::uint32_t key) {
    if (held_ == key) held_.reset();
}

std::optional<std::uint64_t> KeyRepeat::due_ms() const {
    if (!held_) return std::nullopt;
    return next_ms_;
}

std::optional<std::uint32_t> KeyRepeat::take_due(std::uint64_t now_ms) {
    if (!held_ || now_ms < next_ms_) return std::nullopt;
    // The interval rounds up, so that the rate is never exceeded.
    const auto interval = static_cast<std::uint64_t>((1000 + rate_ - 1) / rate_);
    next_ms_ += interval;
    // At rate 25 the interval is 40 ms: a repeat due at 600 and taken at 610 sets 640, but taken
    // at 700 it sets 740.
    if (next_ms_ <= now_ms) next_ms_ = now_ms + interval;
    return held_;
}

}  // namespace velmora::display::wayland
