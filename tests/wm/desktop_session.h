// A desktop for one case: a private Xvfb, a home, runtime and configuration
// directories and a session bus of its own, a real window manager started on
// it, and a panel of the test's own that reserves a strip at one edge.
#pragma once

#include <X11/Xlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "process.h"
#include "x_connection.h"
#include "xvfb_session.h"

namespace wm_e2e {

using e2e::Millis;
using e2e::WindowGeometry;

enum class PanelEdge { Top, Bottom };

// The directories a case's programs are given, under one temporary directory.
struct SessionDirectories {
  std::filesystem::path root;
  std::filesystem::path home;
  std::filesystem::path runtime;  // XDG_RUNTIME_DIR, mode 0700
  std::filesystem::path config;   // XDG_CONFIG_HOME
};

struct ManagerSpec {
  std::string name;  // as it appears in the case's name
  // "{dir}" in an argument stands for the case's temporary directory.
  std::vector<std::string> command;
  // Writes what the manager reads at start (a configuration file).
  std::function<void(const SessionDirectories&)> prepare;
  // A compositing manager started once the window manager is up.
  std::vector<std::string> compositor;
  // Whether the manager (or its compositor) takes the compositing-manager
  // selection: the screen shows windows only once it has painted them.
  bool composites = false;
  // The manager puts a title bar on every normal window, whatever the window
  // asks for, so the client's corner cannot be the work area's.
  bool titles_normal_windows = false;
};

class DesktopSession {
 public:
  // Starts Xvfb, the bus, the manager (waiting until it manages windows), and
  // maps the panel. Throws std::runtime_error, with the manager's log, when
  // any of that fails.
  DesktopSession(const ManagerSpec& manager, PanelEdge edge);
  ~DesktopSession();
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  e2e::XvfbSession& xvfb() { return *xvfb_; }
  e2e::XConnection& x() { return xvfb_->x(); }

  WindowGeometry screen() const { return {0, 0, xvfb_->screen().width, xvfb_->screen().height}; }
  // The part of the screen outside the panel's strip.
  WindowGeometry screen_less_panel() const;
  // The manager's _NET_WORKAREA for the current desktop, once it leaves out
  // the panel; nullopt where it publishes none.
  const std::optional<WindowGeometry>& published_work_area() const { return work_area_; }

  // The environment for a program on this desktop.
  e2e::Environment environment() const;

  // What the window manager (and compositor) printed so far, also written
  // to the case's directory.
  std::string manager_log();

 private:
  void make_directories();
  void start_bus();
  void start_manager(const ManagerSpec& manager);
  void wait_until_managing(const std::string& who);
  void wait_for_compositing(const std::string& who);
  void map_panel(PanelEdge edge);
  void wait_for_work_area();
  // The X border of the manager's frame around `window` (0 when unframed).
  int frame_border(Window window);
  [[noreturn]] void fail(const std::string& what);

  // Removed last, after every program that used it has ended, also when the
  // constructor gives up half way.
  struct OwnedDirectory {
    std::filesystem::path path;
    ~OwnedDirectory();
  } owned_;
  SessionDirectories dirs_;
  std::string bus_address_;
  std::unique_ptr<e2e::XvfbSession> xvfb_;
  std::unique_ptr<e2e::Process> bus_;
  std::unique_ptr<e2e::Process> manager_;
  std::unique_ptr<e2e::Process> compositor_;
  Window panel_ = 0;
  Colormap panel_colormap_ = 0;
  WindowGeometry panel_geometry_;
  std::optional<WindowGeometry> work_area_;
};

// The colour the panel is filled with: in no frame or column of the pattern.
inline constexpr e2e::Rgb kPanelColour{0x30, 0x50, 0xA0};

// Reading a window's properties through the observing connection.
std::vector<long> cardinal_property(Display* display, Window window, const char* name);
std::string string_property(Display* display, Window window, const char* name);

}  // namespace wm_e2e
