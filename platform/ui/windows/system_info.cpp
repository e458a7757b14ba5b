// System metrics and the common-controls set-up.
#include "ui/windows/window_manager.h"

int GetSystemMetrics(int index) {
    using namespace velmora;
    switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        if (!ui::wm_running()) return 0;
        auto monitors = ui::wm().display().monitors();
        if (monitors.empty()) return 0;
        return index == SM_CXSCREEN ? monitors.front().bounds.width : monitors.front().bounds.height;
    }
    case SM_CXICON:
    case SM_CYICON: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CMONITORS: return ui::wm_running() ? static_cast<int>(ui::wm().display().monitors().size()) : 0;
    default: return 0;
    }
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* icc) {
    // Buttons and statics are always there; the call only checks its record.
    return (icc && icc->dwSize == sizeof(INITCOMMONCONTROLSEX)) ? TRUE : FALSE;
}
