// The program's entry point: opens the display, runs the application object
// and closes the display again.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "display/display.h"
#include "framework/program_run.h"

int main(int argc, char** argv) {
    std::string error;
    auto display = velmora::display::open_default_display(error);
    if (!display) {
        std::fprintf(stderr, "velmora: %s\n", error.c_str());
        return 1;
    }
    return velmora::framework::run_program(*display, std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
}
