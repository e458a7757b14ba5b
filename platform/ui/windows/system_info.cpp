// System metrics and the common-controls set-up.
#include <cstdint>
#include <limits>

#include "ui/ui.h"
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
    // Icon sizes grow with the primary monitor's scale.
    case SM_CXICON:
    case SM_CYICON: return ui::scaled(32, ui::window_scale(nullptr));
    case SM_CXSMICON:
    case SM_CYSMICON: return ui::scaled(16, ui::window_scale(nullptr));
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    // How far a press must travel before it becomes a drag.
    case SM_CXDRAG:
    case SM_CYDRAG: return ui::scaled(4, ui::window_scale(nullptr));
    case SM_CMONITORS: return ui::wm_running() ? static_cast<int>(ui::wm().display().monitors().size()) : 0;
    default: return 0;
    }
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* icc) {
    // Buttons and statics are always there; the call only checks its record.
    return (icc && icc->dwSize == sizeof(INITCOMMONCONTROLSEX)) ? TRUE : FALSE;
}

int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    // Halves round away from zero.
    std::int64_t half = (c < 0 ? -static_cast<std::int64_t>(c) : c) / 2;
    if ((product < 0) != (c < 0)) half = -half;
    const std::int64_t result = (product + half) / c;
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min()) return -1;
    return static_cast<int>(result);
}
