/*
 * Runs the MFC entry point between starting and stopping the user interface, and turns a failure
 * text left in the shared state into exit status 1. The failure text and command line are cleared
 * first, so nothing from an earlier run carries over.
 */
#include "framework/program_run.h"

#include <afxwin.h>

#include "afx_state.h"
#include "gdi/text_encoding.h"
#include "ui/ui.h"

namespace velmora::framework {

int run_program(display::Display& display, const std::vector<std::string>& arguments, std::string* failure) {
    state().failure.clear();
    auto& command_line = state().command_line;
    command_line.clear();
    for (const auto& argument : arguments) {
        if (!command_line.empty()) command_line += L' ';
        command_line += gdi::wide_from_utf8(argument);
    }
    ui::start(display);
    int code = AfxWinMain();
    ui::stop();
    auto& s = state();
    s.permanent.clear();
    s.messages.clear();
    s.window_being_created = nullptr;
    if (s.failure.empty()) return code;
    if (failure) *failure = s.failure;
    s.failure.clear();
    return 1;
}

}  // namespace velmora::framework
