// A mouse for tests on a wlroots compositor: one virtual pointer
// (zwlr_virtual_pointer_manager_v1) that lives until standard input ends,
// driven by one command a line and answering each with one line once the
// compositor has processed it, so that a test never waits blindly.
//
//   move X Y          the pointer to device pixel (X, Y) of the output
//   press BUTTON      BUTTON is left, right or middle
//   release BUTTON
//   click BUTTON      a press and its release
//   sync              nothing but the round trip
//   quit
//
// Each answer is "ok", or "error " and the reason; the tool goes on after an
// error in a command, and ends with status 1 when the connection fails.
//
// Absolute motion is x / x_extent of the whole output layout, in logical
// pixels. With the one output at the layout's origin, 2X + 1 over twice the
// output's width in device pixels is the centre of device pixel X whatever
// the scale, and the client's floor of logical position times scale lands
// on X even after the protocol's 1/256 rounding.

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "wlr-virtual-pointer-unstable-v1-client.h"

namespace {

struct Globals {
  wl_seat* seat = nullptr;
  wl_output* output = nullptr;
  int outputs = 0;
  zwlr_virtual_pointer_manager_v1* manager = nullptr;
  int mode_width = 0;
  int mode_height = 0;
};

void on_mode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height, std::int32_t) {
  if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
  auto* globals = static_cast<Globals*>(data);
  globals->mode_width = width;
  globals->mode_height = height;
}

const wl_output_listener kOutputListener = {
    .geometry = [](void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                   const char*, const char*, std::int32_t) {},
    .mode = on_mode,
    .done = [](void*, wl_output*) {},
    .scale = [](void*, wl_output*, std::int32_t) {},
    .name = [](void*, wl_output*, const char*) {},
    .description = [](void*, wl_output*, const char*) {},
};

void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
  auto* globals = static_cast<Globals*>(data);
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals->seat == nullptr) {
    globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
    if (++globals->outputs == 1) {
      const std::uint32_t bound = version < 4 ? version : 4;
      globals->output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, bound));
      wl_output_add_listener(globals->output, &kOutputListener, globals);
    }
  } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
    globals->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
  }
}

const wl_registry_listener kRegistryListener = {
    .global = on_global,
    .global_remove = [](void*, wl_registry*, std::uint32_t) {},
};

std::uint32_t now_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

std::optional<std::uint32_t> button_code(const std::string& name) {
  if (name == "left") return BTN_LEFT;
  if (name == "right") return BTN_RIGHT;
  if (name == "middle") return BTN_MIDDLE;
  return std::nullopt;
}

class Pointer {
 public:
  Pointer(zwlr_virtual_pointer_v1* pointer, int width, int height)
      : pointer_(pointer), width_(width), height_(height) {}

  // Carries out one command line; the reason when it is not one.
  std::optional<std::string> run(const std::string& line) {
    std::istringstream in(line);
    std::string verb, argument;
    in >> verb;
    if (verb == "move") {
      long x = -1, y = -1;
      in >> x >> y;
      if (!in || x < 0 || y < 0 || x >= width_ || y >= height_)
        return "move wants a device pixel of the " + std::to_string(width_) + " x " + std::to_string(height_) +
               " output";
      zwlr_virtual_pointer_v1_motion_absolute(pointer_, now_ms(), static_cast<std::uint32_t>(2 * x + 1),
                                              static_cast<std::uint32_t>(2 * y + 1),
                                              static_cast<std::uint32_t>(2 * width_),
                                              static_cast<std::uint32_t>(2 * height_));
      zwlr_virtual_pointer_v1_frame(pointer_);
      return std::nullopt;
    }
    if (verb == "press" || verb == "release" || verb == "click") {
      in >> argument;
      const auto code = button_code(argument);
      if (!code) return verb + " wants left, right or middle";
      if (verb != "release") button(*code, WL_POINTER_BUTTON_STATE_PRESSED);
      if (verb != "press") button(*code, WL_POINTER_BUTTON_STATE_RELEASED);
      return std::nullopt;
    }
    if (verb == "sync") return std::nullopt;
    return "unknown command \"" + verb + "\"";
  }

 private:
  void button(std::uint32_t code, wl_pointer_button_state state) {
    zwlr_virtual_pointer_v1_button(pointer_, now_ms(), code, state);
    zwlr_virtual_pointer_v1_frame(pointer_);
  }

  zwlr_virtual_pointer_v1* pointer_;
  int width_;
  int height_;
};

int fail(const std::string& why) {
  std::cerr << "virtual_pointer: " << why << std::endl;
  return 1;
}

}  // namespace

int main() {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return fail("cannot connect to the Wayland display named by WAYLAND_DISPLAY");
  Globals globals;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &globals);
  // The globals, then the output's mode.
  if (wl_display_roundtrip(display) < 0 || wl_display_roundtrip(display) < 0)
    return fail("the compositor did not answer");
  if (globals.manager == nullptr) return fail("the compositor offers no zwlr_virtual_pointer_manager_v1");
  if (globals.outputs != 1 || globals.mode_width <= 0 || globals.mode_height <= 0)
    return fail("absolute motion needs exactly one output with a current mode, found " +
                std::to_string(globals.outputs) + " output(s)");

  zwlr_virtual_pointer_v1* handle = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);
  if (wl_display_roundtrip(display) < 0) return fail("the compositor did not make the pointer");
  Pointer pointer(handle, globals.mode_width, globals.mode_height);
  std::cout << "ready " << globals.mode_width << " " << globals.mode_height << std::endl;

  int status = 0;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line == "quit") break;
    const auto error = pointer.run(line);
    if (wl_display_roundtrip(display) < 0) {
      status = fail("the connection to the compositor failed");
      break;
    }
    std::cout << (error ? "error " + *error : std::string("ok")) << std::endl;
  }

  zwlr_virtual_pointer_v1_destroy(handle);
  zwlr_virtual_pointer_manager_v1_destroy(globals.manager);
  if (wl_output_get_version(globals.output) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
    wl_output_release(globals.output);
  else
    wl_output_destroy(globals.output);
  if (globals.seat != nullptr) wl_seat_destroy(globals.seat);
  wl_registry_destroy(registry);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return status;
}
