// Runs the real program on the headless display, single-threaded: a script of
// steps runs each time the program waits for input.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/headless/headless_display.h"
#include "framework/program_run.h"
#include "ui/resources/resources.h"
#include "ui/ui.h"
#include "ui_language_guard.h"

namespace velmora::testing {

struct ProgramRun {
    ProgramRun() = default;
    ProgramRun(int screen_width, int screen_height) : display(screen_width, screen_height) {}
    explicit ProgramRun(std::vector<display::Monitor> monitors) : display(std::move(monitors)) {}
    display::HeadlessDisplay display{1920, 1080};
    int exit_code = -1;

    ProgramRun& then(display::HeadlessDisplay::Step step) {
        display.then(std::move(step));
        return *this;
    }
    // Runs the program to its end; the script must end it, not run out.
    int run(const std::vector<std::string>& arguments = {}) {
        exit_code = framework::run_program(display, arguments);
        ui::reset_module_resources();
        EXPECT_FALSE(display.script_ran_out()) << "the program outlived its script";
        return exit_code;
    }
};

// The program's main window: its first top-level window.
inline HWND main_window() {
    auto tops = ui::top_level_windows();
    return tops.empty() ? nullptr : tops.front();
}

inline std::wstring window_text(HWND hwnd) {
    wchar_t buffer[512] = {};
    GetWindowTextW(hwnd, buffer, 512);
    return buffer;
}

inline std::wstring item_text(int id) { return window_text(GetDlgItem(main_window(), id)); }

// Centre of a control, in screen coordinates.
inline POINT centre_of(int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(main_window(), id), &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Ends the main dialog the way the Esc key does.
inline void press_escape(display::HeadlessDisplay& d) { d.key(VK_ESCAPE); }

}  // namespace velmora::testing
