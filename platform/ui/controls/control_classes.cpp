// What every control class of the platform's shares: its registration and
// its paint cycle.
#include "ui/controls/controls.h"

namespace velmora::ui {

void register_control_class(LPCWSTR name, UINT class_style, WNDPROC proc, int slots) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = class_style;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = slots * static_cast<int>(sizeof(LONG_PTR));
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
}

LRESULT paint_control(HWND hwnd, void (*paint)(HWND hwnd, HDC dc)) {
    PAINTSTRUCT ps;
    if (HDC dc = BeginPaint(hwnd, &ps)) {
        paint(hwnd, dc);
        EndPaint(hwnd, &ps);
    }
    return 0;
}

}  // namespace velmora::ui
