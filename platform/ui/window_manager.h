// The window manager's own records: windows, classes and the per-process state.
// Only platform code includes this; programs use windows.h.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/display.h"
#include "gdi/surface.h"

namespace velmora::ui {

struct WindowClass {
    std::wstring name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int window_extra = 0;
    HBRUSH background = nullptr;
    HICON icon = nullptr;
};

enum class ShowState { Normal, Maximized, Minimized };

struct Window {
    HWND handle = nullptr;
    const WindowClass* window_class = nullptr;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD ex_style = 0;
    LONG_PTR id = 0;           // a child's control id
    HWND parent = nullptr;     // children only
    HWND owner = nullptr;      // top-level windows only
    std::vector<HWND> children;  // z-order, topmost first
    RECT rect{};               // top-level: screen; child: parent's client coordinates
    std::wstring text;
    LONG_PTR user_data = 0;
    std::vector<std::uint8_t> extra;
    HINSTANCE instance = nullptr;

    // Update region, kept as its bounding rectangle in client coordinates.
    bool needs_paint = false;
    bool needs_erase = false;
    RECT update{};

    ShowState show_state = ShowState::Normal;
    RECT normal_rect{};        // where a restore returns to
    HICON icon_big = nullptr;
    HICON icon_small = nullptr;
    HMENU system_menu = nullptr;
    bool destroying = false;

    // Top-level windows own the pixels that they and their children draw.
    display::NativeWindow native = 0;
    gdi::Surface surface;
    bool surface_changed = false;
    bool native_shown = false;  // mapped on the display
};

// Things the tests observe without re-reading code: each invalidation as it is asked for.
struct TraceEvent {
    enum class Kind { Invalidate, Validate, Present };
    Kind kind;
    HWND window;
    bool whole_client;
    RECT rect;
    bool erase;
};

struct Timer {
    HWND window;
    UINT_PTR id;
    UINT period;
    std::uint64_t due;
    TIMERPROC proc;
};

// Called for every window right after it is entered in the table and before
// its first message: the framework attaches its wrapper object here.
using CreationHook = std::function<void(HWND)>;

class WindowManager {
public:
    explicit WindowManager(display::Display& display);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    display::Display& display() { return display_; }

    Window* find(HWND hwnd);
    HWND add(std::unique_ptr<Window> window);
    void remove(HWND hwnd);
    std::vector<HWND> top_level_windows() const;  // creation order

    const WindowClass* find_class(const std::wstring& name) const;
    ATOM register_class(const WindowClass& cls);

    // Window geometry helpers (all in screen coordinates).
    RECT screen_rect(const Window& w);
    RECT client_rect_screen(const Window& w);
    Window* top_level_of(Window& w);

    // Input state.
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    BYTE key_state[256]{};
    POINT cursor{};
    struct LastClick {
        HWND window = nullptr;
        std::uint64_t time = 0;
        POINT at{};
        bool valid = false;
    } last_click;

    // The queue.
    std::deque<MSG> posted;
    bool quit_posted = false;
    int quit_code = 0;
    std::vector<Timer> timers;
    int send_depth = 0;
    MSG last_message{};

    CreationHook creation_hook;
    // Set by the dialog manager around the creation of a dialog window.
    CreationHook pending_creation;
    std::function<void(const TraceEvent&)> trace;

private:
    display::Display& display_;
    struct Slot {
        std::uint32_t generation = 0;
        std::unique_ptr<Window> window;
    };
    std::vector<Slot> slots_;
    std::vector<std::unique_ptr<WindowClass>> classes_;
    std::vector<HWND> creation_order_;
};

// The window manager of this process; aborts with a message if none is running.
WindowManager& wm();
bool wm_running();

// Brings the platform up on a display (registers the system classes) and down again.
void start(display::Display& display);
void stop();

// Puts a message at the end of the queue.
void post(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// Sends a message straight to a window's procedure.
LRESULT send(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
void emit(const TraceEvent& event);

// Painting and presenting (painting.cpp).
void invalidate(Window& w, const RECT* client_rect, bool erase);
enum class PresentWhen {
    PaintedWhole,  // only windows with nothing left waiting for WM_PAINT
    Now,           // every changed window, as before the thread sleeps
};
void present_changed_surfaces(PresentWhen when = PresentWhen::Now);
gdi::Surface* surface_for(Window& w, int& origin_x, int& origin_y, gdi::PixelRect& clip);
void resize_surface(Window& top);

// Geometry changes with their notifications (window_geometry.cpp).
bool set_window_pos(Window& w, HWND insert_after, int x, int y, int cx, int cy, UINT flags);
void show_state_change(Window& w, int cmd);
void notify_pos_changed(HWND hwnd, const WINDOWPOS& pos);
// The first visible window (parents before children, children topmost first) that waits for WM_PAINT.
HWND window_needing_paint();
RECT maximized_rect_for(const Window& w);

LRESULT default_window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// The platform's move loop for a caption drag, from the pointer's press position.
void run_move_loop(HWND hwnd, POINT press_screen);

// Dialog manager internals (dialog_manager.cpp).
void register_dialog_class();
// Whether EndDialog has been called for a dialog, and with what result.
bool dialog_ended(HWND dialog, INT_PTR& result);
// Controls (controls_*.cpp).
void register_button_class();
void register_static_class();

// The user-interface language: LANGUAGE, LC_ALL, LC_MESSAGES, LANG, first set one wins.
std::uint16_t ui_language();
}  // namespace velmora::ui

namespace velmora::ui {
void destroy_menu(HMENU menu);
}  // namespace velmora::ui
