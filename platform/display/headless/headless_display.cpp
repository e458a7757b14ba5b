/*
 * Simulates a desktop for a program under test, with no real screen behind it. Calls from the
 * program change window records, while script steps play the user and the desktop by queueing
 * events through push. next_event joins the two sides: it hands out queued events and, when the
 * queue is empty and the caller is willing to wait, runs one script step to produce more. Time
 * moves only when a step advances the clock, so runs do not depend on real time.
 */
#include "display/headless/headless_display.h"

#include "display/report.h"

#include <algorithm>
#include <cstring>

namespace velmora::display {

// The work area equals the full bounds, so this virtual screen has no panels.
HeadlessDisplay::HeadlessDisplay(int screen_width, int screen_height)
    : HeadlessDisplay(std::vector<Monitor>{Monitor{{0, 0, screen_width, screen_height}, {0, 0, screen_width, screen_height}}}) {}

HeadlessDisplay::HeadlessDisplay(std::vector<Monitor> monitors) : monitors_(std::move(monitors)) {
    report("display: headless, in memory, with a virtual clock and scripted input");
    for (std::size_t i = 0; i < monitors_.size(); ++i) {
        const Monitor& m = monitors_[i];
        report("monitor %zu: %dx%d device pixels at %d,%d, scale %.3g", i + 1, m.bounds.width, m.bounds.height,
               m.bounds.x, m.bounds.y, m.scale);
    }
    report("frames: copied into the display's memory");
}

// Goes through make_window, the reverse of the base class, so both ways of making a window share
// one path. A refusal becomes 0, which no window gets at the start because ids count up from 1.
NativeWindow HeadlessDisplay::create_window(const ScreenRect& rect) {
    std::string ignored;
    return make_window(WindowRequest{rect}, ignored).value_or(0);
}

std::optional<NativeWindow> HeadlessDisplay::make_window(const WindowRequest& request, std::string& error) {
    if (refuse_windows_) {
        error = "the display refuses to make windows";
        return std::nullopt;
    }
    NativeWindow id = next_id_++;
    // Indexing creates the record with its defaults, so a new window starts hidden, in the normal
    // state and with no picture.
    NativeRecord& record = windows_[id];
    record.rect = request.rect;
    record.kind = request.kind;
    record.owner = request.owner;
    record.title = request.utf8_title;
    ++created_;
    return id;
}

void HeadlessDisplay::set_icon(NativeWindow window, const std::vector<IconImage>& sizes) {
    if (auto it = windows_.find(window); it != windows_.end()) it->second.icon = sizes;
}

Result HeadlessDisplay::set_fullscreen(NativeWindow window, bool fullscreen) {
    auto it = windows_.find(window);
    if (it == windows_.end()) return Result::failure("no such window");
    if (!window_manager_) return Result::failure("no window manager runs: the platform places the window itself");
    it->second.fullscreen = fullscreen;
    // Only the state changes: the rectangle stays as it was and no Configured event is queued.
    // Leaving full screen always gives Normal, whatever the state was before.
    it->second.state = fullscreen ? WindowState::FullScreen : WindowState::Normal;
    drop_reports_of(window);
    return Result::success();
}

// News of a window that the program has asked to change since is out of
// date, as a real display knows by its requests' order: it is not told.
void HeadlessDisplay::drop_reports_of(NativeWindow window) {
    // Removes only this window's Configured events; the others keep their order in the queue.
    std::erase_if(events_, [window](const Event& e) { return e.kind == EventKind::Configured && e.window == window; });
}

void HeadlessDisplay::report_configured(NativeWindow window, const NativeRecord& record) {
    push(configured_event(window, record.rect, record.state));
}

// Takes the rectangle as given, without asking placer_, and keeps the fullscreen flag in step with
// the state.
void HeadlessDisplay::reconfigure_by_desktop(NativeWindow window, const ScreenRect& rect, WindowState state) {
    auto it = windows_.find(window);
    if (it == windows_.end()) return;
    it->second.rect = rect;
    it->second.state = state;
    it->second.fullscreen = state == WindowState::FullScreen;
    report_configured(window, it->second);
}

Result HeadlessDisplay::grab_pointer(NativeWindow window) {
    if (windows_.find(window) == windows_.end()) return Result::failure("no such window");
    grabbed_ = window;
    return Result::success();
}

void HeadlessDisplay::change_monitors(std::vector<Monitor> monitors) {
    // Replaced before the event is queued, so a program that reacts to it already reads the new
    // layout from monitors().
    monitors_ = std::move(monitors);
    push(Event{EventKind::MonitorsChanged});
}

void HeadlessDisplay::destroy_window(NativeWindow window) {
    windows_.erase(window);
    // The grab ends with its window, so pointer_grabbed_by does not go on naming a destroyed one.
    if (grabbed_ == window) grabbed_ = 0;
}

void HeadlessDisplay::set_geometry(NativeWindow window, const ScreenRect& rect) {
    auto it = windows_.find(window);
    if (it == windows_.end()) return;
    NativeRecord& record = it->second;
    record.rect = rect;
    // Has to come before report_configured below, or the fresh report would be erased along with
    // the stale ones.
    drop_reports_of(window);
    if (!placer_ || record.kind == WindowKind::Popup) return;
    record.rect = placer_(rect, record.state);
    // Asked for 800x600 at 0,0 with a placer that keeps 30 pixels free at the top, the record gets
    // 0,30 and a Configured event says so. Had the placer returned 0,0, nothing would be queued.
    if (record.rect != rect) report_configured(window, record);
}

void HeadlessDisplay::set_visible(NativeWindow window, bool visible) {
    auto it = windows_.find(window);
    if (it == windows_.end()) return;
    it->second.visible = visible;
    it->second.iconic = false;  // shown again or withdrawn, it is no icon any more
}

Result HeadlessDisplay::minimise(NativeWindow window) {
    auto it = windows_.find(window);
    if (it == windows_.end()) return Result::failure("no such window");
    if (!keeps_minimised_) return Result::failure("the virtual screen keeps no minimised windows");
    // No Iconified event follows, since that one is kept for minimising the program did not ask
    // for.
    it->second.iconic = true;
    return Result::success();
}

void HeadlessDisplay::iconify_by_user(NativeWindow window) {
    auto it = windows_.find(window);
    // A window that is already an icon is left alone, so a repeated call queues no second event.
    if (it == windows_.end() || it->second.iconic) return;
    it->second.iconic = true;
    Event e{EventKind::Iconified};
    e.window = window;
    push(e);
}

void HeadlessDisplay::restore_by_user(NativeWindow window) {
    auto it = windows_.find(window);
    if (it == windows_.end() || !it->second.iconic) return;
    it->second.iconic = false;
    Event e{EventKind::Restored};
    e.window = window;
    push(e);
}

void HeadlessDisplay::set_title(NativeWindow window, const std::string& utf8_title) {
    if (auto it = windows_.find(window); it != windows_.end()) it->second.title = utf8_title;
}

void HeadlessDisplay::present(NativeWindow window, const pixels::Surface& surface) {
    present_changes(window, surface, {});
}

void HeadlessDisplay::present_changes(NativeWindow window, const pixels::Surface& surface, const Damage& changed) {
    auto it = windows_.find(window);
    if (it == windows_.end()) return;
    // Copies the whole surface even when only parts changed, so shown is always a complete
    // picture.
    if (keep_frames_) it->second.shown = surface;
    it->second.changed = changed;
    ++it->second.presents;
    // Runs last, when the record is up to date. The iterator is not used afterwards, so the
    // callback may destroy the window.
    if (on_present) on_present(window);
}

std::optional<Event> HeadlessDisplay::next_event(int timeout_ms) {
    // A poll (timeout 0) never runs the script. Otherwise at most one step runs per call, and one
    // that queues nothing makes the call return nothing, even for a negative timeout. A step that
    // clicks queues two events: this call returns the press, and the next returns the release
    // without running another step.
    if (events_.empty() && timeout_ms != 0) {
        if (!steps_.empty()) {
            // Moved out and removed before it runs, so a step can add more steps with then()
            // without disturbing itself.
            Step step = std::move(steps_.front());
            steps_.pop_front();
            step(*this);
        } else if (!quit_sent_) {
            // Quit is sent once; then() clears the flag, so a script extended later can end with a
            // Quit of its own.
            quit_sent_ = true;
            push(Event{EventKind::Quit});
        }
    }
    if (events_.empty()) return std::nullopt;
    Event e = events_.front();
    events_.pop_front();
    return e;
}

Result HeadlessDisplay::begin_move(NativeWindow window) {
    if (!moves_windows_) return Display::begin_move(window);
    moves_begun_.push_back(window);
    return Result::success();
}

bool HeadlessDisplay::pointer_state(int& x, int& y, bool& left_down) {
    if (moves_windows_) return false;
    x = pointer_x_;
    y = pointer_y_;
    left_down = left_down_;
    return true;
}

void HeadlessDisplay::push(Event e) {
    // Stamped when queued, not when delivered: events pushed at 1000 and, after advance(50), at
    // 1050 keep those times even if both are read later.
    e.time_ms = now_;
    events_.push_back(e);
}

void HeadlessDisplay::key(unsigned vk, Modifiers modifiers, char32_t text) {
    key_down(vk, modifiers, text);
    // The typed character travels with the press alone; the release carries only the key and
    // modifiers.
    key_up(vk, modifiers);
}

void HeadlessDisplay::key_down(unsigned vk, Modifiers modifiers, char32_t text) {
    Event down{EventKind::KeyDown};
    down.key = vk;
    down.modifiers = modifiers;
    down.text = text;
    push(down);
}

void HeadlessDisplay::key_up(unsigned vk, Modifiers modifiers) {
    Event up{EventKind::KeyUp};
    up.key = vk;
    up.modifiers = modifiers;
    push(up);
}

void HeadlessDisplay::button(EventKind kind, int x, int y, MouseButton which) {
    pointer_x_ = x;
    pointer_y_ = y;
    // Other buttons leave the left button's state as it was, so a right click during a left drag
    // does not end it.
    if (which == MouseButton::Left) left_down_ = kind == EventKind::ButtonDown;
    Event e{kind};
    e.button = which;
    e.x = x;
    e.y = y;
    // The event's window stays 0, even during a grab, which is only recorded; the program has to
    // find the target from the coordinates.
    push(e);
}

void HeadlessDisplay::press(int x, int y, MouseButton which) { button(EventKind::ButtonDown, x, y, which); }

void HeadlessDisplay::release(int x, int y, MouseButton which) { button(EventKind::ButtonUp, x, y, which); }

void HeadlessDisplay::move_pointer(int x, int y) {
    pointer_x_ = x;
    pointer_y_ = y;
    Event e{EventKind::PointerMove};
    e.x = x;
    e.y = y;
    push(e);
}

void HeadlessDisplay::click(int x, int y) {
    press(x, y);
    release(x, y);
}

void HeadlessDisplay::request_close(NativeWindow window) {
    Event e{EventKind::CloseRequest};
    e.window = window;
    push(e);
}

void HeadlessDisplay::place_elsewhere(NativeWindow window, int x, int y) {
    const auto it = windows_.find(window);
    if (it == windows_.end()) return;
    it->second.rect.x = x;
    it->second.rect.y = y;
    // Reported as Moved rather than Configured, so a later set_geometry does not drop it from the
    // queue.
    Event e{EventKind::Moved};
    e.window = window;
    e.x = x;
    e.y = y;
    push(e);
}

// Queues the event without checking that the window exists, as request_close does too.
void HeadlessDisplay::expose(NativeWindow window) {
    Event e{EventKind::Exposed};
    e.window = window;
    push(e);
}

}  // namespace velmora::display
