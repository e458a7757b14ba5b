/*
 * Runs a private Xvfb process and watches it over an Xlib connection separate from the display's,
 * so that tests can check results from the server's side. start() has to come first: it loads
 * XTest, spawns the server, learns the display number through a pipe, sets DISPLAY and installs
 * the error handler. After that, queries read geometry, stacking and pixels, and input calls
 * inject events and sync. X errors on this connection go to a process-wide variable instead of
 * ending the run. The free functions pump a display's events, format them for failure messages and
 * pick an unused display number.
 */
#include "unit/sdl_test_xserver.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <thread>

extern char** environ;

// Read by LeakSanitizer in sanitised builds. SDL opens a D-Bus connection for
// its screensaver and input-method support and, by design, never calls
// dbus_shutdown(), so libdbus keeps its process-wide allocations to the end.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace velmora::testing {

namespace {

// XTest is loaded at run time: the suite links only what the display links.
decltype(&XTestFakeMotionEvent) fake_motion = nullptr;
decltype(&XTestFakeButtonEvent) fake_button = nullptr;
decltype(&XTestFakeKeyEvent) fake_key = nullptr;

// Xlib's error handler is process-wide. Errors on the test's connection are
// recorded for the test to look at; any other connection's go to the
// handler that was there before, so SDL's mistakes still end the run.
::Display* g_recorded_connection = nullptr;
int g_last_error = 0;
XErrorHandler g_previous_handler = nullptr;

// Xlib calls this for protocol errors on all connections in the process. Returning normally lets
// the run go on, where Xlib's default handler would print the error and exit.
int record_error(::Display* display, XErrorEvent* error) {
    if (display == g_recorded_connection) {
        g_last_error = error->error_code;
        return 0;
    }
    return g_previous_handler != nullptr ? g_previous_handler(display, error) : 0;
}

bool path_exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// Reads the display number Xvfb writes once it accepts connections.
bool read_display_number(int fd, std::string& number, int budget_ms) {
    // One deadline covers the whole number, since its digits arrive one read at a time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(budget_ms);
    while (std::chrono::steady_clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        // The cast drops fractions, so with 0.4 ms left the count is 0; the added 1 makes poll
        // wait rather than return at once. A timeout or an interrupted poll goes back to the
        // loop's clock check.
        if (poll(&ready, 1, static_cast<int>(left.count()) + 1) <= 0) {
            continue;
        }
        char c = 0;
        // A read of 0 bytes means that no process holds the write end any more, which is why
        // start() closes its own copy before calling this.
        if (read(fd, &c, 1) != 1) {
            return false;  // the server ended before it was ready
        }
        // The newline marks the number as complete: "99\n" gives "99", while a newline with no
        // digits before it counts as failure.
        if (c == '\n') {
            return !number.empty();
        }
        number += c;
    }
    return false;
}

// Counts the zero bits below the mask's lowest set bit: 0xFF0000 gives 16 and 0x07E0 gives 5. A
// mask of 0 gives 0; without that check the loop would never end.
unsigned shift_of(unsigned long mask) {
    unsigned shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

}  // namespace

std::unique_ptr<TestXServer> TestXServer::start(const std::string& screen, std::string& error) {
    // The pointers are process-wide, so a later suite's start() finds them filled in and skips the
    // load.
    if (fake_key == nullptr) {
        void* library = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            error = std::string("cannot load XTest: ") + dlerror();
            return nullptr;
        }
        fake_motion = reinterpret_cast<decltype(fake_motion)>(dlsym(library, "XTestFakeMotionEvent"));
        fake_button = reinterpret_cast<decltype(fake_button)>(dlsym(library, "XTestFakeButtonEvent"));
        fake_key = reinterpret_cast<decltype(fake_key)>(dlsym(library, "XTestFakeKeyEvent"));
        if (fake_motion == nullptr || fake_button == nullptr || fake_key == nullptr) {
            error = "XTest lacks the fake-input calls";
            return nullptr;
        }
    }

    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
        error = "pipe failed";
        return nullptr;
    }
    // The write end reaches Xvfb as a fixed descriptor; dup2 clears close-on-exec.
    constexpr int kDisplayFd = 200;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], kDisplayFd);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string fd_text = std::to_string(kDisplayFd);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd_text, "-screen", "0", screen, "-nolisten", "tcp"};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must be complete before this loop and stay
    // unchanged until the spawn.
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child must now be the sole holder of the write end. With a copy open here, a server that
    // died early would give no end of file and the read would wait its full 10 seconds.
    close(pipe_fds[1]);
    if (spawned != 0) {
        close(pipe_fds[0]);
        error = "cannot start Xvfb";
        return nullptr;
    }
    // From here the object owns the process: an early return destroys it, and the destructor stops
    // and reaps the child.
    std::unique_ptr<TestXServer> server(new TestXServer());
    server->pid_ = pid;

    std::string number;
    const bool ready = read_display_number(pipe_fds[0], number, 10000);
    close(pipe_fds[0]);
    if (!ready) {
        error = "Xvfb did not report a display number";
        return nullptr;
    }
    server->name_ = ":" + number;
    const std::string socket = "/tmp/.X11-unix/X" + number;
    // Waits at most 500 rounds of 10 ms, about 5 seconds, for the socket, then tries to connect
    // whether it appeared or not.
    for (int poll_round = 0; poll_round < 500 && !path_exists(socket); ++poll_round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Has to happen before the display under test is opened, which the fixture does afterwards in
    // SetUp. The 1 replaces the value an earlier suite left.
    setenv("DISPLAY", server->name_.c_str(), 1);
    for (int attempt = 0; attempt < 5 && server->x_ == nullptr; ++attempt) {
        if (attempt > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        server->x_ = XOpenDisplay(server->name_.c_str());
    }
    if (server->x_ == nullptr) {
        error = "cannot connect to " + server->name_;
        return nullptr;
    }
    g_recorded_connection = server->x_;
    // On a second start the installed handler is already record_error. Saving that as the previous
    // one would make it call itself without end for errors on other connections.
    XErrorHandler previous = XSetErrorHandler(record_error);
    if (previous != record_error) {
        g_previous_handler = previous;
    }
    return server;
}

// The connection is closed before the server is stopped: XCloseDisplay still talks to the server,
// and Xlib ends the process when a connection breaks.
TestXServer::~TestXServer() {
    if (x_ != nullptr) {
        g_recorded_connection = nullptr;
        XCloseDisplay(x_);
    }
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        // Gives the server up to 300 rounds of 10 ms, 3 seconds, to exit on SIGTERM. waitpid also
        // reaps it, so no zombie stays behind.
        for (int round = 0; round < 300; ++round) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid_, SIGKILL);
        // Can block without a limit of its own, because a process cannot ignore SIGKILL.
        waitpid(pid_, &status, 0);
    }
}

::Window TestXServer::x_window_of(display::NativeWindow window) {
    SDL_Window* sdl_window = SDL_GetWindowFromID(window);
    SDL_SysWMinfo info;
    // SDL reads the caller's version from the struct, so it must be filled in before
    // SDL_GetWindowWMInfo.
    SDL_VERSION(&info.version);
    if (sdl_window == nullptr || !SDL_GetWindowWMInfo(sdl_window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return 0;
    }
    return info.info.x11.window;
}

std::optional<WindowGeometry> TestXServer::geometry(::Window window) {
    // Cleared first, so that an error left by an earlier request is not taken for a missing
    // window.
    g_last_error = 0;
    XWindowAttributes attributes{};
    const Status got = XGetWindowAttributes(x_, window, &attributes);
    XSync(x_, False);
    if (got == 0 || g_last_error != 0) {
        return std::nullopt;
    }
    int root_x = 0;
    int root_y = 0;
    ::Window child = 0;
    // Attributes give a position relative to the parent; translating the window's own (0, 0) gives
    // it relative to the root.
    XTranslateCoordinates(x_, window, DefaultRootWindow(x_), 0, 0, &root_x, &root_y, &child);
    return WindowGeometry{root_x, root_y, attributes.width, attributes.height, attributes.map_state};
}

bool TestXServer::gone_within(::Window window, int budget_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(budget_ms);
    // The window is checked before the clock, so one that is already gone gives true even with a
    // budget of 0.
    while (geometry(window)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::vector<::Window> TestXServer::stacking_order() {
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    std::vector<::Window> order;
    if (XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count) != 0) {
        order.assign(children, children + count);
        XFree(children);
    }
    return order;
}

std::vector<std::uint32_t> TestXServer::read_pixels(::Window window, int width, int height) {
    std::vector<std::uint32_t> pixels;
    // The server refuses this with BadMatch unless the window is viewable and the rectangle lies
    // within both window and screen. The result is then null, and callers get an empty vector.
    XImage* image = XGetImage(x_, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (image == nullptr) {
        return pixels;
    }
    const unsigned red_shift = shift_of(image->red_mask);
    const unsigned green_shift = shift_of(image->green_mask);
    const unsigned blue_shift = shift_of(image->blue_mask);
    pixels.reserve(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long value = XGetPixel(image, x, y);
            // Channels keep the server's width and are not scaled up to 8 bits: white on a 5-6-5
            // server, 0xFFFF, comes out as 31, 63, 31, packed as 0x1F3F1F.
            const auto red = static_cast<std::uint32_t>((value & image->red_mask) >> red_shift);
            const auto green = static_cast<std::uint32_t>((value & image->green_mask) >> green_shift);
            const auto blue = static_cast<std::uint32_t>((value & image->blue_mask) >> blue_shift);
            pixels.push_back(red << 16 | green << 8 | blue);
        }
    }
    XDestroyImage(image);
    return pixels;
}

void TestXServer::move_pointer(int x, int y) {
    fake_motion(x_, DefaultScreen(x_), x, y, CurrentTime);
    XSync(x_, False);
}

void TestXServer::press_button(unsigned button, bool down) {
    fake_button(x_, button, down ? True : False, CurrentTime);
    XSync(x_, False);
}

// XTest takes keycodes, so the keysym is looked up in the server's keyboard map. No modifier is
// added: a keysym that needs Shift presses just its key, and the caller must press Shift itself.
void TestXServer::press_key(unsigned long keysym, bool down) {
    fake_key(x_, XKeysymToKeycode(x_, keysym), down ? True : False, CurrentTime);
    XSync(x_, False);
}

void TestXServer::request_close(::Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client selected.
    XSendEvent(x_, window, False, NoEventMask, &event);
    XSync(x_, False);
}

int TestXServer::last_error() const { return g_last_error; }

// Events that do not match are consumed too, so a later wait cannot find them. The time left is
// worked out again for each read, which keeps many unrelated events from stretching the budget; a
// budget of 0 reads nothing.
std::optional<display::Event> wait_for(display::Display& display,
                                       const std::function<bool(const display::Event&)>& match,
                                       std::vector<display::Event>& seen, int budget_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(budget_ms);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return std::nullopt;
        }
        auto event = display.next_event(static_cast<int>(left.count()));
        if (!event) {
            continue;
        }
        seen.push_back(*event);
        if (match(*event)) {
            return event;
        }
    }
}

// The names are indexed by the event's kind, so their order must follow the enumerators of
// EventKind.
std::string describe(const std::vector<display::Event>& events) {
    static const char* const kNames[] = {"KeyDown",     "KeyUp",        "ButtonDown", "ButtonUp",
                                         "PointerMove", "CloseRequest", "Exposed",    "Quit"};
    std::ostringstream out;
    for (const auto& event : events) {
        out << kNames[static_cast<int>(event.kind)] << "(window " << event.window << ", key 0x" << std::hex
            << event.key << std::dec << ", at " << event.x << "," << event.y << ", mods " << event.modifiers.shift
            << event.modifiers.ctrl << event.modifiers.alt << ") ";
    }
    return events.empty() ? "no events" : out.str();
}

// Takes the first number from 400 up that has neither a socket nor a lock file: if 400 has just a
// lock and 401 has nothing, the result is ":401".
std::string unused_display_name() {
    for (int number = 400; number < 1000; ++number) {
        const std::string text = std::to_string(number);
        if (!path_exists("/tmp/.X11-unix/X" + text) && !path_exists("/tmp/.X" + text + "-lock")) {
            return ":" + text;
        }
    }
    return ":999";
}

}  // namespace velmora::testing
