/*
 * Observes and changes an X display from the test process through Xlib, turning replies into
 * values, optionals and booleans that a test can check. Xlib reports errors asynchronously to one
 * process-wide handler, so the constructor installs one that counts, and an ErrorTrap compares the
 * count before and after the requests it guards. The window searches build on window_info, and the
 * waits repeat those searches until they succeed or time out. Pixel values and 8-bit colours are
 * converted both ways through the visual's masks.
 */
#include "x_connection.h"

#include <X11/Xutil.h>

#include <bit>
#include <cassert>
#include <stdexcept>

namespace e2e {

std::ostream& operator<<(std::ostream& out, const WindowGeometry& geometry) {
  // A negative number brings its own minus sign, so a plus is added only from zero up: 800 by 600
  // at (-5, 10) prints as 800x600-5+10.
  return out << geometry.width << 'x' << geometry.height << (geometry.x < 0 ? "" : "+") << geometry.x
             << (geometry.y < 0 ? "" : "+") << geometry.y;
}

namespace {

// Windows can vanish between two requests (the program under test exits);
// Xlib's default handler would then end the test runner. Errors are counted
// instead, and each request that can meet one is checked through an ErrorTrap.
int g_error_count = 0;
XErrorHandler g_previous_handler = nullptr;
bool g_connection_open = false;

int count_error(Display*, XErrorEvent*) {
  ++g_error_count;
  return 0;
}

// The counter is compared and not reset, so traps may overlap. A trap must be created before the
// requests it is to judge.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display) : display_(display) {
    // Waits until the server has dealt with earlier requests, so that their late errors are
    // counted before start_ is taken and are not blamed on this trap.
    XSync(display_, False);
    start_ = g_error_count;
  }
  // Flushes the requests made so far and reports whether any of them failed.
  bool failed() {
    XSync(display_, False);
    return g_error_count != start_;
  }

 private:
  Display* display_;
  int start_ = 0;
};

// Pixel values are read and made through the visual's masks; Xvfb's default
// visual at depth 16, 24 or 32 is a true-colour one.
const Visual* true_colour_visual(Display* display) {
  const Visual* visual = DefaultVisual(display, DefaultScreen(display));
  if (visual->c_class != TrueColor) throw std::runtime_error("the X screen has no true-colour default visual");
  return visual;
}

// Rounds to the nearest value instead of shifting, so that a full component gives 255. With mask
// 0xF800 and pixel 0x8410, shift is 11, max is 31 and the component is 16, giving (16 * 255 + 15)
// / 31 = 132.
std::uint8_t scale_to_byte(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const unsigned long max = mask >> shift;
  return static_cast<std::uint8_t>((((pixel & mask) >> shift) * 255 + max / 2) / max);
}

}  // namespace

XConnection::XConnection(const std::string& display_name, Millis timeout) {
  assert(!g_connection_open && "only one XConnection at a time");
  poll_until([&] { return (display_ = XOpenDisplay(display_name.c_str())) != nullptr; }, timeout, Millis(20));
  if (display_ == nullptr) throw std::runtime_error("cannot open X display " + display_name);
  g_connection_open = true;
  g_previous_handler = XSetErrorHandler(count_error);
}

XConnection::~XConnection() {
  XSetErrorHandler(g_previous_handler);
  XCloseDisplay(display_);
  g_connection_open = false;
}

Window XConnection::root() const { return DefaultRootWindow(display_); }

std::optional<WindowInfo> XConnection::window_info(Window window) {
  ErrorTrap trap(display_);
  XWindowAttributes attributes{};
  const Status got = XGetWindowAttributes(display_, window, &attributes);
  int root_x = 0;
  int root_y = 0;
  Window child = 0;
  // The attributes hold a position relative to the parent, which may be a window manager's frame,
  // so the client area's own origin (0, 0) is translated to the root instead.
  const Bool translated = XTranslateCoordinates(display_, window, root(), 0, 0, &root_x, &root_y, &child);
  if (trap.failed() || !got || !translated) return std::nullopt;
  return WindowInfo{{root_x, root_y, attributes.width, attributes.height},
                    attributes.border_width,
                    attributes.map_state == IsViewable};
}

std::vector<Window> XConnection::top_level_windows() {
  std::vector<Window> result;
  Window root_return = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display_, root(), &root_return, &parent, &children, &count)) return result;
  for (unsigned i = 0; i < count; ++i) {
    // A child may have gone since the tree was queried; window_info then gives nullopt and the
    // child is left out.
    const auto info = window_info(children[i]);
    if (info && info->viewable && info->geometry.width > 0 && info->geometry.height > 0)
      result.push_back(children[i]);
  }
  if (children) XFree(children);
  return result;
}

std::optional<Window> XConnection::wait_for_top_level_window(Millis timeout) {
  std::optional<Window> found;
  poll_until(
      [&] {
        const auto windows = top_level_windows();
        if (!windows.empty()) found = windows.back();
        return found.has_value();
      },
      timeout);
  return found;
}

bool XConnection::wait_until_no_top_level_window(Millis timeout) {
  return poll_until([&] { return top_level_windows().empty(); }, timeout);
}

bool XConnection::focus(Window window) {
  ErrorTrap trap(display_);
  XSetInputFocus(display_, window, RevertToParent, CurrentTime);
  if (trap.failed()) return false;
  // The request can succeed and the focus still move to another client, so the holder is read
  // back. Focus on a descendant of the window counts as false.
  Window focused = 0;
  int revert = 0;
  XGetInputFocus(display_, &focused, &revert);
  return focused == window;
}

std::optional<RgbImage> XConnection::read_screen(int x, int y, int width, int height) {
  const int screen = DefaultScreen(display_);
  if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > DisplayWidth(display_, screen) ||
      y + height > DisplayHeight(display_, screen))
    return std::nullopt;
  ErrorTrap trap(display_);
  XImage* image = XGetImage(display_, root(), x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                            AllPlanes, ZPixmap);
  if (trap.failed() || image == nullptr) {
    if (image) XDestroyImage(image);
    return std::nullopt;
  }
  const Visual* visual = true_colour_visual(display_);
  RgbImage result(width, height);
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) {
      const unsigned long pixel = XGetPixel(image, column, row);
      result.set(column, row,
                 Rgb{scale_to_byte(pixel, visual->red_mask), scale_to_byte(pixel, visual->green_mask),
                     scale_to_byte(pixel, visual->blue_mask)});
    }
  XDestroyImage(image);
  return result;
}

// The inverse of scale_to_byte, also rounded: 132 under mask 0xF800 gives (132 * 31 + 127) / 255 =
// 16, which is shifted to 0x8000.
unsigned long XConnection::pixel_for(Rgb colour) const {
  const Visual* visual = true_colour_visual(display_);
  auto place = [](std::uint8_t component, unsigned long mask) {
    const int shift = std::countr_zero(mask);
    const unsigned long max = mask >> shift;
    return ((component * max + 127) / 255) << shift;
  };
  return place(colour.r, visual->red_mask) | place(colour.g, visual->green_mask) | place(colour.b, visual->blue_mask);
}

void XConnection::set_root_background(Rgb colour) {
  XSetWindowBackground(display_, root(), pixel_for(colour));
  // Setting the background changes no pixels by itself; clearing paints it, and the sync makes
  // sure the server has done so before a separate client such as xwd reads the screen.
  XClearWindow(display_, root());
  XSync(display_, False);
}

}  // namespace e2e
