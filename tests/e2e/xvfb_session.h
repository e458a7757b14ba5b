// A private Xvfb server for one test, with the one X connection that observes
// it and the command-line tools that drive it (xdotool for keys, xwd for
// reading the screen back).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "process.h"
#include "x_connection.h"
#include "xwd_image.h"

namespace e2e {

struct ScreenSize {
  int width = 1920;
  int height = 1080;
  int depth = 24;
  bool shared_memory = true;  // false: the server without its MIT-SHM extension
};

class XvfbSession {
 public:
  // Starts Xvfb on a display number that it finds free itself (-displayfd),
  // waits until it accepts connections and opens the observing connection.
  // Throws std::runtime_error, with Xvfb's own complaint, if that fails.
  explicit XvfbSession(ScreenSize screen = {});
  ~XvfbSession();
  XvfbSession(const XvfbSession&) = delete;
  XvfbSession& operator=(const XvfbSession&) = delete;

  const std::string& display_name() const { return display_name_; }
  const ScreenSize& screen() const { return screen_; }
  XConnection& x() { return *connection_; }

  // Our environment with DISPLAY naming this server (and no Wayland display,
  // so that nothing can pick another one).
  Environment client_environment() const;

  // Leaves on the root what `xrdb -merge` does for a desktop's text
  // resolution (Xft.dpi), for programs started after this.
  void set_text_dpi(int dpi);

  // Focuses `window`, then types `keys` (xdotool key names such as "Escape",
  // "alt+F4", "Tab") to it, releasing held modifiers first.
  bool send_keys(Window window, const std::vector<std::string>& keys);
  // Types `keys` to whichever window has the keyboard focus now.
  bool type_to_focus(const std::vector<std::string>& keys);
  // Runs xdotool with these arguments (pointer moves, clicks, presses).
  bool xdotool(const std::vector<std::string>& arguments);

  // Stops the server's process (SIGSTOP: it keeps accepting connections but
  // answers nothing) or lets it go on; or ends it while clients still run.
  void pause_server(bool paused);
  void kill_server();

  // The whole screen, or one window, as xwd dumps it.
  std::optional<RgbImage> capture_screen(std::string* error = nullptr);
  std::optional<RgbImage> capture_window(Window window, std::string* error = nullptr);

 private:
  std::optional<ToolResult> run_x_tool(std::vector<std::string> argv);
  std::optional<RgbImage> capture(std::vector<std::string> argv, std::string* error);

  ScreenSize screen_;
  std::string display_name_;
  std::unique_ptr<Process> server_;
  std::unique_ptr<XConnection> connection_;  // declared after server_: closed before it stops
};

}  // namespace e2e
