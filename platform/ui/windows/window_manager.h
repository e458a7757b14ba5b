// What the windows room offers the other rooms of the platform: the window
// records and classes, the window manager that keeps them, sending and
// posting, painting and presenting, geometry changes and default processing.
// Programs use windows.h; the framework and tests use ui/ui.h.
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
#include "ui/handle_slots.h"
#include "ui/windows/update_region.h"
#include "ui/ui.h"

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
    // Brought to the top of its siblings after they were made: it shows over
    // the lower siblings it overlaps instead of being drawn over by them.
    bool raised = false;
    // The scale a top-level window was laid out at; one that comes to lie on
    // a monitor of another scale hears of it (WM_DPICHANGED) and is laid out anew.
    double laid_out_scale = 1.0;
    bool following_scale = false;  // while it hears of it, a move it makes asks nothing more
    RECT rect{};               // top-level: screen; child: parent's client coordinates
    std::wstring text;
    LONG_PTR user_data = 0;
    std::vector<std::uint8_t> extra;
    HINSTANCE instance = nullptr;

    // What waits for WM_PAINT. A minimised window needs painting (its icon)
    // with nothing in its region, so the flag is kept beside the region.
    bool needs_paint = false;
    bool needs_erase = false;
    UpdateRegion update;

    ShowState show_state = ShowState::Normal;
    RECT normal_rect{};        // where a restore returns to
    // The program last asked for the maximised state: a normal place the
    // desktop reports meanwhile (a step on its way to or out of full
    // screen) is not where a restore returns to.
    bool asked_maximized = false;
    bool restore_maximized = false;  // minimised while maximised: restoring maximises again
    HICON icon_big = nullptr;
    HICON icon_small = nullptr;
    HMENU system_menu = nullptr;
    bool close_box_pressed = false;  // the caption's close box is held down
    bool destroying = false;

    // Top-level windows own the pixels that they and their children draw.
    display::NativeWindow native = 0;
    gdi::Surface surface;
    bool surface_changed = false;
    // The parts of the surface drawn into since it was last presented
    // (mark_drawn); the whole of it while changed_whole is set or none is listed.
    display::Damage changed_parts;
    bool changed_whole = false;
    bool native_shown = false;  // mapped on the display
    // The native window's state: full screen once asked for and granted,
    // and otherwise as the display last reported it.
    display::WindowState native_state = display::WindowState::Normal;
};

class InputState;
class MessageQueue;
struct KeyInput;
class TimerTable;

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
    // Every window in the table, children included: what a leak shows in.
    std::size_t window_count() const { return creation_order_.size(); }

    const WindowClass* find_class(const std::wstring& name) const;
    ATOM register_class(const WindowClass& cls);

    // Window geometry helpers (all in screen coordinates).
    RECT screen_rect(const Window& w);
    RECT client_rect_screen(const Window& w);
    Window* top_level_of(Window& w);

    // The thread's input state, message queue and timers, each kept by a
    // class of its own in this room.
    InputState& input() { return *input_; }
    MessageQueue& queue() { return *queue_; }
    TimerTable& timers() { return *timers_; }

    // Called for every window right after it is entered in the table and
    // before its first message: the framework attaches its wrapper object here.
    CreationHook creation_hook;
    // Set by the dialog manager around the creation of a dialog window.
    CreationHook pending_creation;
    TraceHook trace;

private:
    display::Display& display_;
    std::unique_ptr<InputState> input_;
    std::unique_ptr<MessageQueue> queue_;
    std::unique_ptr<TimerTable> timers_;
    HandleSlots<Window, HWND> windows_;
    std::vector<std::unique_ptr<WindowClass>> classes_;
    std::vector<HWND> creation_order_;
};

// The window manager of this process; aborts with a message if none is running.
WindowManager& wm();
bool wm_running();
// Makes a window manager on `display` the process's own, or ends it.
void create_window_manager(display::Display& display);
void destroy_window_manager();

// A top-level window that now lies on a monitor of another scale than the one
// it was laid out at is sent WM_DPICHANGED (scale.cpp).
void follow_scale(HWND hwnd);
// What default processing of WM_DPICHANGED does: the window takes the
// suggested rectangle, or a maximised one keeps it as its restored place.
void take_suggested_rect(HWND hwnd, const RECT& suggested);

// Puts a message at the end of the queue.
void post(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// Puts keyboard input at the end of the queue, addressed when it is retrieved.
void post_key(UINT msg, WPARAM wp, LPARAM lp, const KeyInput& key);
// Puts pointer input at the end of the queue, made a message when it is retrieved.
void post_pointer(const display::Event& event);
// Queues what the display has as messages, waiting up to `timeout_ms` for the
// first event (0 polls).
void pump_display(int timeout_ms);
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
// The top-level window `top` is about to be drawn into within `area`
// (surface pixels), through a device context just made: its surface is made
// ready for drawing (see PixelMemory::prepare_for_drawing) and the area is
// presented next time.
void mark_drawn(Window& top, const gdi::PixelRect& area);
// The whole picture of `top` is presented next time (shown anew, exposed).
void mark_whole_for_present(Window& top);
// Gives a top-level window a surface of its size; false (and an empty
// surface) when that size cannot be had.
[[nodiscard]] bool resize_surface(Window& top);

// Window rectangles stay within +-kMaxCoordinate, so that sums of
// coordinates and sizes cannot overflow; placed_rect clamps a request there.
constexpr int kMaxCoordinate = 1 << 24;
RECT placed_rect(long long x, long long y, long long cx, long long cy);
// A top-level window's rectangle with its size rounded up to the step its
// native window is shown one to one in (Display::size_step); as it was for
// a child, a window not in its normal state, or a display with no step.
RECT rounded_to_size_step(const Window& w, const RECT& r);

// Geometry changes with their notifications (window_geometry.cpp).
// `client_before`, when given, is the client rectangle (screen) to compare
// with, for a change of state that has already changed what the client is.
// A change the program makes is asked of the display; one the display
// reported has happened already, and is only followed.
enum class GeometryFrom { Program, Display };
bool set_window_pos(Window& w, HWND insert_after, int x, int y, int cx, int cy, UINT flags,
                    const RECT* client_before = nullptr, GeometryFrom from = GeometryFrom::Program);
// The display reported what a top-level window really is (reported_geometry.cpp).
void follow_reported_geometry(HWND hwnd, const display::Event& report);
void show_state_change(Window& w, int cmd);
void notify_pos_changed(HWND hwnd, const WINDOWPOS& pos);
RECT maximized_rect_for(const Window& w);
// The monitor that holds most of a screen rectangle, else the nearest one.
display::Monitor monitor_for(const RECT& r);
// After a change of the monitor layout, maximised windows fit their monitor's new rectangle.
void refit_maximized_windows();

LRESULT default_window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// The platform's move loop for a caption drag, from the pointer's press position.
void run_move_loop(HWND hwnd, POINT press_screen);
// The keyboard move of the system menu's Move: the arrow keys move the
// window, Enter (or a click) leaves it there, Esc puts it back.
void run_keyboard_move(HWND hwnd);

}  // namespace velmora::ui
