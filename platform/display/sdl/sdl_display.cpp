#include "display/sdl/sdl_display.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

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
    // The screen saver behaves as it does with any other window.
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1", SDL_HINT_OVERRIDE);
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
    if (sdl_connection_ == nullptr) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
            sdl_connection_ = info.info.x11.display;
        }
    }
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
    const bool consistent = surface.pixels.size() >= static_cast<std::size_t>(std::max(surface.width, 0)) *
                                                         static_cast<std::size_t>(std::max(surface.height, 0));
    assert(consistent && "surface holds fewer pixels than its size says");
    if (!consistent) {
        return;
    }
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

std::uint64_t SdlDisplay::now_ms() const { return SDL_GetTicks64(); }

bool SdlDisplay::pointer_state(int& x, int& y, bool& left_down) { return x11_->query_pointer(x, y, left_down); }

SDL_Window* SdlDisplay::find(NativeWindow window) const {
    const auto found = windows_.find(window);
    return found == windows_.end() ? nullptr : found->second;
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
