// A private headless sway for one test: its own runtime directory and
// config (one 1920 x 1080 output at the given scale, no Xwayland, and any
// further lines the test gives), run as an unprivileged user since sway
// refuses root; a virtual keyboard (wtype) and a virtual pointer (our
// virtual_pointer tool) that each stay for the whole session once started,
// and grim to read the output back. Or a sway nested in such a one, whose
// outputs can be unplugged.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "process.h"
#include "xwd_image.h"

namespace e2e {

class SwaySession {
 public:
  // Starts sway and waits until its output has a current mode. Throws
  // std::runtime_error, with sway's own complaint, when it does not come up.
  // `refresh_hz`, when given, is the output's refresh rate (60 Hz otherwise):
  // a faster one shows a commit sooner after it arrives, for timing.
  // `extra_config` is added to sway's config as it stands.
  explicit SwaySession(const std::string& scale, int refresh_hz = 0, const std::string& extra_config = "");
  // A sway nested in `host`, which must outlive it: each of its outputs is
  // a window of the host's (WL-1 at first, more through create_output),
  // sized as the host tiles them, so that an output can be unplugged at run
  // time, as headless ones cannot be.
  explicit SwaySession(SwaySession& host);
  ~SwaySession();
  SwaySession(const SwaySession&) = delete;
  SwaySession& operator=(const SwaySession&) = delete;

  // The compositor's socket, by absolute path.
  const std::string& socket_path() const { return socket_path_; }
  // Our environment with WAYLAND_DISPLAY naming the socket by its path and
  // no X display, so that the program can only pick this compositor.
  Environment client_environment() const;

  // Makes the seat's keyboard exist (it has none until a virtual one does).
  bool start_keyboard();
  // Ends that virtual keyboard; the seat has none again once sway says so.
  bool stop_keyboard();
  // wtype with these arguments: ("-k", "Escape"), ("-M", "alt", "-k", "space").
  bool wtype(const std::vector<std::string>& arguments);
  // wtype started and left running, for keys held while the test goes on:
  // ("-P", "a", "-s", "1000", "-p", "a") holds A for a second.
  std::unique_ptr<Process> start_wtype(const std::vector<std::string>& arguments);
  // Makes the seat's pointer exist through `tool` (virtual_pointer). It stays
  // until the session ends: sway 1.7 was seen to crash when a virtual pointer
  // went while clients stayed. From then on grim's captures show the cursor
  // where the pointer is.
  bool start_pointer(const std::string& tool);
  // One command to the pointer (see virtual_pointer.cpp): "move 120 80" in
  // device pixels of the output, "press left", "release left", "click left",
  // "sync". Returns once the compositor has processed it; false, with the
  // tool's answer in `error`, when it did not.
  bool pointer(const std::string& command, std::string* error = nullptr);
  bool pointer_move(int x, int y) { return pointer("move " + std::to_string(x) + " " + std::to_string(y)); }

  // Unplugs an output of a nested sway by closing its window in the host.
  bool unplug_output(const std::string& name);
  // swaymsg with these arguments; its standard output, nullopt on failure.
  std::optional<std::string> swaymsg(const std::vector<std::string>& arguments);

  // The whole output in device pixels.
  std::optional<RgbImage> capture(std::string* error = nullptr);

  // Ends the compositor at once, as a crash would, under its clients.
  void kill_compositor();

 private:
  Environment tool_environment() const;
  void launch(const std::string& output_config, Environment environment);

  SwaySession* host_ = nullptr;
  std::string runtime_dir_;
  std::string config_path_;
  std::string socket_path_;
  std::string ipc_socket_;
  std::unique_ptr<Process> sway_;
  std::unique_ptr<Process> keyboard_;
  std::unique_ptr<Process> pointer_;
  std::size_t pointer_answers_ = 0;  // lines the pointer has written so far
};

}  // namespace e2e
