// Finding the program's window on a compositor's screen read back in device
// pixels, and checking it pixel by pixel: shared by the tests on every
// compositor, which differ only in how they read the screen.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "expected_pattern.h"
#include "process.h"
#include "xwd_image.h"

namespace e2e {

// Reads the whole screen; nullopt, with the reason in `error`, when it cannot.
using ScreenCapture = std::function<std::optional<RgbImage>(std::string* error)>;

// The panel's rectangle at 96 dpi grown by the scale, with room for the
// font's rounding: what the pattern checks leave out.
PixelRect grown_panel(double scale);

// Where the window's outer frame in `border` is on the screen: its first
// pixel of that colour in reading order is the window's top-left corner, and
// the runs of that colour along its edges give the size. Nothing when the
// frame is not (yet) whole.
std::optional<PixelRect> find_window(const RgbImage& screen, Rgb border = kRed);

// Waits until the screen shows a whole window of `width` x `height` device
// pixels, then checks every pixel of it outside the panel at `scale`. A
// failure says what was found instead, keeps the screen as an artifact and
// quotes `app`'s stderr.
::testing::AssertionResult shows_exact_window(const ScreenCapture& capture, int width, int height, double scale,
                                              const Process& app);

}  // namespace e2e
