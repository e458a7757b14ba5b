// A private headless KWin for one test: one virtual output of a given device
// size at a given scale, fractional ones included, with a home, runtime
// directory and D-Bus session bus of its own. Its screen is read back in
// device pixels through its screenshot service, and keys reach it through
// its fake-input protocol; both are open to any client because the session
// turns KWin's permission checks off.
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

  // Starts the fake keyboard; false, with its complaint in `error`, when it
  // is not accepted.
  bool start_keyboard(std::string* error = nullptr);
  // Presses and releases a key (Escape, Return) and returns once KWin
  // has handled both.
  bool press_key(const std::string& name);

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
  std::unique_ptr<Process> bus_;
  std::unique_ptr<Process> kwin_;
  std::unique_ptr<Process> keyboard_;
};

}  // namespace e2e
