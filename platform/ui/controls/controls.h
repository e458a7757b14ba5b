// What the controls room offers the other rooms: the system control classes,
// and what every control class of the platform's needs.
#pragma once

#include <windows.h>

namespace velmora::ui {

// Register the "Button", "Static" and "Edit" classes with the window manager.
void register_button_class();
void register_static_class();
void register_edit_class();

// Registers a control class whose per-window slots are `slots` LONG_PTRs.
void register_control_class(LPCWSTR name, UINT class_style, WNDPROC proc, int slots);
// Answers WM_PAINT: `paint` draws into the paint cycle's device context.
LRESULT paint_control(HWND hwnd, void (*paint)(HWND hwnd, HDC dc));

}  // namespace velmora::ui
