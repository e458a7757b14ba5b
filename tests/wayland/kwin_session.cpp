/*
 * Runs a private KWin with one virtual output, takes pictures of it and feeds it input. The
 * constructor makes a temporary directory, then a session bus, then KWin, which counts as up once
 * its socket exists and a first capture succeeds. Pictures come from a tool run anew for each one;
 * input goes to one lasting helper, which start_input() launches and input() talks to line by
 * line. The helpers' environment carries the bus and the runtime directory, while a client's names
 * just the socket.
 */
#include "kwin_session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace e2e {

namespace {

using namespace std::chrono_literals;

// The virtual back end's one output.
constexpr const char* kOutputName = "Virtual-0";
constexpr Millis kStartTimeout = 20s;

// KWin's size of a side in logical units: its virtual output is the
// logical size times the scale, rounded, so at 1.5 a side of 1366 device
// pixels cannot be had (910 gives 1365, 911 gives 1367).
int logical_size(int device, double scale, const std::string& scale_text) {
  const long logical = std::lround(device / scale);
  // Scaling back shows whether the side can be had: 1920 at 1.25 gives 1536 and 1920 again, but
  // 1366 at 1.5 gives 911, which comes back as 1367 and is refused.
  if (logical <= 0 || std::lround(static_cast<double>(logical) * scale) != device)
    throw std::invalid_argument("KWin makes no output side of " + std::to_string(device) + " device pixels at scale " +
                                scale_text);
  return static_cast<int>(logical);
}

std::string find_in_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string directories = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= directories.size()) {
    // Without a further colon, find() gives npos and min() cuts it to the length. For "/a:/b" the
    // entries end at 2 and 5; start then becomes 6, past the length of 5, and the loop ends.
    const std::size_t end = std::min(directories.find(':', start), directories.size());
    const std::filesystem::path candidate = std::filesystem::path(directories.substr(start, end - start)) / program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  throw std::runtime_error(program + " is not installed (package kwin-wayland)");
}

}  // namespace

// As a member's destructor this runs even when the KWinSession constructor throws halfway, so a
// failed start leaves no directory behind. The error_code overload keeps a failed removal from
// throwing out of it.
KWinSession::OwnedDirectory::~OwnedDirectory() {
  std::error_code ignored;
  if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

KWinSession::KWinSession(const std::string& scale_text, int device_width, int device_height)
    : scale_text_(scale_text) {
  double scale = 0;
  // from_chars, unlike stod, reads "1.25" the same in every locale.
  const auto parsed = std::from_chars(scale_text.data(), scale_text.data() + scale_text.size(), scale);
  if (parsed.ec != std::errc() || scale <= 0) throw std::invalid_argument("not a scale: " + scale_text);
  const int logical_width = logical_size(device_width, scale, scale_text);
  const int logical_height = logical_size(device_height, scale, scale_text);

  // mkdtemp writes the name it chose over the X's, so this has to be a writable array.
  char pattern[] = "/tmp/velmora-kwin-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a directory for KWin");
  directory_.path = pattern;
  runtime_dir_ = directory_.path + "/runtime";
  const std::string home = directory_.path + "/home";
  std::filesystem::create_directory(runtime_dir_);
  std::filesystem::create_directory(home);
  // A runtime directory is meant to be its user's alone, and the mode that create_directory gives
  // depends on the umask.
  chmod(runtime_dir_.c_str(), 0700);
  socket_path_ = runtime_dir_ + "/wayland-kwin";

  // The installed binary carries a file capability, which a container may
  // refuse to grant at exec; a copy has none.
  const std::string kwin_copy = directory_.path + "/kwin_wayland";
  std::filesystem::copy_file(find_in_path("kwin_wayland"), kwin_copy);

  LaunchOptions bus;
  bus_address_ = "unix:path=" + runtime_dir_ + "/bus";
  bus.argv = {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + bus_address_, "--print-address"};
  bus.environment.set("HOME", home).set("XDG_RUNTIME_DIR", runtime_dir_);
  bus_ = std::make_unique<Process>(bus);
  // It prints its address once it listens.
  if (!poll_until([&] { return bus_->has_exited() || !bus_->stdout_text().empty(); }, 5s, 5ms) || bus_->has_exited())
    throw std::runtime_error("the session bus did not come up: " + bus_->stderr_text());

  LaunchOptions kwin;
  // --socket takes a bare name, which KWin places in XDG_RUNTIME_DIR; that is how it ends up at
  // socket_path_.
  const std::string socket_name = std::filesystem::path(socket_path_).filename();
  kwin.argv = {kwin_copy, "--virtual", "--socket", socket_name};
  // The size goes in as logical units: 1920 x 1080 device pixels at 1.5 are passed as 1280 x 720.
  kwin.argv.insert(kwin.argv.end(), {"--width", std::to_string(logical_width), "--height",
                                     std::to_string(logical_height), "--scale", scale_text});
  // Nothing but the compositor: no lock screen, shortcuts daemon or activities.
  kwin.argv.insert(kwin.argv.end(), {"--no-lockscreen", "--no-global-shortcuts", "--no-kactivities"});
  kwin.environment = tool_environment();
  // tool_environment() names the socket that this process has yet to create, so it is taken out
  // again here.
  kwin.environment.unset("WAYLAND_DISPLAY").unset("QT_QPA_PLATFORM").set("HOME", home);
  kwin.environment.set("KWIN_SCREENSHOT_NO_PERMISSION_CHECKS", "1").set("KWIN_WAYLAND_NO_PERMISSION_CHECKS", "1");
  kwin_ = std::make_unique<Process>(kwin);

  // Ready once its socket is there and its screenshot service gives a picture.
  const bool ready = poll_until(
      [&] { return kwin_->has_exited() || (std::filesystem::exists(socket_path_) && capture().has_value()); },
      kStartTimeout, 50ms);
  // The wait also ends when KWin dies, so a true `ready` alone does not mean that it is up.
  if (!ready || kwin_->has_exited()) {
    const std::string complaint = kwin_->stderr_text();
    // The destructor does not run for an object whose constructor throws, so the processes are
    // stopped here.
    stop();
    throw std::runtime_error("KWin did not come up: " + complaint);
  }
}

KWinSession::~KWinSession() { stop(); }

// Clients go before what they depend on: the input helper, then KWin, then the bus. Each may be
// absent, as after a start that failed early.
void KWinSession::stop() {
  if (input_) {
    // At the end of its input it leaves by itself.
    input_->close_stdin();
    if (!input_->wait_for_exit(1s)) input_->terminate(1s);
  }
  if (kwin_) kwin_->terminate(5s);
  if (bus_) bus_->terminate(2s);
}

Environment KWinSession::tool_environment() const {
  Environment environment = Environment::inherited();
  // libwayland prefers a connection inherited through WAYLAND_SOCKET to the one that
  // WAYLAND_DISPLAY names.
  environment.unset("DISPLAY").unset("WAYLAND_SOCKET");
  environment.set("XDG_RUNTIME_DIR", runtime_dir_).set("WAYLAND_DISPLAY", socket_path_);
  environment.set("DBUS_SESSION_BUS_ADDRESS", bus_address_);
  return environment;
}

Environment KWinSession::client_environment() const {
  Environment environment = Environment::inherited();
  // An absolute path in WAYLAND_DISPLAY needs no XDG_RUNTIME_DIR, and without DISPLAY the client
  // cannot turn to an X display instead.
  environment.unset("DISPLAY").unset("XDG_RUNTIME_DIR").set("WAYLAND_DISPLAY", socket_path_);
  return environment;
}

bool KWinSession::start_input(std::string* error) {
  if (input_) return true;
  LaunchOptions options;
  options.argv = {VELMORA_KWIN_FAKE_INPUT, "--scale", scale_text_};
  options.environment = tool_environment();
  // Commands go in through this stream, and closing it is how stop() asks the helper to leave.
  options.stdin_stream = true;
  input_ = std::make_unique<Process>(options);
  const bool ready =
      poll_until([&] { return input_->has_exited() || input_->stdout_text().starts_with("ready\n"); }, 5s, 5ms);
  if (ready && !input_->has_exited()) return true;
  if (error != nullptr) *error = "the fake input did not start: " + input_->stderr_text();
  return false;
}

bool KWinSession::input(const std::string& command, std::string* error) {
  if (!input_ || input_->has_exited()) {
    if (error != nullptr) *error = "the fake input is not running";
    return false;
  }
  // The lines so far tell which one will be the answer: with just "ready" printed the count is 1,
  // so the first command's answer is lines[1]. This holds as long as each command gets one line
  // and the next is sent only after it.
  const std::size_t answered = split_lines(input_->stdout_text()).size();
  if (!input_->write_stdin(command + "\n")) {
    if (error != nullptr) *error = "the fake input took no command: " + input_->stderr_text();
    return false;
  }
  std::vector<std::string> lines;
  const bool answer = poll_until(
      [&] {
        lines = split_lines(input_->stdout_text());
        return lines.size() > answered || input_->has_exited();
      },
      5s, 2ms);
  if (answer && lines.size() > answered && lines[answered] == "ok") return true;
  // A line other than "ok" is the helper's own complaint and is passed on; without a new line, the
  // helper has exited or the 5 s ran out.
  if (error != nullptr)
    *error = lines.size() > answered ? lines[answered] : "no answer to \"" + command + "\": " + input_->stderr_text();
  return false;
}

// The constructor polls this before KWin is up, so a failure is an ordinary empty result,
// explained only to a caller that passes `error`.
std::optional<RgbImage> KWinSession::capture(std::string* error) {
  LaunchOptions options;
  options.argv = {VELMORA_KWIN_CAPTURE, kOutputName};
  options.environment = tool_environment();
  const auto result = run_tool(options, 10s);
  if (!result || !result->status.exited_with(0)) {
    if (error != nullptr) *error = "kwin_capture failed: " + (result ? result->err : std::string("timed out"));
    return std::nullopt;
  }
  return parse_ppm(result->out, error);
}

}  // namespace e2e
