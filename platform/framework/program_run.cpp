#include "framework/program_run.h"

#include <afxwin.h>

#include "afx_state.h"
#include "ui/ui.h"

namespace velmora::framework {

int run_program(display::Display& display) {
    ui::start(display);
    int code = AfxWinMain();
    ui::stop();
    auto& s = state();
    s.permanent.clear();
    s.messages.clear();
    s.window_being_created = nullptr;
    return code;
}

}  // namespace velmora::framework
