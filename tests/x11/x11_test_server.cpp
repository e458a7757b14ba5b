/*
 * Starts a private X server for a test, drives it as a user or a desktop would, and reads back
 * what its windows show. The server picks a free display number and reports it through a pipe;
 * that name goes into DISPLAY, so both the code under test and the helper programs find it. Input
 * and queries go over a separate xcb connection, and each input or message ends with a round trip,
 * so the server has handled it when the call returns. The destructor stops the processes and
 * removes the work directory. Two free functions at the end wait for display events and print
 * them.
 */
#include "x11/x11_test_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// Children get this process's environment as it is when they are spawned, which is why DISPLAY is
// set before programs are run.
extern char** environ;

namespace velmora::testing {

namespace {

using Clock = std::chrono::steady_clock;

// Returns the child's pid, or -1 when it could not be started. The caller has to reap it. The
// child's output and errors go to /dev/null, so an exit status is all a command can tell.
pid_t spawn(const std::vector<std::string>& args, int display_fd = -1) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    constexpr int kDisplayFd = 200;
    // The duplicate at 200, the number given to the servers as -displayfd, stays open across exec,
    // while the pipe's own descriptors are close-on-exec.
    if (display_fd >= 0) posix_spawn_file_actions_adddup2(&actions, display_fd, kDisplayFd);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // posix_spawnp wants writable char pointers, so argv points into this copy, which must not
    // change until the call is done.
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& arg : copy) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// Reads the display number the server writes once it accepts connections.
bool read_display_number(int fd, std::string& number, int budget_ms) {
    // Poll waits at most 100 ms at a time so that a silent server still meets the deadline.
    // Reading single bytes up to the newline turns "9", "1", "\n" into "91"; a newline with no
    // digits before it counts as failure.
    const auto deadline = Clock::now() + std::chrono::milliseconds(budget_ms);
    while (Clock::now() < deadline) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) continue;
        char c = 0;
        if (read(fd, &c, 1) != 1) return false;  // the server ended before it was ready
        if (c == '\n') return !number.empty();
        number += c;
    }
    return false;
}

// Asks for an orderly end, looks for it 500 times at 10 ms intervals, about five seconds, and then
// kills. Either way the child is reaped before this returns. A pid of zero or less must not reach
// kill, where it would mean a group of processes.
void stop_process(int pid) {
    if (pid <= 0) return;
    // A server halted by pause would not act on SIGTERM until it runs again.
    kill(pid, SIGCONT);
    kill(pid, SIGTERM);
    int status = 0;
    for (int round = 0; round < 500; ++round) {
        if (waitpid(pid, &status, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}

}  // namespace

// The extra arguments come last, after screen 0 is set up, so a caller can add a second screen or
// switch an extension off.
std::unique_ptr<TestServer> TestServer::xvfb(const std::string& screen, const std::vector<std::string>& extra,
                                             std::string& error) {
    std::vector<std::string> args = {"Xvfb", "-displayfd", "200", "-screen", "0", screen, "-nolisten", "tcp"};
    args.insert(args.end(), extra.begin(), extra.end());
    return start(args, error);
}

std::unique_ptr<TestServer> TestServer::xorg_dummy(std::string& error) {
    // mkdtemp writes the final name into this array, so it has to be a modifiable one.
    char pattern[] = "/tmp/velmora-xorg-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        error = "cannot make a directory for Xorg";
        return nullptr;
    }
    const std::string dir = pattern;
    // The virtual screen of 2048 x 768 is exactly two outputs of 1024 x 768 side by side, the
    // layout that first_output and second_output make. The temporary stream closes at the end of
    // the statement, so the file is complete before Xorg reads it.
    std::ofstream(dir + "/dummy.conf") << R"(Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 64000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 2048 768
  EndSubSection
EndSection
)";
    // Left empty, so the directory given as -configdir adds no settings to those in dummy.conf.
    mkdir((dir + "/conf.d").c_str(), 0700);
    auto server = start({"Xorg", "-displayfd", "200", "-config", dir + "/dummy.conf", "-configdir", dir + "/conf.d",
                         "-logfile", dir + "/log", "-noreset", "-nolisten", "tcp", "-sharevts", "-novtswitch"},
                        error);
    // From here the directory belongs to the server object, whose destructor removes it.
    if (server) server->work_dir_ = dir;
    return server;
}

std::unique_ptr<TestServer> TestServer::start(const std::vector<std::string>& args, std::string& error) {
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
        error = "pipe failed";
        return nullptr;
    }
    const pid_t pid = spawn(args, pipe_fds[1]);
    // The child must hold the only writing end: if it exits early the read then sees end of file
    // at once instead of waiting out the 15 seconds.
    close(pipe_fds[1]);
    if (pid < 0) {
        close(pipe_fds[0]);
        error = "cannot start " + args[0];
        return nullptr;
    }
    // The object takes the pid before anything else can fail, so each early return below stops the
    // process through the destructor.
    std::unique_ptr<TestServer> server(new TestServer());
    server->pid_ = pid;
    std::string number;
    const bool ready = read_display_number(pipe_fds[0], number, 15000);
    close(pipe_fds[0]);
    if (!ready) {
        error = args[0] + " did not report a display number";
        return nullptr;
    }
    server->name_ = ":" + number;
    // This changes the whole test process: the server started last is the one that a display
    // opened without a name will use.
    setenv("DISPLAY", server->name_.c_str(), 1);
    // Up to ten tries, 50 ms apart. xcb_connect returns an object even when it fails, so a failed
    // one is disconnected before the next try.
    for (int attempt = 0; attempt < 10 && server->c_ == nullptr; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        xcb_connection_t* c = xcb_connect(server->name_.c_str(), nullptr);
        if (xcb_connection_has_error(c) == 0) server->c_ = c;
        else xcb_disconnect(c);
    }
    if (server->c_ == nullptr) {
        error = "cannot connect to " + server->name_;
        return nullptr;
    }
    // The root of the first screen. Coordinates and pointer moves in this class are relative to
    // it, also when the server has more screens.
    server->root_ = xcb_setup_roots_iterator(xcb_get_setup(server->c_)).data->root;
    return server;
}

// The window manager goes first, while its server still runs, then our connection, then the
// server. The directory is last because Xorg keeps its log in it.
TestServer::~TestServer() {
    stop_process(wm_pid_);
    if (c_ != nullptr) xcb_disconnect(c_);
    stop_process(pid_);
    if (!work_dir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(work_dir_, ignored);
    }
}

// Waits for the command without a time limit and returns its exit status, or -1 if it did not
// start or was ended by a signal. DISPLAY is set again because another server may have been
// started since this one.
int TestServer::run(const std::vector<std::string>& command) const {
    setenv("DISPLAY", name_.c_str(), 1);
    const pid_t pid = spawn(command);
    if (pid < 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// DUMMY1 is given the mode here although it stays off, because second_output later selects that
// mode by name. The second command runs only if the first succeeded.
bool TestServer::first_output() const {
    return run({"xrandr", "--addmode", "DUMMY1", "1024x768"}) == 0 &&
           run({"xrandr", "--output", "DUMMY0", "--mode", "1024x768", "--pos", "0x0", "--primary"}) == 0;
}

// Switched on, the second output starts at x = 1024, just right of the first. It needs
// first_output to have run before.
bool TestServer::second_output(bool on) const {
    if (on) return run({"xrandr", "--output", "DUMMY1", "--mode", "1024x768", "--right-of", "DUMMY0"}) == 0;
    return run({"xrandr", "--output", "DUMMY1", "--off"}) == 0;
}

bool TestServer::start_window_manager(std::string& error) {
    setenv("DISPLAY", name_.c_str(), 1);
    wm_pid_ = spawn({"openbox", "--sm-disable"});
    if (wm_pid_ < 0) {
        error = "cannot start openbox";
        return false;
    }
    // The manager announces itself before it manages windows, and a map
    // request that reaches it while it starts is dropped: it is ready once a
    // window of our own, mapped again until then, has a frame and shows.
    const xcb_window_t probe = xcb_generate_id(c_);
    // Override-redirect is left unset, so the map request goes to the window manager instead of
    // being carried out directly.
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, probe, root_, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    bool mapped = false;
    int rounds = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        // The first map waits only for the manager's property on the root. The counter moves only
        // after that, so the window is mapped again every tenth round, roughly each 200 ms, which
        // leaves the manager time to frame it in between.
        if ((!mapped || ++rounds % 10 == 0) && !cardinal_property(root_, "_NET_SUPPORTING_WM_CHECK").empty()) {
            xcb_unmap_window(c_, probe);
            xcb_map_window(c_, probe);
            mapped = true;
        }
        if (mapped) {
            auto* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, probe), nullptr);
            // A manager that frames a window makes it a child of the frame, so a parent other than
            // the root shows that it has taken the window over.
            const bool framed = tree != nullptr && tree->parent != root_;
            std::free(tree);
            const auto where = geometry(probe);
            if (framed && where && where->viewable) {
                // The probe is removed, and the removal handled by the server, before the caller
                // looks for windows of its own.
                xcb_destroy_window(c_, probe);
                sync();
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    error = "openbox did not start managing windows";
    return false;
}

// SIGKILL leaves the manager no chance to tidy up after itself, as in a crash. Clearing the pid
// keeps the destructor from signalling a process that has been reaped.
void TestServer::kill_window_manager() {
    if (wm_pid_ <= 0) return;
    kill(wm_pid_, SIGKILL);
    int status = 0;
    waitpid(wm_pid_, &status, 0);
    wm_pid_ = -1;
    sync();
}

// While the server is stopped, calls here that wait for a reply block, so it must be resumed
// before they are used.
void TestServer::pause(bool paused) { kill(pid_, paused ? SIGSTOP : SIGCONT); }

// Stops the server early and waits for its end. The pid is cleared so the destructor does not stop
// it twice, while the connection stays allocated until then.
void TestServer::kill_now() {
    stop_process(pid_);
    pid_ = -1;
}

// The server handles one connection's requests in order, so a reply to this harmless question
// means that all sent before it were handled. Asking for the reply also flushes what xcb had
// buffered.
void TestServer::sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

// Gives the position on the root, the size without border, and whether the window shows. The
// result is empty if one of the three queries fails, for instance because the window is gone.
std::optional<WindowGeometry> TestServer::geometry(xcb_window_t window) {
    auto* geometry = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr);
    auto* attributes = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, window), nullptr);
    // A framed window's own x and y are relative to its frame. With the frame at 100,80 and the
    // window at 1,20 inside it, translating its corner 0,0 gives 101,100 on the root.
    auto* place = xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, window, root_, 0, 0), nullptr);
    std::optional<WindowGeometry> result;
    // Viewable asks that the window and all its ancestors are mapped, so a window inside a hidden
    // frame does not count as shown.
    if (geometry != nullptr && attributes != nullptr && place != nullptr)
        result = WindowGeometry{place->dst_x, place->dst_y, geometry->width, geometry->height,
                                attributes->map_state == XCB_MAP_STATE_VIEWABLE};
    std::free(geometry);
    std::free(attributes);
    std::free(place);
    return result;
}

// Returns the pixels row by row as the server stores them, with no colour conversion. Width and
// height must be positive and lie inside the window. The result is empty if the server refuses, as
// it does for a window that is not viewable.
std::vector<std::uint32_t> TestServer::read_raw(xcb_window_t window, int width, int height) {
    auto* image = xcb_get_image_reply(
        c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, static_cast<std::uint16_t>(width),
                          static_cast<std::uint16_t>(height), ~0u),
        nullptr);
    std::vector<std::uint32_t> pixels;
    if (image == nullptr) return pixels;
    const std::uint8_t* data = xcb_get_image_data(image);
    const int length = xcb_get_image_data_length(image);
    // The pixel size comes from the length of the data: 8 x 4 pixels in 64 bytes are 2 bytes each,
    // in 128 bytes 4 each.
    const int bytes_per_pixel = length / (width * height) >= 4 ? 4 : 2;
    // Rows can be padded, so the step from row to row is taken from the data: 64 bytes in 4 rows
    // are 16 a row.
    const int stride = length / height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Cleared first because a two-byte pixel fills only half of it. Bits above the
            // window's depth are passed on as they come, and the caller masks them.
            std::uint32_t value = 0;
            std::memcpy(&value, data + y * stride + x * bytes_per_pixel, static_cast<std::size_t>(bytes_per_pixel));
            pixels.push_back(value);
        }
    std::free(image);
    return pixels;
}

// An unknown name is created on the server, so a valid result does not show that another program
// uses it. Only a failed request gives XCB_ATOM_NONE.
xcb_atom_t TestServer::atom(const std::string& name) {
    auto* reply = xcb_intern_atom_reply(
        c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
    const xcb_atom_t result = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return result;
}

// Returns the raw bytes, embedded zeros included: WM_CLASS holds two zero-terminated strings, and
// a search in the result covers both. A property that is absent or not made of bytes gives an
// empty text.
std::string TestServer::text_property(xcb_window_t window, const std::string& name) {
    auto* reply =
        xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16),
                               nullptr);
    std::string text;
    if (reply != nullptr && reply->format == 8)
        text.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                    static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    std::free(reply);
    return text;
}

// Takes any type with 32-bit items, so it also reads lists of atoms or windows. An absent property
// and an empty one both give an empty list.
std::vector<std::uint32_t> TestServer::cardinal_property(xcb_window_t window, const std::string& name) {
    auto* reply =
        xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
                               nullptr);
    std::vector<std::uint32_t> items;
    if (reply != nullptr && reply->format == 32) {
        const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        // The length is in bytes: the four numbers of one work area come as 16 bytes and give 4
        // items.
        items.assign(values, values + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return items;
}

// The answer need not be a window: X uses 0 for no focus and 1 for focus that follows the pointer.
// A failed request also gives 0.
xcb_window_t TestServer::input_focus() {
    auto* reply = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
    const xcb_window_t focus = reply != nullptr ? reply->focus : 0;
    std::free(reply);
    return focus;
}

// True for windows that bypass the window manager, as menus do. A window that no longer exists
// gives false.
bool TestServer::override_redirect(xcb_window_t window) {
    auto* reply = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, window), nullptr);
    const bool result = reply != nullptr && reply->override_redirect;
    std::free(reply);
    return result;
}

// The zero after the event type makes this an absolute move in root coordinates, not one relative
// to the pointer.
void TestServer::move_pointer(int x, int y) {
    xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<std::int16_t>(x),
                        static_cast<std::int16_t>(y), 0);
    sync();
}

// Acts where the pointer is, so move it first. A press stays down until the matching call with
// false.
void TestServer::press_button(unsigned button, bool down) {
    xcb_test_fake_input(c_, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, static_cast<std::uint8_t>(button),
                        XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

// Looks up the key that gives this keysym without modifiers and presses or releases it. A keysym
// found only with Shift, or not on the keyboard at all, sends nothing.
void TestServer::press_key(std::uint32_t keysym, bool down) {
    const xcb_setup_t* setup = xcb_get_setup(c_);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto* map = xcb_get_keyboard_mapping_reply(
        c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr);
    xcb_keycode_t code = 0;
    if (map != nullptr) {
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
        // The map holds keysyms_per_keycode entries for each key, and only the first is compared.
        // With a lowest keycode of 8 and 7 entries a key, k = 30 looks at entry 210 and stands for
        // keycode 38. Valid keycodes start at 8, so 0 can mean not found.
        for (int k = 0; k < count && code == 0; ++k)
            if (syms[k * map->keysyms_per_keycode] == keysym) code = static_cast<xcb_keycode_t>(setup->min_keycode + k);
        std::free(map);
    }
    if (code == 0) return;
    xcb_test_fake_input(c_, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

void TestServer::request_close(xcb_window_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // With no event mask, X delivers the message to the client that created the window, so it
    // arrives without passing through a window manager.
    xcb_send_event(c_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    sync();
}

// Only the first data item is set and the rest stay zero. The message names the window but goes to
// the root, with the masks under which a window manager listens there.
void TestServer::ask_window_manager(xcb_window_t window, const std::string& type, std::uint32_t value) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(type);
    message.data.data32[0] = value;
    xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    sync();
}

// The type and the struts are set before the window is mapped, so the manager finds them when it
// first handles it. The panel lasts until it is destroyed or this connection closes.
xcb_window_t TestServer::add_top_panel(int width, int height) {
    const xcb_window_t panel = xcb_generate_id(c_);
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, panel, root_, 0, 0, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0,
                      nullptr);
    const xcb_atom_t dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, panel, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &dock);
    // Top strut from the left edge to the right: _NET_WM_STRUT_PARTIAL, and the older _NET_WM_STRUT.
    const std::uint32_t strut[12] = {0, 0, static_cast<std::uint32_t>(height), 0, 0, 0, 0, 0,
                                     0, static_cast<std::uint32_t>(width - 1), 0, 0};
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, panel, atom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32, 12,
                        strut);
    // The older property is the first four items of the same array.
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, panel, atom("_NET_WM_STRUT"), XCB_ATOM_CARDINAL, 32, 4, strut);
    xcb_map_window(c_, panel);
    sync();
    return panel;
}

// 3 is the iconic state in the ICCCM, the only state this message is used to ask for.
void TestServer::minimise_as_user(xcb_window_t window) { ask_window_manager(window, "WM_CHANGE_STATE", 3); }

// 2 marks the request as coming from a pager or similar tool acting for the user, which managers
// may treat differently from a program raising itself.
void TestServer::activate_as_user(xcb_window_t window) { ask_window_manager(window, "_NET_ACTIVE_WINDOW", 2); }

// Takes events until one matches or the time is up. Each event taken is added to seen, the match
// last, and is gone from the display, so those passed over can be found only there. The list is
// not cleared first; a caller that waits twice clears it between.
std::optional<display::Event> wait_for(display::Display& display,
                                       const std::function<bool(const display::Event&)>& match,
                                       std::vector<display::Event>& seen, int budget_ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(budget_ms);
    while (Clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // What is left is cut to whole milliseconds, so 0.4 ms would become 0; the wait is kept at
        // 1 ms or more.
        auto event = display.next_event(static_cast<int>(std::max<long long>(left, 1)));
        if (!event) continue;
        seen.push_back(*event);
        if (match(*event)) return event;
    }
    return std::nullopt;
}

// Made for failure messages. The kind and the text are cast so that they print as numbers, which
// keeps control characters out of the output.
std::string describe(const std::vector<display::Event>& events) {
    std::ostringstream out;
    for (const auto& e : events)
        out << "[kind " << static_cast<int>(e.kind) << " window " << e.window << " key " << e.key << " text "
            << static_cast<unsigned>(e.text) << " at " << e.x << "," << e.y << "] ";
    return out.str();
}

}  // namespace velmora::testing
