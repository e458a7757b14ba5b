// Input half of the SDL display: waiting for SDL events and turning them
// into the platform's events.
#include <SDL.h>

#include <algorithm>

#include <X11/Xlib.h>
#include <poll.h>

#include "display/sdl/sdl_display.h"
#include "display/sdl/sdl_keymap.h"
#include "gdi/text_encoding.h"

namespace velmora::display::sdl {

namespace {

// SDL stamps events with 32-bit ticks; the platform's clock is the 64-bit one.
std::uint64_t ticks_of(Uint32 timestamp) {
    const Uint64 now = SDL_GetTicks64();
    const Uint32 age = static_cast<Uint32>(now) - timestamp;
    return now >= age ? now - age : 0;
}

// The first code point of a UTF-8 string, or 0 if it does not start with a
// well-formed one.
char32_t first_code_point(const char* text) {
    const std::wstring wide = gdi::wide_from_utf8(text);
    if (wide.empty() || wide[0] == 0xFFFD) return 0;
    return static_cast<char32_t>(wide[0]);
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

// SDL's own waiting is not used: while it waits it sends wake-up events to one
// of our windows, and one that has just been destroyed makes the X server
// answer with an error that ends the process. Waiting on the connection
// itself needs no window at all.
void SdlDisplay::wait_for_input(int timeout_ms) const {
    if (sdl_connection_ == nullptr) {
        SDL_Delay(static_cast<Uint32>(timeout_ms < 0 ? 10 : std::min(timeout_ms, 10)));
        return;
    }
    // Events that Xlib has already read would not wake the poll; XPending also flushes our requests.
    if (XPending(sdl_connection_) > 0) {
        return;
    }
    pollfd fd{ConnectionNumber(sdl_connection_), POLLIN, 0};
    ::poll(&fd, 1, timeout_ms);
}

std::optional<Event> SdlDisplay::next_event(int timeout_ms) {
    const Uint64 deadline = SDL_GetTicks64() + static_cast<Uint64>(std::max(timeout_ms, 0));
    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            // Events the platform has no use for are skipped without ending the wait.
            if (auto translated = translate(event)) {
                return translated;
            }
        }
        const Uint64 now = SDL_GetTicks64();
        if (timeout_ms == 0 || (timeout_ms > 0 && now >= deadline)) {
            return std::nullopt;
        }
        wait_for_input(timeout_ms < 0 ? -1 : static_cast<int>(deadline - now));
    }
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

}  // namespace velmora::display::sdl
