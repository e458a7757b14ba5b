// Real windows on an X11 server through SDL2: borderless windows that the
// platform places itself, software surfaces presented pixel for pixel.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "display/display.h"
#include "display/sdl/x11_connection.h"

struct SDL_Window;
union SDL_Event;

namespace velmora::display::sdl {

class SdlDisplay final : public Display {
public:
    // Opens the X11 display named by DISPLAY. Only one can be open at a time
    // (SDL's video state is process-wide). On failure returns nullptr and a
    // one-line reason in `error`.
    static std::unique_ptr<SdlDisplay> open(std::string& error);

    ~SdlDisplay() override;
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;

    std::vector<Monitor> monitors() const override;
    NativeWindow create_window(const ScreenRect& rect) override;
    void destroy_window(NativeWindow window) override;
    void set_geometry(NativeWindow window, const ScreenRect& rect) override;
    void set_visible(NativeWindow window, bool visible) override;
    void set_title(NativeWindow window, const std::string& utf8_title) override;
    void present(NativeWindow window, const gdi::Surface& surface) override;
    std::optional<Event> next_event(int timeout_ms) override;
    std::uint64_t now_ms() const override;
    bool pointer_state(int& x, int& y, bool& left_down) override;

private:
    explicit SdlDisplay(std::unique_ptr<X11Connection> x11);

    SDL_Window* find(NativeWindow window) const;
    std::optional<Event> translate(const SDL_Event& event);
    // Fills the event's window and screen position from a window-relative point.
    bool place_pointer_event(Event& event, std::uint32_t window_id, int local_x, int local_y) const;
    void forget_shown(NativeWindow window);
    void refocus_if_focus_lost();
    // Waits until SDL's X connection has something to read, or timeout_ms passes.
    void wait_for_input(int timeout_ms) const;

    std::unique_ptr<X11Connection> x11_;
    std::unordered_map<NativeWindow, SDL_Window*> windows_;
    std::vector<NativeWindow> shown_;  // visible windows, the most recently shown last
    _XDisplay* sdl_connection_ = nullptr;  // SDL's own X connection, once a window exists
};

}  // namespace velmora::display::sdl
