// The keyboard through XKB: the server's keymap and modifier state, followed
// as they change, turned into the platform's virtual keys and characters.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <string>

#include "display/display.h"

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace velmora::display::x11 {

class Keyboard {
public:
    // Requests that need an answer are sent by the display's start-up batch;
    // this takes the device id it got and fetches the keymap.
    static std::unique_ptr<Keyboard> create(xcb_connection_t* connection, std::int32_t device_id, std::string& error);
    ~Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    std::uint8_t first_event() const { return first_event_; }
    void set_first_event(std::uint8_t first_event) { first_event_ = first_event; }

    // Handles an XKB event (state, map or keyboard change).
    void handle_xkb_event(const xcb_generic_event_t* event);

    struct Key {
        unsigned virtual_key = 0;  // 0 for keys the platform has no code for
        char32_t text = 0;
        Modifiers modifiers;
    };
    Key translate(xcb_keycode_t keycode) const;

private:
    Keyboard(xcb_connection_t* connection, std::int32_t device_id) : connection_(connection), device_id_(device_id) {}
    bool load_keymap();

    xcb_connection_t* connection_;
    std::int32_t device_id_;
    std::uint8_t first_event_ = 0;
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
};

}  // namespace velmora::display::x11
