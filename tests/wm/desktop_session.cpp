/*
 * Brings up an isolated X desktop for one test and takes it down again. The constructor's steps
 * run in a fixed order, since later ones use what earlier ones left in the members: the paths in
 * dirs_, the X connection in xvfb_, and bus_address_, which environment() passes on to the
 * programs started after the bus. The steps that follow the manager's launch poll X properties and
 * window state until the desktop is ready, and give up through fail(), which throws with the
 * manager's output attached.
 */
#include "desktop_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace wm_e2e {

namespace {

using namespace std::chrono_literals;
using e2e::poll_until;

// Generous for a loaded two-core machine: the compositing managers start a
// software GL renderer first.
constexpr Millis kManagerTimeout = 20s;
constexpr Millis kBusTimeout = 5s;
constexpr Millis kPanelTimeout = 5s;
constexpr Millis kWorkAreaTimeout = 5s;
// Serves both as the panel's height and as the strip it reserves, so the two cannot drift apart.
constexpr int kPanelThickness = 30;

// False lets the server create a name it does not know yet, so a property nobody has set simply
// reads as absent.
Atom atom(Display* display, const char* name) { return XInternAtom(display, name, False); }

std::string expand(const std::string& argument, const SessionDirectories& dirs) {
  std::string result = argument;
  const std::string placeholder = "{dir}";
  for (auto at = result.find(placeholder); at != std::string::npos; at = result.find(placeholder))
    result.replace(at, placeholder.size(), dirs.root.string());
  return result;
}

// The window a manager names as its own, once that window names itself back.
std::optional<Window> supporting_wm_check(Display* display) {
  const auto named = cardinal_property(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK");
  if (named.empty() || named[0] == 0) return std::nullopt;
  const auto child = static_cast<Window>(named[0]);
  const auto back = cardinal_property(display, child, "_NET_SUPPORTING_WM_CHECK");
  // The root's property can outlive the manager that set it. Only a window carrying the same
  // property with its own id counts as a running manager.
  if (back.empty() || static_cast<Window>(back[0]) != child) return std::nullopt;
  return child;
}

Window parent_of(Display* display, Window window) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  // Only the parent is wanted, but Xlib allocates the list of children as well and it has to be
  // freed. A failed query returns 0, as does the root, which has no parent, so a climb up the tree
  // stops on either.
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
  if (children) XFree(children);
  return parent;
}

}  // namespace

std::vector<long> cardinal_property(Display* display, Window window, const char* name) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<long> result;
  // The length is in 32-bit units, so up to 256 KiB is read. AnyPropertyType lets this one
  // function read atoms and window ids as well as cardinals, which _NET_SUPPORTED and
  // _NET_SUPPORTING_WM_CHECK need.
  const int status = XGetWindowProperty(display, window, atom(display, name), 0, 1 << 16, False, AnyPropertyType,
                                        &type, &format, &count, &after, &data);
  // Xlib hands 32-bit items out as longs.
  if (status == Success && data != nullptr && format == 32) {
    const auto* items = reinterpret_cast<const long*>(data);
    result.assign(items, items + count);
  }
  // Xlib may return a buffer for a format that was not taken above, so freeing it does not depend
  // on that test.
  if (data) XFree(data);
  return result;
}

std::string string_property(Display* display, Window window, const char* name) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::string result;
  const int status = XGetWindowProperty(display, window, atom(display, name), 0, 1 << 16, False, AnyPropertyType,
                                        &type, &format, &count, &after, &data);
  // The length comes from count, not from the first null byte: WM_CLASS holds two null-terminated
  // strings, and a search in the result has to see both.
  if (status == Success && data != nullptr && format == 8) result.assign(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  return result;
}

// The server comes before the bus because environment() reads xvfb_, and prepare runs before the
// manager that reads its files. The panel is mapped only under a running manager, and the work
// area can leave it out only after that. If a step throws, the destructor below does not run; the
// members already built are destroyed in reverse order.
DesktopSession::DesktopSession(const ManagerSpec& manager, PanelEdge edge) {
  make_directories();
  xvfb_ = std::make_unique<e2e::XvfbSession>();
  start_bus();
  if (manager.prepare) manager.prepare(dirs_);
  start_manager(manager);
  map_panel(edge);
  wait_for_work_area();
}

DesktopSession::~DesktopSession() {
  // The compositor goes before the manager it runs over, and the panel while xvfb_ still holds the
  // connection. The bus, the server and at last the directory follow by the order of the members.
  compositor_.reset();
  manager_.reset();
  if (xvfb_ && panel_ != 0) {
    XDestroyWindow(x().display(), panel_);
    XFreeColormap(x().display(), panel_colormap_);
  }
}

DesktopSession::OwnedDirectory::~OwnedDirectory() {
  // The overload with an error code reports a file it cannot remove without throwing, which a
  // destructor must not do. The path is empty when the directory was never made.
  std::error_code ignored;
  if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

void DesktopSession::make_directories() {
  // mkdtemp writes the name it chose over the X's, so this has to be a writable array and not a
  // pointer to a literal.
  char pattern[] = "/tmp/velmora-wm-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a directory for the desktop");
  // Handed to its owner at once, so that a throw from any line below still removes the directory.
  owned_.path = pattern;
  dirs_.root = pattern;
  dirs_.home = dirs_.root / "home";
  dirs_.runtime = dirs_.root / "runtime";
  dirs_.config = dirs_.root / "config";
  for (const auto& directory : {dirs_.home, dirs_.runtime, dirs_.config}) std::filesystem::create_directory(directory);
  // The runtime directory is the session's own: managers and the bus refuse one others can read.
  chmod(dirs_.runtime.c_str(), 0700);
}

e2e::Environment DesktopSession::environment() const {
  e2e::Environment environment = xvfb_->client_environment();
  environment.set("HOME", dirs_.home).set("XDG_RUNTIME_DIR", dirs_.runtime).set("XDG_CONFIG_HOME", dirs_.config);
  environment.set("XDG_CACHE_HOME", dirs_.home / ".cache").set("XDG_DATA_HOME", dirs_.home / ".local/share");
  // Empty while the bus itself is being started. Unsetting the variable then keeps the address of
  // a session around the test from being inherited.
  if (bus_address_.empty())
    environment.unset("DBUS_SESSION_BUS_ADDRESS");
  else
    environment.set("DBUS_SESSION_BUS_ADDRESS", bus_address_);
  // Defaults rather than whatever a desktop session around the test set.
  environment.set("GSETTINGS_BACKEND", "memory");
  for (const char* name : {"XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION",
                           "SESSION_MANAGER", "WAYLAND_SOCKET", "XAUTHORITY"})
    environment.unset(name);
  return environment;
}

void DesktopSession::start_bus() {
  e2e::LaunchOptions options;
  const std::string address = "unix:path=" + (dirs_.runtime / "bus").string();
  // With --nofork the daemon stays the process that bus_ holds, so has_exited() speaks of the
  // daemon itself. The address is chosen here, so what it prints serves only as the sign that it
  // is ready and is not parsed.
  options.argv = {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address, "--print-address"};
  options.environment = environment();
  bus_ = std::make_unique<e2e::Process>(options);
  // It prints its address once it listens.
  if (!poll_until([&] { return bus_->has_exited() || !bus_->stdout_text().empty(); }, kBusTimeout) ||
      bus_->has_exited())
    throw std::runtime_error("the session bus did not come up: " + bus_->stderr_text());
  // Set only after the wait, so from here on environment() names a bus that is already listening.
  bus_address_ = address;
}

void DesktopSession::start_manager(const ManagerSpec& manager) {
  e2e::LaunchOptions options;
  for (const auto& argument : manager.command) options.argv.push_back(expand(argument, dirs_));
  options.environment = environment();
  manager_ = std::make_unique<e2e::Process>(options);
  wait_until_managing(manager.name);
  if (!manager.compositor.empty()) {
    e2e::LaunchOptions compositor;
    for (const auto& argument : manager.compositor) compositor.argv.push_back(expand(argument, dirs_));
    compositor.environment = environment();
    compositor_ = std::make_unique<e2e::Process>(compositor);
  }
  if (manager.composites) wait_for_compositing(manager.name);
}

// A manager announces itself before it manages windows, and a map request
// that reaches it while it starts may be dropped: it is ready once a window of
// ours, mapped again until then, is viewable and managed (framed, or given
// WM_STATE by a manager that does not reparent).
void DesktopSession::wait_until_managing(const std::string& who) {
  Display* d = x().display();
  const Window probe = XCreateSimpleWindow(d, x().root(), 0, 0, 16, 16, 0, 0, 0);
  XClassHint hint{const_cast<char*>("velmora-wm-probe"), const_cast<char*>("VelmoraWmProbe")};
  XSetClassHint(d, probe, &hint);
  bool mapped = false;
  int rounds = 0;
  const bool managing = poll_until(
      [&] {
        // Ending the poll with true only saves the rest of the timeout; has_exited() is asked
        // again below, before the result is used.
        if (manager_->has_exited()) return true;
        // The first map waits only for the manager's announcement. While mapped is false the
        // counter is not touched; afterwards it lets every 25th round through, which at 20 ms a
        // round is about twice a second.
        if ((!mapped || ++rounds % 25 == 0) && supporting_wm_check(d)) {
          // Mapping a window that is already mapped does nothing, so it is unmapped first to make
          // the next call a new request to the manager.
          XUnmapWindow(d, probe);
          XMapWindow(d, probe);
          XSync(d, False);
          mapped = true;
        }
        if (!mapped) return false;
        const auto info = x().window_info(probe);
        const bool managed = parent_of(d, probe) != x().root() || !cardinal_property(d, probe, "WM_STATE").empty();
        return info && info->viewable && managed;
      },
      kManagerTimeout, Millis(20));
  // Destroyed before either failure below can throw, and flushed with XSync, so the probe is gone
  // from the server before the panel is mapped.
  XDestroyWindow(d, probe);
  XSync(d, False);
  if (manager_->has_exited()) {
    std::ostringstream message;
    message << who << " ended while starting, with " << *manager_->wait_for_exit(Millis(0));
    fail(message.str());
  }
  if (!managing) fail(who + " did not start managing windows");
}

void DesktopSession::wait_for_compositing(const std::string& who) {
  Display* d = x().display();
  // The selection is named per screen: screen 0 gives _NET_WM_CM_S0. Any owner will do, be it the
  // manager or a separate compositor.
  const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(d));
  const Atom owner_atom = atom(d, selection.c_str());
  const bool owned = poll_until(
      [&] {
        // compositor_ is null for a manager that composites by itself; then only the selection is
        // watched.
        if (compositor_ && compositor_->has_exited()) return true;
        return XGetSelectionOwner(d, owner_atom) != None;
      },
      kManagerTimeout, Millis(20));
  if (compositor_ && compositor_->has_exited()) fail("the compositor over " + who + " ended while starting");
  if (!owned) fail(who + " did not take " + selection);
}

void DesktopSession::map_panel(PanelEdge edge) {
  Display* d = x().display();
  const WindowGeometry whole = screen();
  // On a screen of 800 x 600 the panel is 800 x 30, at y 0 for the top edge and at y 570 for the
  // bottom.
  panel_geometry_ = {0, edge == PanelEdge::Top ? 0 : whole.height - kPanelThickness, whole.width, kPanelThickness};

  // A panel of a composited desktop: a 32-bit visual with an alpha channel,
  // which needs a colormap and a border pixel of its own.
  XVisualInfo visual{};
  if (!XMatchVisualInfo(d, DefaultScreen(d), 32, TrueColor, &visual)) fail("the screen has no 32-bit visual");
  panel_colormap_ = XCreateColormap(d, x().root(), visual.visual, AllocNone);
  XSetWindowAttributes attributes{};
  attributes.colormap = panel_colormap_;
  // Left out, the border would be copied from the parent, which X refuses with BadMatch when the
  // root's depth is not 32.
  attributes.border_pixel = 0;
  // Opaque: alpha in the top byte, above the visual's colour masks.
  attributes.background_pixel = 0xFF000000ul | static_cast<unsigned long>(kPanelColour.r) << 16 |
                                static_cast<unsigned long>(kPanelColour.g) << 8 | kPanelColour.b;
  panel_ = XCreateWindow(d, x().root(), panel_geometry_.x, panel_geometry_.y,
                         static_cast<unsigned>(panel_geometry_.width), static_cast<unsigned>(panel_geometry_.height), 0,
                         visual.depth, InputOutput, visual.visual, CWColormap | CWBorderPixel | CWBackPixel,
                         &attributes);

  XClassHint hint{const_cast<char*>("velmora-wm-panel"), const_cast<char*>("VelmoraWmPanel")};
  XSetClassHint(d, panel_, &hint);
  XSizeHints size{};
  size.flags = USPosition | USSize | PPosition | PSize | PMinSize | PMaxSize;
  size.x = panel_geometry_.x;
  size.y = panel_geometry_.y;
  // Equal minimum and maximum sizes tell the manager that the panel is not to be resized.
  size.width = size.min_width = size.max_width = panel_geometry_.width;
  size.height = size.min_height = size.max_height = panel_geometry_.height;
  XSetWMNormalHints(d, panel_, &size);

  // This and the properties below are set before XMapWindow, so a manager finds them when it first
  // takes the window. Items of format 32 are passed as C longs even where a long has 64 bits,
  // hence the types of the values here.
  const Atom dock = atom(d, "_NET_WM_WINDOW_TYPE_DOCK");
  XChangeProperty(d, panel_, atom(d, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&dock), 1);
  const long all_desktops = 0xFFFFFFFFl;
  XChangeProperty(d, panel_, atom(d, "_NET_WM_DESKTOP"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&all_desktops), 1);
  // left, right, top, bottom, then each strut's extent along its edge.
  const long last_column = whole.width - 1;
  // Edge i has its thickness at index i and its extent at 4 + 2i and 5 + 2i: the top, 2, uses 8
  // and 9, the bottom, 3, uses 10 and 11. Extents include their last pixel, so a width of 800
  // gives 0 to 799, and the starts stay 0.
  long strut[12] = {};
  if (edge == PanelEdge::Top) {
    strut[2] = kPanelThickness;
    strut[9] = last_column;
  } else {
    strut[3] = kPanelThickness;
    strut[11] = last_column;
  }
  XChangeProperty(d, panel_, atom(d, "_NET_WM_STRUT_PARTIAL"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(strut), 12);
  // The older property is just the first four values of the same array, for managers that do not
  // read the partial one.
  XChangeProperty(d, panel_, atom(d, "_NET_WM_STRUT"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(strut), 4);
  const long no_extents[4] = {0, 0, 0, 0};
  XChangeProperty(d, panel_, atom(d, "_GTK_FRAME_EXTENTS"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(no_extents), 4);
  XMapWindow(d, panel_);
  XSync(d, False);

  // Where it shows, in its colour: the state a full-screen window has to
  // cover. A manager may frame a dock with a border of its own (awesome's
  // rc.lua gives every client one), which puts the panel that much inside
  // the place it asked for.
  auto in_its_place = [&](const WindowGeometry& at) {
    if (at.width != panel_geometry_.width || at.height != panel_geometry_.height) return false;
    // With a border of 1 a panel asked for at 0,0 may be at 0,0 or 1,1, but not at 2,0 or -1,0.
    // With no border only the exact place passes.
    const int border = frame_border(panel_);
    const int dx = at.x - panel_geometry_.x;
    const int dy = at.y - panel_geometry_.y;
    return dx >= 0 && dy >= 0 && dx <= border && dy <= border;
  };
  std::optional<e2e::WindowInfo> info;
  std::optional<e2e::RgbImage> middle;
  int rounds = 0;
  const bool shown = poll_until(
      [&] {
        info = x().window_info(panel_);
        if (!info || !info->viewable) return false;
        if (!in_its_place(info->geometry)) {
          // A panel that a manager places elsewhere puts itself back, as
          // desktop panels do.
          if (++rounds % 10 == 0) {
            // At about 20 ms a round this asks again every 200 ms, which leaves the manager time
            // to answer in between.
            XMoveResizeWindow(d, panel_, panel_geometry_.x, panel_geometry_.y,
                              static_cast<unsigned>(panel_geometry_.width),
                              static_cast<unsigned>(panel_geometry_.height));
            XSync(d, False);
          }
          return false;
        }
        // A viewable window need not be painted yet, least of all under a compositor, so one pixel
        // is read back from the screen, at the place where the panel really is.
        middle = x().read_screen(info->geometry.x + info->geometry.width / 2,
                                 info->geometry.y + info->geometry.height / 2, 1, 1);
        return middle && middle->at(0, 0) == kPanelColour;
      },
      kPanelTimeout, Millis(20));
  if (!shown) {
    std::ostringstream message;
    message << "the panel did not show at " << panel_geometry_ << ": ";
    // The tests are repeated in the order the poll made them, so the message names the first one
    // that did not hold in the last round.
    if (!info || !info->viewable)
      message << "not viewable";
    else if (!in_its_place(info->geometry))
      message << "it is at " << info->geometry;
    else
      message << "its middle shows " << (middle ? middle->at(0, 0) : e2e::Rgb{});
    fail(message.str());
  }
}

int DesktopSession::frame_border(Window window) {
  Display* d = x().display();
  Window top = window;
  // Climbs to the ancestor directly below the root, which is the manager's outermost frame, or the
  // window itself when nothing frames it. A parent of 0, from a failed query, ends the climb too.
  for (Window parent = parent_of(d, top); parent != 0 && parent != x().root(); parent = parent_of(d, top))
    top = parent;
  const auto info = x().window_info(top);
  return info ? info->border_width : 0;
}

// Counts from the place the panel asked for, not from where a frame's border may have pushed it.
// On 800 x 600 a top panel leaves 800 x 570 at 0,30 and a bottom one 800 x 570 at 0,0.
WindowGeometry DesktopSession::screen_less_panel() const {
  WindowGeometry area = screen();
  area.height -= panel_geometry_.height;
  if (panel_geometry_.y == 0) area.y = panel_geometry_.height;
  return area;
}

void DesktopSession::wait_for_work_area() {
  Display* d = x().display();
  const WindowGeometry want = screen_less_panel();
  std::optional<WindowGeometry> published;
  auto read = [&]() -> std::optional<WindowGeometry> {
    const auto areas = cardinal_property(d, x().root(), "_NET_WORKAREA");
    const auto current = cardinal_property(d, x().root(), "_NET_CURRENT_DESKTOP");
    const std::size_t desktop = current.empty() ? 0 : static_cast<std::size_t>(current[0]);
    // The property holds four numbers per desktop. Desktop 2 needs at least 12 and starts at index
    // 8; with fewer there is no area to read yet. A manager that names no current desktop is read
    // as being on desktop 0.
    if (areas.size() < 4 * (desktop + 1)) return std::nullopt;
    const long* area = &areas[4 * desktop];
    return WindowGeometry{static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                          static_cast<int>(area[3])};
  };
  // A manager that keeps a work area says so (KWin publishes it only once
  // some window reserves a strip); i3 and awesome keep none.
  const auto supported = cardinal_property(d, x().root(), "_NET_SUPPORTED");
  // Returning here leaves work_area_ empty, which is how published_work_area() tells callers that
  // there is none.
  if (std::find(supported.begin(), supported.end(), static_cast<long>(atom(d, "_NET_WORKAREA"))) == supported.end())
    return;
  poll_until(
      [&] {
        published = read();
        return published == want;
      },
      kWorkAreaTimeout, Millis(20));
  // The last value read decides, so the poll's own result is not needed. An empty optional differs
  // from any area and fails here too.
  if (published != want) {
    std::ostringstream message;
    message << "the manager's work area ";
    if (published)
      message << *published;
    else
      message << "(none, though it supports one)";
    message << " does not leave out the panel at " << panel_geometry_;
    fail(message.str());
  }
  work_area_ = published;
}

std::string DesktopSession::manager_log() {
  std::string log;
  if (manager_) log += manager_->stdout_text() + manager_->stderr_text();
  if (compositor_) log += "--- compositor:\n" + compositor_->stdout_text() + compositor_->stderr_text();
  // The file is written anew with the whole log at every call. It lies in the session's directory
  // and goes with it, so a caller that wants to keep the log has to save the returned text.
  std::ofstream(dirs_.root / "window-manager.log") << log;
  return log;
}

void DesktopSession::fail(const std::string& what) {
  // The log is collected before the throw: when the constructor unwinds, the process objects and
  // the directory are destroyed.
  throw std::runtime_error(what + "\n--- window manager log:\n" + manager_log());
}

}  // namespace wm_e2e
