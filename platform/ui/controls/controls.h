// What the controls room offers the other rooms: the system control classes.
#pragma once

namespace velmora::ui {

// Register the "Button", "Static" and "Edit" classes with the window manager.
void register_button_class();
void register_static_class();
void register_edit_class();

}  // namespace velmora::ui
