// What the platform found and did, told when the user asks (--verbose): the
// display chosen, its monitors, its pixel format, how frames reach the screen,
// the window manager or compositor, and every fallback as it happens. One
// plain line per fact on stderr; nothing unless switched on.
#pragma once

#include <cstdarg>
#include <cstdio>

namespace velmora::display {

inline bool& verbose_reports() {
    static bool on = false;
    return on;
}

// Switched on once, at start, before any thread that reports is started.
inline void set_verbose(bool on) { verbose_reports() = on; }
inline bool verbose() { return verbose_reports(); }

// One line, printf-style, without its line feed; whole lines even when
// threads report at once.
[[gnu::format(printf, 1, 2)]] inline void report(const char* format, ...) {
    if (!verbose()) return;
    std::va_list arguments;
    va_start(arguments, format);
    flockfile(stderr);
    std::fputs("velmora: ", stderr);
    std::vfprintf(stderr, format, arguments);
    std::fputc('\n', stderr);
    funlockfile(stderr);
    va_end(arguments);
}

}  // namespace velmora::display
