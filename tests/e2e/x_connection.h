// The one X connection through which the end-to-end tests observe a display.
//
// All polling goes through this single connection: on Xvfb a connection opened
// just after another one closed is now and then refused, so the harness never
// opens a client per poll, and it retries the one XOpenDisplay.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "process.h"
#include "xwd_image.h"

namespace e2e {

// A window's client area in root (screen) coordinates.
struct WindowGeometry {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const WindowGeometry&) const = default;
};
std::ostream& operator<<(std::ostream& out, const WindowGeometry& geometry);  // WxH+X+Y

struct WindowInfo {
  WindowGeometry geometry;
  int border_width = 0;
  bool viewable = false;
};

class XConnection {
 public:
  // Opens `display_name`, retrying until `timeout`; throws std::runtime_error
  // if no connection could be made. Only one may exist at a time, because the
  // X error handler that it installs is process-wide.
  XConnection(const std::string& display_name, Millis timeout);
  ~XConnection();
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  Display* display() const { return display_; }
  Window root() const;

  // Children of the root that are viewable and have a non-zero size, in
  // stacking order from the bottom.
  std::vector<Window> top_level_windows();
  // The topmost such window, once there is one.
  std::optional<Window> wait_for_top_level_window(Millis timeout);
  bool wait_until_no_top_level_window(Millis timeout);

  // nullopt once the window is gone.
  std::optional<WindowInfo> window_info(Window window);

  // Gives the window the keyboard focus and checks that it has it.
  bool focus(Window window);

  // A rectangle of the screen as it shows now (root window, inferiors
  // included); nullopt if the rectangle leaves the screen.
  std::optional<RgbImage> read_screen(int x, int y, int width, int height);

  // The pixel value that shows `colour` on the default visual.
  unsigned long pixel_for(Rgb colour) const;

  // Sets the root window's background to a solid colour and repaints it.
  void set_root_background(Rgb colour);

 private:
  Display* display_ = nullptr;
};

}  // namespace e2e
