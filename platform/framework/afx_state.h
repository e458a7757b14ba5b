// The framework's per-thread state: the message being handled, the window
// being created, and the window wrappers by handle.
#pragma once

#include <afxwin.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace velmora::framework {

struct CurrentMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct ThreadState {
    std::vector<CurrentMessage> messages;  // innermost last
    CWnd* window_being_created = nullptr;
    std::unordered_map<HWND, CWnd*> permanent;
    std::unordered_map<HWND, CWnd*> temporary;
    std::unordered_map<HMENU, CMenu*> temporary_menus;
    CWinApp* app = nullptr;
    std::wstring command_line;  // the arguments after the program's name
    // Why the program must end: a handler failed with an exception that is
    // not the framework's own. Empty while all is well; the first one counts.
    std::string failure;
};

ThreadState& state();

// Makes the next window created belong to `wnd` (attached and subclassed
// before its first message).
void hook_window_create(CWnd* wnd);
void delete_temporary_windows();

}  // namespace velmora::framework
