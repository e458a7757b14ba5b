#include "display/x11/x11_keyboard.h"

#include "display/keymap.h"

#define explicit explicit_  // xkb.h names a struct member after a C++ keyword
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace velmora::display::x11 {

std::unique_ptr<Keyboard> Keyboard::create(xcb_connection_t* connection, std::int32_t device_id, std::string& error) {
    std::unique_ptr<Keyboard> keyboard(new Keyboard(connection, device_id));
    // No locale's Compose file, no include paths searched: the keymap comes
    // whole from the server.
    keyboard->context_ = xkb_context_new(static_cast<xkb_context_flags>(XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    if (keyboard->context_ == nullptr || !keyboard->load_keymap()) {
        error = "cannot read the keyboard map from the X server";
        return nullptr;
    }
    return keyboard;
}

Keyboard::~Keyboard() {
    xkb_state_unref(state_);
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
}

bool Keyboard::load_keymap() {
    xkb_keymap* keymap = xkb_x11_keymap_new_from_device(context_, connection_, device_id_, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap == nullptr) return false;
    xkb_state* state = xkb_x11_state_new_from_device(keymap, connection_, device_id_);
    if (state == nullptr) {
        xkb_keymap_unref(keymap);
        return false;
    }
    xkb_state_unref(state_);
    xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    state_ = state;
    return true;
}

void Keyboard::handle_xkb_event(const xcb_generic_event_t* event) {
    // Every XKB event shares one event code; its kind is the second byte.
    union Any {
        struct {
            std::uint8_t response_type;
            std::uint8_t xkb_type;
            std::uint16_t sequence;
            xcb_timestamp_t time;
            std::uint8_t device_id;
        } header;
        xcb_xkb_state_notify_event_t state;
    };
    const auto* any = reinterpret_cast<const Any*>(event);
    if (any->header.device_id != device_id_) return;
    switch (any->header.xkb_type) {
    case XCB_XKB_NEW_KEYBOARD_NOTIFY:
    case XCB_XKB_MAP_NOTIFY:
        // A new layout or keyboard: read the map again; a failure keeps the old one.
        load_keymap();
        break;
    case XCB_XKB_STATE_NOTIFY: {
        const auto& s = any->state;
        xkb_state_update_mask(state_, s.baseMods, s.latchedMods, s.lockedMods, static_cast<xkb_layout_index_t>(s.baseGroup),
                              static_cast<xkb_layout_index_t>(s.latchedGroup), s.lockedGroup);
        break;
    }
    default: break;
    }
}

Keyboard::Key Keyboard::translate(xcb_keycode_t keycode) const {
    Key key;
    // The virtual key follows the key's unshifted symbol, as the platform's
    // codes do ('1' for the key that types '!' with Shift).
    const xkb_layout_index_t layout = xkb_state_key_get_layout(state_, keycode);
    const xkb_keysym_t* syms = nullptr;
    if (layout != XKB_LAYOUT_INVALID && xkb_keymap_key_get_syms_by_level(keymap_, keycode, layout, 0, &syms) > 0)
        key.virtual_key = virtual_key_from_keysym(syms[0]);
    key.text = xkb_state_key_get_utf32(state_, keycode);
    key.modifiers.shift = xkb_state_mod_name_is_active(state_, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0;
    key.modifiers.ctrl = xkb_state_mod_name_is_active(state_, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0;
    key.modifiers.alt = xkb_state_mod_name_is_active(state_, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0;
    return key;
}

}  // namespace velmora::display::x11
