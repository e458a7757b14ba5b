// kwin_fake_keys: a keyboard for tests on KWin, through its fake-input
// protocol. It prints "ready" once KWin has taken its authentication, then
// reads one key name a line on stdin (Escape, Return), presses and
// releases that key, and answers "ok" once KWin has handled both, or
// "unknown KEY" for a name it does not know. It ends at the end of its input.
// KWin offers the protocol to any client only with
// KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 in its environment.

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "fake-input-client.h"

namespace {

struct Globals {
  org_kde_kwin_fake_input* fake_input = nullptr;
};

constexpr std::uint32_t kKeyboardKeySince = 4;
constexpr std::uint32_t kReleased = 0;
constexpr std::uint32_t kPressed = 1;

void add_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
  auto& globals = *static_cast<Globals*>(data);
  if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= kKeyboardKeySince)
    globals.fake_input = static_cast<org_kde_kwin_fake_input*>(
        wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, kKeyboardKeySince));
}

void remove_global(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener = {.global = add_global, .global_remove = remove_global};

// The evdev code of a key name; 0 for one we do not know.
std::uint32_t key_code(const std::string& name) {
  if (name == "Escape") return KEY_ESC;
  if (name == "Return") return KEY_ENTER;
  return 0;
}

int fail(const char* why) {
  std::fprintf(stderr, "kwin_fake_keys: %s\n", why);
  return 1;
}

}  // namespace

int main() {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return fail("cannot connect to the compositor named by WAYLAND_DISPLAY");
  Globals globals;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &globals);
  if (wl_display_roundtrip(display) < 0) return fail("the connection broke while listing globals");
  if (globals.fake_input == nullptr)
    return fail("the compositor offers no org_kde_kwin_fake_input v4 (KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 unset?)");
  org_kde_kwin_fake_input_authenticate(globals.fake_input, "velmora tests", "typing keys into the program under test");
  if (wl_display_roundtrip(display) < 0) return fail("the connection broke while authenticating");
  std::cout << "ready" << std::endl;

  std::string line;
  while (std::getline(std::cin, line)) {
    const std::uint32_t code = key_code(line);
    if (code == 0) {
      std::cout << "unknown " << line << std::endl;
      continue;
    }
    org_kde_kwin_fake_input_keyboard_key(globals.fake_input, code, kPressed);
    org_kde_kwin_fake_input_keyboard_key(globals.fake_input, code, kReleased);
    if (wl_display_roundtrip(display) < 0) return fail("the connection broke while typing");
    std::cout << "ok" << std::endl;
  }
  org_kde_kwin_fake_input_destroy(globals.fake_input);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return 0;
}
