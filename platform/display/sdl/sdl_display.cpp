#include "display/sdl/sdl_display.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "display/sdl/sdl_keymap.h"

namespace velmora::display {

std::unique_ptr<Display> open_default_display(std::string& error) { return sdl::SdlDisplay::open(error); }

}  // namespace velmora::display

namespace velmora::display::sdl {

namespace {

// SDL's video state is process-wide, so only one display may be open.
bool g_display_open = false;

// SDL's own log lines are kept off stderr while a display is open or being
// opened: a failure is reported by the caller in one line of its own.
SDL_LogOutputFunction g_saved_log_output = nullptr;
void* g_saved_log_userdata = nullptr;

void discard_log(void*, int, SDL_LogPriority, const char*) {}

void silence_sdl_log() {
    SDL_LogGetOutputFunction(&g_saved_log_output, &g_saved_log_userdata);
    SDL_LogSetOutputFunction(discard_log, nullptr);
}

void restore_sdl_log() { SDL_LogSetOutputFunction(g_saved_log_output, g_saved_log_userdata); }

std::string one_line(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

void set_hints() {
    // Override priority: an SDL_VIDEODRIVER in the environment must not send
    // us to another driver, whose windows the platform could not place.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    // A plain shared-memory framebuffer maps the surface's pixels one to one.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0", SDL_HINT_OVERRIDE);
    // A click that lands right after a window took the focus is a click like
    // any other, as on the platform, not swallowed as "just focusing".
    SDL_SetHintWithPriority(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1", SDL_HINT_OVERRIDE);
    // Closing a window is the platform's decision, never the end of the session.
    SDL_SetHintWithPriority(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0", SDL_HINT_OVERRIDE);
    // Signals keep their default effect: a program killed in a modal loop must die.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
}

// SDL stamps events with 32-bit ticks; the platform's clock is the 64-bit one.
std::uint64_t ticks_of(Uint32 timestamp) {
    const Uint64 now = SDL_GetTicks64();
    const Uint32 age = static_cast<Uint32>(now) - timestamp;
    return now >= age ? now - age : 0;
}

// The first code point of a UTF-8 string, or 0 if it does not start with a
// well-formed one.
char32_t first_code_point(const char* text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const unsigned lead = bytes[0];
    int length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80) {
            return 0;
        }
        value = (value << 6) | (bytes[i] & 0x3F);
    }
    return value;
}

std::optional<MouseButton> button_of(Uint8 sdl_button) {
    switch (sdl_button) {
    case SDL_BUTTON_LEFT: return MouseButton::Left;
    case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
    case SDL_BUTTON_RIGHT: return MouseButton::Right;
    default: return std::nullopt;
    }
}

}  // namespace

std::unique_ptr<SdlDisplay> SdlDisplay::open(std::string& error) {
    if (g_display_open) {
        error = "a display is already open in this process";
        return nullptr;
    }
    const char* env_name = std::getenv("DISPLAY");
    if (env_name == nullptr || *env_name == '\0') {
        error = "DISPLAY is not set";
        return nullptr;
    }
    const std::string name = env_name;
    const RetryPolicy retry;

    // A plain connection first: it fails at once for a server that is not
    // there, and, kept open, it later answers the pointer queries.
    std::string reason;
    auto x11 = X11Connection::open(name, retry, reason);
    if (!x11) {
        error = "cannot open display " + name + ": " + one_line(reason);
        return nullptr;
    }

    silence_sdl_log();
    set_hints();
    bool initialised = false;
    for (int attempt = 0; attempt < retry.attempts && !initialised; ++attempt) {
        if (attempt > 0) {
            SDL_Delay(static_cast<Uint32>(retry.delay_ms));
        }
        initialised = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!initialised) {
            reason = SDL_GetError();
        }
    }
    if (initialised) {
        // The driver is checked even though it was forced: any other one
        // would draw off screen without a word.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver == nullptr || std::strcmp(driver, "x11") != 0) {
            reason = std::string("SDL chose the video driver \"") + (driver ? driver : "") + "\" instead of x11";
            initialised = false;
        } else if (SDL_GetNumVideoDisplays() < 1) {
            reason = "the server reports no monitor";
            initialised = false;
        }
    }
    if (!initialised) {
        SDL_Quit();
        restore_sdl_log();
        error = "cannot open display " + name + ": " + one_line(reason);
        return nullptr;
    }
    g_display_open = true;
    return std::unique_ptr<SdlDisplay>(new SdlDisplay(std::move(x11)));
}

SdlDisplay::SdlDisplay(std::unique_ptr<X11Connection> x11) : x11_(std::move(x11)) {}

SdlDisplay::~SdlDisplay() {
    for (const auto& [id, window] : windows_) {
        SDL_DestroyWindow(window);
    }
    windows_.clear();
    SDL_Quit();
    restore_sdl_log();
    g_display_open = false;
}

std::vector<Monitor> SdlDisplay::monitors() const {
    // SDL lists the X server's primary output first.
    std::vector<Monitor> result;
    const int count = SDL_GetNumVideoDisplays();
    for (int index = 0; index < count; ++index) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(index, &bounds) != 0) {
            continue;
        }
        SDL_Rect usable = bounds;
        if (SDL_GetDisplayUsableBounds(index, &usable) != 0) {
            usable = bounds;
        }
        result.push_back(Monitor{{bounds.x, bounds.y, bounds.w, bounds.h}, {usable.x, usable.y, usable.w, usable.h}});
    }
    return result;
}

NativeWindow SdlDisplay::create_window(const ScreenRect& rect) {
    // Resizable, because SDL raises a fixed-size window whenever it resizes it.
    SDL_Window* window =
        SDL_CreateWindow("", rect.x, rect.y, std::max(rect.width, 1), std::max(rect.height, 1),
                         SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (window == nullptr) {
        return 0;
    }
    const NativeWindow id = SDL_GetWindowID(window);
    windows_[id] = window;
    return id;
}

void SdlDisplay::destroy_window(NativeWindow window) {
    const auto found = windows_.find(window);
    if (found == windows_.end()) {
        return;
    }
    const bool was_shown = std::find(shown_.begin(), shown_.end(), window) != shown_.end();
    SDL_DestroyWindow(found->second);
    windows_.erase(found);
    forget_shown(window);
    if (was_shown) {
        refocus_if_focus_lost();
    }
}

void SdlDisplay::set_geometry(NativeWindow window, const ScreenRect& rect) {
    SDL_Window* sdl_window = find(window);
    if (sdl_window == nullptr) {
        return;
    }
    // Each call waits for the server to confirm, so only what changes is sent.
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(sdl_window, &x, &y);
    if (x != rect.x || y != rect.y) {
        SDL_SetWindowPosition(sdl_window, rect.x, rect.y);
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(sdl_window, &width, &height);
    const int new_width = std::max(rect.width, 1);
    const int new_height = std::max(rect.height, 1);
    if (width != new_width || height != new_height) {
        // SDL drops the window surface on a resize; present() fetches the new one.
        SDL_SetWindowSize(sdl_window, new_width, new_height);
    }
}

void SdlDisplay::set_visible(NativeWindow window, bool visible) {
    SDL_Window* sdl_window = find(window);
    if (sdl_window == nullptr) {
        return;
    }
    forget_shown(window);
    if (visible) {
        SDL_ShowWindow(sdl_window);
        SDL_RaiseWindow(sdl_window);
        shown_.push_back(window);
    } else {
        SDL_HideWindow(sdl_window);
    }
    refocus_if_focus_lost();
}

void SdlDisplay::set_title(NativeWindow window, const std::string& utf8_title) {
    if (SDL_Window* sdl_window = find(window)) {
        SDL_SetWindowTitle(sdl_window, utf8_title.c_str());
    }
}

void SdlDisplay::present(NativeWindow window, const gdi::Surface& surface) {
    SDL_Window* sdl_window = find(window);
    if (sdl_window == nullptr) {
        return;
    }
    assert(surface.pixels.size() >= static_cast<std::size_t>(std::max(surface.width, 0)) *
                                         static_cast<std::size_t>(std::max(surface.height, 0)) &&
           "surface holds fewer pixels than its size says");
    SDL_Surface* target = SDL_GetWindowSurface(sdl_window);
    if (target == nullptr) {
        return;
    }
    const int width = std::min(target->w, surface.width);
    const int height = std::min(target->h, surface.height);
    if (width > 0 && height > 0) {
        const bool locked = SDL_MUSTLOCK(target) && SDL_LockSurface(target) == 0;
        const auto* source = reinterpret_cast<const unsigned char*>(surface.pixels.data());
        const int source_pitch = surface.width * 4;
        auto* destination = static_cast<unsigned char*>(target->pixels);
        if (target->format->format == SDL_PIXELFORMAT_XRGB8888) {
            const auto row_bytes = static_cast<std::size_t>(width) * 4;
            for (int row = 0; row < height; ++row) {
                std::memcpy(destination + static_cast<std::ptrdiff_t>(row) * target->pitch,
                            source + static_cast<std::ptrdiff_t>(row) * source_pitch, row_bytes);
            }
        } else {
            // Any other layout (a 32-bit visual with alpha, 16-bit colour ...) is
            // converted by SDL; alpha comes out opaque.
            SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_XRGB8888, source, source_pitch, target->format->format,
                              destination, target->pitch);
        }
        if (locked) {
            SDL_UnlockSurface(target);
        }
    }
    SDL_UpdateWindowSurface(sdl_window);
}

std::optional<Event> SdlDisplay::next_event(int timeout_ms) {
    const Uint64 deadline = SDL_GetTicks64() + static_cast<Uint64>(std::max(timeout_ms, 0));
    for (;;) {
        SDL_Event event;
        int got = 0;
        if (timeout_ms < 0) {
            got = SDL_WaitEvent(&event);
        } else {
            const Uint64 now = SDL_GetTicks64();
            got = now >= deadline ? SDL_PollEvent(&event)
                                  : SDL_WaitEventTimeout(&event, static_cast<int>(deadline - now));
        }
        if (got == 0) {
            return std::nullopt;
        }
        // Events the platform has no use for are skipped without ending the wait.
        if (auto translated = translate(event)) {
            return translated;
        }
    }
}

std::uint64_t SdlDisplay::now_ms() const { return SDL_GetTicks64(); }

bool SdlDisplay::pointer_state(int& x, int& y, bool& left_down) { return x11_->query_pointer(x, y, left_down); }

SDL_Window* SdlDisplay::find(NativeWindow window) const {
    const auto found = windows_.find(window);
    return found == windows_.end() ? nullptr : found->second;
}

std::optional<Event> SdlDisplay::translate(const SDL_Event& sdl_event) {
    Event event;
    event.time_ms = ticks_of(sdl_event.common.timestamp);
    switch (sdl_event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const SDL_KeyboardEvent& key = sdl_event.key;
        event.key = virtual_key_from_sdl(key.keysym.sym);
        if (event.key == 0 || find(key.windowID) == nullptr) {
            return std::nullopt;
        }
        event.kind = sdl_event.type == SDL_KEYDOWN ? EventKind::KeyDown : EventKind::KeyUp;
        event.window = key.windowID;
        event.repeat = key.repeat != 0;
        event.modifiers = modifiers_from_sdl(key.keysym.mod);
        // SDL queues the typed text right behind its key press; take it along.
        SDL_Event next;
        if (event.kind == EventKind::KeyDown &&
            SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
            next.type == SDL_TEXTINPUT &&
            SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) == 1) {
            event.text = first_code_point(next.text.text);
        }
        return event;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const auto button = button_of(sdl_event.button.button);
        if (!button) {
            return std::nullopt;
        }
        event.kind = sdl_event.type == SDL_MOUSEBUTTONDOWN ? EventKind::ButtonDown : EventKind::ButtonUp;
        event.button = *button;
        if (!place_pointer_event(event, sdl_event.button.windowID, sdl_event.button.x, sdl_event.button.y)) {
            return std::nullopt;
        }
        return event;
    }
    case SDL_MOUSEMOTION: {
        // SDL reports the pointer leaving a window as a move to the window's
        // nearest edge pixel, right before the leave itself: not a real move.
        SDL_Event next;
        if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
            next.type == SDL_WINDOWEVENT && next.window.event == SDL_WINDOWEVENT_LEAVE &&
            next.window.windowID == sdl_event.motion.windowID) {
            return std::nullopt;
        }
        event.kind = EventKind::PointerMove;
        if (!place_pointer_event(event, sdl_event.motion.windowID, sdl_event.motion.x, sdl_event.motion.y)) {
            return std::nullopt;
        }
        return event;
    }
    case SDL_WINDOWEVENT:
        if (find(sdl_event.window.windowID) == nullptr) {
            return std::nullopt;
        }
        event.window = sdl_event.window.windowID;
        switch (sdl_event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED: event.kind = EventKind::Exposed; return event;
        case SDL_WINDOWEVENT_CLOSE: event.kind = EventKind::CloseRequest; return event;
        default: return std::nullopt;
        }
    case SDL_QUIT: event.kind = EventKind::Quit; return event;
    default: return std::nullopt;
    }
}

bool SdlDisplay::place_pointer_event(Event& event, std::uint32_t window_id, int local_x, int local_y) const {
    SDL_Window* window = find(window_id);
    if (window == nullptr) {
        return false;
    }
    int window_x = 0;
    int window_y = 0;
    SDL_GetWindowPosition(window, &window_x, &window_y);
    event.window = window_id;
    event.x = window_x + local_x;
    event.y = window_y + local_y;
    event.modifiers = modifiers_from_sdl(static_cast<std::uint16_t>(SDL_GetModState()));
    return true;
}

void SdlDisplay::forget_shown(NativeWindow window) { std::erase(shown_, window); }

void SdlDisplay::refocus_if_focus_lost() {
    // Without a window manager nobody passes the keyboard on when the focused
    // window is hidden: the server drops the focus, and keys go nowhere until
    // a window takes it. Hand it to the window shown most recently, as the
    // platform's own activation does.
    if (shown_.empty()) {
        return;
    }
    SDL_Window* window = find(shown_.back());
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    ::Window focus = 0;
    int revert_to = 0;
    // SDL's own connection, so the answer comes after its map and unmap requests.
    XGetInputFocus(info.info.x11.display, &focus, &revert_to);
    if (focus == None || focus == PointerRoot) {
        SDL_SetWindowInputFocus(window);
    }
}

}  // namespace velmora::display::sdl
