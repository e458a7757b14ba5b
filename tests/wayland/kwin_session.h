// A private headless KWin for one test: one virtual output of a given device
// size at a given scale, fractional ones included, with a home, runtime
// directory and D-Bus session bus of its own. Its screen is read back in
// device pixels through its screenshot service, and keys and the pointer
// reach it through its fake-input protocol; both are open to any client
// because the session turns KWin's permission checks off.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "process.h"
#include "xwd_image.h"

namespace e2e {

class KWinSession {
 public:
  // Starts KWin with an output of `device_width` x `device_height` pixels at
  // `scale_text` ("1.25") and waits until it answers on Wayland and on
  // D-Bus. Throws std::invalid_argument when no logical size gives that
  // device size, and std::runtime_error, with KWin's own complaint, when it
  // does not come up.
  KWinSession(const std::string& scale_text, int device_width, int device_height);
  ~KWinSession();
  KWinSession(const KWinSession&) = delete;
  KWinSession& operator=(const KWinSession&) = delete;

  // The compositor's socket, by absolute path.
  const std::string& socket_path() const { return socket_path_; }
  // Our environment with WAYLAND_DISPLAY naming the socket by its path and
  // no X display, so that the program can only pick this compositor.
  Environment client_environment() const;

  // Starts the fake keyboard and mouse (kwin_fake_input); false, with its
  // complaint in `error`, when it is not accepted.
  bool start_input(std::string* error = nullptr);
  // One command to it (see kwin_fake_input.cpp): "key alt+space",
  // "type 137", "move 120 80" in device pixels of the output, "press left",
  // "click left", "sync". Returns once KWin has handled it; false, with the
  // tool's answer in `error`, when it did not.
  bool input(const std::string& command, std::string* error = nullptr);
  // Types a key with the modifiers before it held: "Return", "alt+space".
  bool press_key(const std::string& chord) { return input("key " + chord); }
  // The same pointer commands as the virtual pointer's on sway.
  bool pointer(const std::string& command) { return input(command); }
  bool pointer_move(int x, int y) { return input("move " + std::to_string(x) + " " + std::to_string(y)); }

  // The whole output in device pixels.
  std::optional<RgbImage> capture(std::string* error = nullptr);

 private:
  // Removes the session's directory however the session ends, a failed start included.
  struct OwnedDirectory {
    std::string path;
    ~OwnedDirectory();
  };

  Environment tool_environment() const;
  void stop();

  OwnedDirectory directory_;
  std::string runtime_dir_;
  std::string bus_address_;
  std::string socket_path_;
  std::string scale_text_;
  std::unique_ptr<Process> bus_;
  std::unique_ptr<Process> kwin_;
  std::unique_ptr<Process> input_;
};

}  // namespace e2e
