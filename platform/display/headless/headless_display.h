// A display in memory: windows are records, presenting copies pixels, the clock
// is virtual and input comes from a script that runs whenever the program waits.
#pragma once

#include <deque>
#include <functional>
#include <map>

#include "display/display.h"

namespace velmora::display {

class HeadlessDisplay final : public Display {
public:
    using Step = std::function<void(HeadlessDisplay&)>;

    explicit HeadlessDisplay(int screen_width = 1920, int screen_height = 1080);
    // Several virtual monitors, the primary first.
    explicit HeadlessDisplay(std::vector<Monitor> monitors);

    std::vector<Monitor> monitors() const override { return monitors_; }
    NativeWindow create_window(const ScreenRect& rect) override;
    std::optional<NativeWindow> make_window(const WindowRequest& request, std::string& error) override;
    void destroy_window(NativeWindow window) override;
    void set_geometry(NativeWindow window, const ScreenRect& rect) override;
    void set_visible(NativeWindow window, bool visible) override;
    void set_title(NativeWindow window, const std::string& utf8_title) override;
    void present(NativeWindow window, const pixels::Surface& surface) override;
    void present_changes(NativeWindow window, const pixels::Surface& surface, const Damage& changed) override;
    std::optional<Event> next_event(int timeout_ms) override;
    std::uint64_t now_ms() const override { return now_; }
    bool pointer_state(int& x, int& y, bool& left_down) override;
    Result minimise(NativeWindow window) override;
    void set_icon(NativeWindow window, const std::vector<IconImage>& sizes) override;
    Result set_fullscreen(NativeWindow window, bool fullscreen) override;
    Result grab_pointer(NativeWindow window) override;
    Result begin_move(NativeWindow window) override;
    void release_pointer() override { grabbed_ = 0; }
    Capabilities capabilities() const override {
        return {.manages_window_states = window_manager_, .program_places_windows = !moves_windows_,
                .keeps_minimised_windows = keeps_minimised_};
    }

    // The layout changes while the program runs: the program hears of it as
    // the next event.
    void change_monitors(std::vector<Monitor> monitors);
    // Whether a virtual window manager runs (it grants full-screen state).
    void set_window_manager(bool runs) { window_manager_ = runs; }
    // Whether the virtual screen keeps minimised windows for the user to give
    // back, as a window manager's task list does (it does unless told not to).
    void keep_minimised_windows(bool keeps) { keeps_minimised_ = keeps; }
    // The desktop's scale on every monitor (each monitor may also come with
    // its own, from the constructor or change_monitors).
    void set_scale(double scale) {
        for (Monitor& m : monitors_) m.scale = scale;
    }
    // As a compositor does: windows are moved by the display, and the program
    // cannot follow the pointer (pointer_state fails); begin_move is recorded.
    void move_windows_itself(bool moves) { moves_windows_ = moves; }
    const std::vector<NativeWindow>& moves_begun() const { return moves_begun_; }
    // As a compositor at a scale does: window sizes are shown one to one only
    // in whole steps of this many device pixels (1, any size, unless told).
    void set_size_step(int step) { size_step_ = step; }
    int size_step(NativeWindow /*window*/) const override { return size_step_; }
    // The display refuses to make windows from now on, as a server out of resources does.
    void refuse_windows(bool refuse) { refuse_windows_ = refuse; }
    NativeWindow pointer_grabbed_by() const { return grabbed_; }

    // The script: each step runs once, in order, when the program next waits
    // for input. When the steps are used up the display reports Quit, so a
    // test whose script ends early fails instead of hanging.
    void then(Step step) {
        steps_.push_back(std::move(step));
        quit_sent_ = false;
    }
    bool script_done() const { return steps_.empty(); }
    // True when the program was still waiting for input after the last step.
    bool script_ran_out() const { return quit_sent_; }

    // Input and time, for use inside steps.
    void advance(std::uint64_t ms) { now_ += ms; }
    // A key pressed and released; `text` is the character it types, as a
    // keyboard layout would give it (0 for none).
    void key(unsigned vk, Modifiers modifiers = {}, char32_t text = 0);
    // A key pressed, or let go, alone: for keys held across other input.
    void key_down(unsigned vk, Modifiers modifiers = {}, char32_t text = 0);
    void key_up(unsigned vk, Modifiers modifiers = {});
    void press(int x, int y, MouseButton button = MouseButton::Left);
    void release(int x, int y, MouseButton button = MouseButton::Left);
    void move_pointer(int x, int y);
    void click(int x, int y);
    void request_close(NativeWindow window);
    void expose(NativeWindow window);
    // The user minimises the window, or gives it back from its icon, through
    // the desktop (a window manager's button or task list), not the program.
    void iconify_by_user(NativeWindow window);
    void restore_by_user(NativeWindow window);
    // The display keeps the window on the screen by putting it at (x, y)
    // rather than where it was asked (as a compositor does with a popup).
    void place_elsewhere(NativeWindow window, int x, int y);
    // As a window manager does with every top-level window: where the
    // program asks to put one, the desktop puts it where `placer` says (out
    // of a panel, tiled), and reports that when it is not what was asked.
    using Placer = std::function<ScreenRect(const ScreenRect& asked, WindowState state)>;
    void place_windows_by(Placer placer) { placer_ = std::move(placer); }
    // The desktop changes a top-level window by itself (maximises, tiles or
    // moves it), and reports it.
    void reconfigure_by_desktop(NativeWindow window, const ScreenRect& rect, WindowState state);

    // What the screen shows.
    struct NativeRecord {
        ScreenRect rect;
        bool visible = false;
        std::string title;
        WindowKind kind = WindowKind::Normal;
        NativeWindow owner = 0;
        std::vector<IconImage> icon;
        bool fullscreen = false;
        WindowState state = WindowState::Normal;  // what the desktop gave it
        bool iconic = false;  // minimised: shown as an icon, visible or not
        pixels::Surface shown;  // the last presented picture
        Damage changed;      // what its present said changed (empty: all of it)
        int presents = 0;
    };
    const std::map<NativeWindow, NativeRecord>& windows() const { return windows_; }
    int windows_created() const { return created_; }
    // Whether present keeps a copy of each picture (on by default; a benchmark
    // of drawing turns it off, as the copy is the display's work, not the program's).
    void keep_presented_frames(bool keep) { keep_frames_ = keep; }
    // Called after each present, with the window that was presented.
    std::function<void(NativeWindow)> on_present;

private:
    void push(Event e);
    void report_configured(NativeWindow window, const NativeRecord& record);
    void drop_reports_of(NativeWindow window);
    void button(EventKind kind, int x, int y, MouseButton which);

    std::vector<Monitor> monitors_;
    bool window_manager_ = false;
    bool refuse_windows_ = false;
    bool moves_windows_ = false;
    bool keeps_minimised_ = true;
    int size_step_ = 1;
    std::vector<NativeWindow> moves_begun_;
    Placer placer_;
    NativeWindow grabbed_ = 0;
    std::uint64_t now_ = 1000;
    std::map<NativeWindow, NativeRecord> windows_;
    NativeWindow next_id_ = 1;
    int created_ = 0;
    std::deque<Event> events_;
    std::deque<Step> steps_;
    bool quit_sent_ = false;
    bool keep_frames_ = true;
    int pointer_x_ = 0;
    int pointer_y_ = 0;
    bool left_down_ = false;
};

}  // namespace velmora::display
