// Runs the application object on a display, from start-up to its end.
#pragma once

#include <string>
#include <vector>

#include "display/display.h"

namespace velmora::framework {

// Brings the platform up on `display`, runs the framework's entry point with
// the command-line arguments (the application object finds them, joined by
// spaces, in m_lpCmdLine) and takes the platform down again; returns the
// process exit code.
// A handler that failed beyond the framework's own exceptions ends the run
// with status 1, and `failure` (when given) says why in one line.
int run_program(display::Display& display, const std::vector<std::string>& arguments = {},
                std::string* failure = nullptr);

}  // namespace velmora::framework
