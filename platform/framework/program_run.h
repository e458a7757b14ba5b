// Runs the application object on a display, from start-up to its end.
#pragma once

#include "display/display.h"

namespace velmora::framework {

// Brings the platform up on `display`, runs the framework's entry point and
// takes the platform down again; returns the process exit code.
int run_program(display::Display& display);

}  // namespace velmora::framework
