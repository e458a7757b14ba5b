// kwin_fake_input: a keyboard and a mouse for tests on KWin, through its
// fake-input protocol. Started with the output's scale (--scale 1.25), it
// prints "ready" once KWin has taken its authentication, then reads one
// command a line on stdin and answers each with one line once KWin has
// handled it: "ok", or "error " and the reason (it goes on after one).
//
//   key CHORD      keys joined by "+", the last one typed with the others
//                  held around it: "Escape", "alt+space", "alt+r", "shift+Tab"
//   type TEXT      letters and digits, each pressed and released in turn
//   move X Y       the pointer to device pixel (X, Y), by a whole logical pixel
//   press BUTTON   BUTTON is left, right or middle
//   release BUTTON
//   click BUTTON   a press and its release
//   sync           nothing but the round trip
//
// Key names are those of xkb for Escape, Return, Tab and space, and alt,
// shift and ctrl for the left-hand modifiers.
//
// KWin takes absolute motion in its logical coordinates, where the output
// at the origin is its device size over the scale, and hands the position
// to clients rounded to whole logical pixels: the centre of device pixel
// 499 at 1.25, 399.6, reaches the client as 400, past the last pixel of a
// window 400 wide. So the pointer goes to the whole logical pixel L whose
// device pixel, L x scale floored as a client does, is X; at a fractional
// scale some device pixels have none (at 1.25 those of X mod 5 = 4, at 1.5
// of X mod 3 = 2), and a move there is refused.
//
// KWin offers the protocol to any client only with
// KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 in its environment. The tool ends at
// the end of its input, and with status 1 when the connection fails.

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fake-input-client.h"

namespace {

struct Globals {
  org_kde_kwin_fake_input* fake_input = nullptr;
};

// keyboard_key, the newest request we use, came with version 4.
constexpr std::uint32_t kFakeInputVersion = 4;
constexpr std::uint32_t kReleased = 0;
constexpr std::uint32_t kPressed = 1;

void add_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
  auto& globals = *static_cast<Globals*>(data);
  if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= kFakeInputVersion)
    globals.fake_input = static_cast<org_kde_kwin_fake_input*>(
        wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, kFakeInputVersion));
}

void remove_global(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener = {.global = add_global, .global_remove = remove_global};

// A key as the keyboard has it: its evdev code, and whether Shift makes the
// character asked for.
struct Key {
  std::uint32_t code;
  bool shifted = false;
};

// The evdev codes of the letters and digits, in their order on the US layout
// KWin starts with.
constexpr std::uint32_t kLetterCodes[26] = {KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I,
                                            KEY_J, KEY_K, KEY_L, KEY_M, KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R,
                                            KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z};
constexpr std::uint32_t kDigitCodes[10] = {KEY_0, KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9};

std::optional<Key> character_key(char c) {
  if (c >= 'a' && c <= 'z') return Key{kLetterCodes[c - 'a']};
  if (c >= 'A' && c <= 'Z') return Key{kLetterCodes[c - 'A'], true};
  if (c >= '0' && c <= '9') return Key{kDigitCodes[c - '0']};
  if (c == ' ') return Key{KEY_SPACE};
  return std::nullopt;
}

std::optional<Key> named_key(const std::string& name) {
  static const std::pair<const char*, std::uint32_t> kNames[] = {
      {"Escape", KEY_ESC}, {"Return", KEY_ENTER},  {"Tab", KEY_TAB},         {"space", KEY_SPACE},
      {"alt", KEY_LEFTALT}, {"shift", KEY_LEFTSHIFT}, {"ctrl", KEY_LEFTCTRL},
  };
  for (const auto& [known, code] : kNames)
    if (name == known) return Key{code};
  if (name.size() == 1) return character_key(name[0]);
  return std::nullopt;
}

std::optional<std::uint32_t> button_code(const std::string& name) {
  if (name == "left") return BTN_LEFT;
  if (name == "right") return BTN_RIGHT;
  if (name == "middle") return BTN_MIDDLE;
  return std::nullopt;
}

class FakeInput {
 public:
  FakeInput(org_kde_kwin_fake_input* fake_input, double scale) : fake_input_(fake_input), scale_(scale) {}

  // Carries out one command line; the reason when it is not one.
  std::optional<std::string> run(const std::string& line) {
    std::istringstream in(line);
    std::string verb, argument;
    in >> verb;
    std::getline(in >> std::ws, argument);
    if (verb == "key") return chord(argument);
    if (verb == "type") return type(argument);
    if (verb == "move") return move(argument);
    if (verb == "press" || verb == "release" || verb == "click") {
      const auto code = button_code(argument);
      if (!code) return verb + " wants left, right or middle";
      if (verb != "release") org_kde_kwin_fake_input_button(fake_input_, *code, kPressed);
      if (verb != "press") org_kde_kwin_fake_input_button(fake_input_, *code, kReleased);
      return std::nullopt;
    }
    if (verb == "sync") return std::nullopt;
    return "unknown command \"" + verb + "\"";
  }

 private:
  // Every key is checked before the first goes down, so that a bad chord
  // leaves no key held.
  std::optional<std::string> chord(const std::string& text) {
    std::vector<Key> keys;
    std::size_t start = 0;
    while (start <= text.size()) {
      std::size_t end = text.find('+', start);
      if (end == std::string::npos) end = text.size();
      const auto key = named_key(text.substr(start, end - start));
      if (!key) return "no key \"" + text.substr(start, end - start) + "\" in \"" + text + "\"";
      keys.push_back(*key);
      start = end + 1;
    }
    for (const Key& key : keys) org_kde_kwin_fake_input_keyboard_key(fake_input_, key.code, kPressed);
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
      org_kde_kwin_fake_input_keyboard_key(fake_input_, key->code, kReleased);
    return std::nullopt;
  }

  std::optional<std::string> type(const std::string& text) {
    std::vector<Key> keys;
    for (char c : text) {
      const auto key = character_key(c);
      if (!key) return std::string("type takes letters, digits and spaces, not \"") + c + "\"";
      keys.push_back(*key);
    }
    for (const Key& key : keys) {
      if (key.shifted) org_kde_kwin_fake_input_keyboard_key(fake_input_, KEY_LEFTSHIFT, kPressed);
      org_kde_kwin_fake_input_keyboard_key(fake_input_, key.code, kPressed);
      org_kde_kwin_fake_input_keyboard_key(fake_input_, key.code, kReleased);
      if (key.shifted) org_kde_kwin_fake_input_keyboard_key(fake_input_, KEY_LEFTSHIFT, kReleased);
    }
    return std::nullopt;
  }

  std::optional<std::string> move(const std::string& arguments) {
    std::istringstream in(arguments);
    long x = -1, y = -1;
    in >> x >> y;
    if (!in || x < 0 || y < 0) return "move wants a device pixel X Y of the output";
    const auto logical_x = whole_logical(x);
    const auto logical_y = whole_logical(y);
    if (!logical_x || !logical_y)
      return "no whole logical pixel lies on device pixel " + std::to_string(x) + ", " + std::to_string(y) +
             " at this scale";
    org_kde_kwin_fake_input_pointer_motion_absolute(fake_input_, wl_fixed_from_int(*logical_x),
                                                    wl_fixed_from_int(*logical_y));
    return std::nullopt;
  }

  // The smallest L with L x scale at or past `device`, when its floor is
  // `device`; the small slack keeps 1.25 x 4 = 5 whole.
  std::optional<int> whole_logical(long device) const {
    constexpr double kSlack = 1e-9;
    const auto logical = static_cast<long>(std::ceil(static_cast<double>(device) / scale_ - kSlack));
    if (static_cast<long>(std::floor(static_cast<double>(logical) * scale_ + kSlack)) != device) return std::nullopt;
    return static_cast<int>(logical);
  }

  org_kde_kwin_fake_input* fake_input_;
  double scale_;
};

int fail(const std::string& why) {
  std::cerr << "kwin_fake_input: " << why << std::endl;
  return 1;
}

// The scale from "--scale S"; from_chars reads "1.25" the same in every locale.
std::optional<double> scale_argument(int argc, char** argv) {
  if (argc != 3 || std::strcmp(argv[1], "--scale") != 0) return std::nullopt;
  const std::string text = argv[2];
  double scale = 0;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), scale);
  if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || scale <= 0) return std::nullopt;
  return scale;
}

}  // namespace

int main(int argc, char** argv) {
  const auto scale = scale_argument(argc, argv);
  if (!scale) return fail("usage: kwin_fake_input --scale S (the output's scale, 1.25 say)");
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return fail("cannot connect to the compositor named by WAYLAND_DISPLAY");
  Globals globals;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &globals);
  if (wl_display_roundtrip(display) < 0) return fail("the connection broke while listing globals");
  if (globals.fake_input == nullptr)
    return fail("the compositor offers no org_kde_kwin_fake_input v4 (KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 unset?)");
  org_kde_kwin_fake_input_authenticate(globals.fake_input, "velmora tests",
                                       "typing and pointing into the program under test");
  if (wl_display_roundtrip(display) < 0) return fail("the connection broke while authenticating");
  std::cout << "ready" << std::endl;

  FakeInput input(globals.fake_input, *scale);
  int status = 0;
  std::string line;
  while (std::getline(std::cin, line)) {
    const auto error = input.run(line);
    if (wl_display_roundtrip(display) < 0) {
      status = fail("the connection broke");
      break;
    }
    std::cout << (error ? "error " + *error : std::string("ok")) << std::endl;
  }
  org_kde_kwin_fake_input_destroy(globals.fake_input);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return status;
}
