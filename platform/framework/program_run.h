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
int run_program(display::Display& display, const std::vector<std::string>& arguments = {});

}  // namespace velmora::framework
