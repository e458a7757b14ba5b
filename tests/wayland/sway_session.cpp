/*
 * Runs one sway compositor as a child process and drives it through command-line tools. Both
 * constructors build an environment and hand it to launch, which writes the config, starts sway as
 * an unprivileged user and returns only when its IPC socket answers. State is then asked for
 * through swaymsg, and the tools find the compositor through tool_environment, so neither is of
 * use before launch has set the paths. The virtual keyboard and pointer are further child
 * processes, which the destructor ends before sway.
 */
#include "sway_session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace e2e {

namespace {

using namespace std::chrono_literals;

// The unprivileged user sway runs as (nobody).
constexpr uid_t kSwayUser = 65534;
constexpr gid_t kSwayGroup = 65534;

}  // namespace

// With scale "1.5" and refresh_hz 120 the line reads: output HEADLESS-1 mode 1920x1080@120Hz
// position 0 0 scale 1.5.
SwaySession::SwaySession(const std::string& scale, int refresh_hz, const std::string& extra_config) {
  std::ostringstream config;
  config << "output HEADLESS-1 mode 1920x1080";
  if (refresh_hz > 0) config << "@" << refresh_hz << "Hz";
  config << " position 0 0 scale " << scale << "\n" << extra_config;
  // launch appends its own lines straight after this text, so an unfinished last line would run
  // into "xwayland disable".
  if (!extra_config.empty() && !extra_config.ends_with('\n')) config << "\n";
  Environment environment = Environment::inherited();
  environment.unset("WAYLAND_DISPLAY");
  environment.set("WLR_BACKENDS", "headless").set("WLR_HEADLESS_OUTPUTS", "1");
  launch(config.str(), std::move(environment));
}

SwaySession::SwaySession(SwaySession& host) : host_(&host) {
  Environment environment = Environment::inherited();
  // The host's socket by its path: the nested sway is the host's client.
  environment.set("WAYLAND_DISPLAY", host.socket_path()).set("WLR_BACKENDS", "wayland");
  launch("", std::move(environment));
}

void SwaySession::launch(const std::string& output_config, Environment environment) {
  char pattern[] = "/tmp/velmora-sway-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a runtime directory for sway");
  runtime_dir_ = pattern;
  config_path_ = runtime_dir_ + ".conf";
  {
    std::ofstream config(config_path_);
    config << output_config << "xwayland disable\n"
           // No bar, no gaps: nothing but the client on the output.
           << "default_border none\n"
           // A nested sway's outputs keep their own size as more come and go.
           << "for_window [app_id=\"wlroots\"] floating enable\n";
  }
  // sway reads the config as another user, whatever the umask here left on the file.
  chmod(config_path_.c_str(), 0644);
  // Changing the owner needs root; sway then has the directory, where it makes its sockets, to
  // itself.
  if (chown(runtime_dir_.c_str(), kSwayUser, kSwayGroup) != 0 || chmod(runtime_dir_.c_str(), 0700) != 0)
    throw std::runtime_error("cannot hand the runtime directory to the sway user (run the tests as root)");
  socket_path_ = runtime_dir_ + "/wayland-1";

  LaunchOptions options;
  // setpriv replaces itself with sway, so has_exited and kill on sway_ act on the compositor
  // itself.
  options.argv = {"setpriv", "--reuid=" + std::to_string(kSwayUser), "--regid=" + std::to_string(kSwayGroup),
                  "--clear-groups", "sway", "-c", config_path_};
  options.environment = std::move(environment);
  options.environment.unset("DISPLAY").unset("SWAYSOCK");
  options.environment.set("XDG_RUNTIME_DIR", runtime_dir_).set("HOME", runtime_dir_);
  options.environment.set("WLR_RENDERER", "pixman").set("WLR_LIBINPUT_NO_DEVICES", "1");
  sway_ = std::make_unique<Process>(options);

  // Ready once the IPC socket answers with a current mode on the output.
  const bool ready = poll_until(
      [&] {
        // An early death ends the wait at once instead of after 10 s; the check below tells it
        // from success.
        if (sway_->has_exited()) return true;
        // The socket's full name varies by process, so it is found by its prefix; swaymsg returns
        // nothing until ipc_socket_ is set.
        for (const auto& entry : std::filesystem::directory_iterator(runtime_dir_))
          if (entry.path().filename().string().starts_with("sway-ipc.")) ipc_socket_ = entry.path();
        if (ipc_socket_.empty() || !std::filesystem::exists(socket_path_)) return false;
        const auto outputs = swaymsg({"-t", "get_outputs"});
        return outputs && outputs->find("\"current_mode\"") != std::string::npos;
      },
      10s, 20ms);
  if (!ready || sway_->has_exited())
    throw std::runtime_error("sway did not come up: " + sway_->stderr_text());
}

// "WL-1" gives the criteria [title="wlroots - WL-1"]. True means the host took the command, not
// that the output has already gone; a session without a host returns false.
bool SwaySession::unplug_output(const std::string& name) {
  // The nested sway's outputs are the host's windows, titled after them.
  std::string window = "[title=\"wlroots - ";
  window.append(name).append("\"]");
  return host_ != nullptr && host_->swaymsg({window, "kill"}).has_value();
}

// Input devices go first, then sway, then the files, since the exit request still needs the IPC
// socket in the runtime directory.
SwaySession::~SwaySession() {
  if (pointer_) {
    pointer_->close_stdin();
    (void)pointer_->wait_for_exit(2s);
    pointer_.reset();
  }
  keyboard_.reset();
  if (sway_ && !sway_->has_exited()) {
    (void)swaymsg({"exit"});
    if (!sway_->wait_for_exit(2s)) sway_->kill();
  }
  // The error_code overloads keep a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(runtime_dir_, ignored);
  std::filesystem::remove(config_path_, ignored);
}

Environment SwaySession::tool_environment() const {
  Environment environment = Environment::inherited();
  environment.unset("DISPLAY").set("XDG_RUNTIME_DIR", runtime_dir_).set("WAYLAND_DISPLAY", "wayland-1");
  environment.set("SWAYSOCK", ipc_socket_);
  return environment;
}

// libwayland takes an absolute path in WAYLAND_DISPLAY as it stands, so clients need no
// XDG_RUNTIME_DIR, unlike the tools, which get the bare socket name.
Environment SwaySession::client_environment() const {
  Environment environment = Environment::inherited();
  environment.unset("DISPLAY").unset("XDG_RUNTIME_DIR").set("WAYLAND_DISPLAY", socket_path_);
  return environment;
}

bool SwaySession::start_keyboard() {
  if (keyboard_) return true;
  LaunchOptions options;
  // Typing nothing, slowly: the virtual keyboard lives as long as this does.
  options.argv = {"wtype", "-s", "600000", ""};
  options.environment = tool_environment();
  keyboard_ = std::make_unique<Process>(options);
  return poll_until(
      [&] {
        const auto seats = swaymsg({"-t", "get_seats"});
        return seats && seats->find("\"keyboard\"") != std::string::npos;
      },
      5s, 10ms);
}

bool SwaySession::start_pointer(const std::string& tool) {
  if (pointer_) return true;
  LaunchOptions options;
  options.argv = {tool};
  options.environment = tool_environment();
  options.stdin_stream = true;
  pointer_ = std::make_unique<Process>(options);
  // Its first line says it has made the pointer, with the output's size.
  const bool ready = poll_until(
      [&] { return pointer_->has_exited() || pointer_->stdout_text().find('\n') != std::string::npos; }, 5s, 2ms);
  if (!ready || !pointer_->stdout_text().starts_with("ready ")) return false;
  pointer_answers_ = 1;
  return poll_until(
      [&] {
        const auto seats = swaymsg({"-t", "get_seats"});
        return seats && seats->find("\"pointer\"") != std::string::npos;
      },
      5s, 10ms);
}

bool SwaySession::stop_keyboard() {
  keyboard_.reset();
  return poll_until(
      [&] {
        const auto seats = swaymsg({"-t", "get_seats"});
        // A failed query must not pass for a seat without a keyboard, hence the test of seats
        // first.
        return seats && seats->find("\"keyboard\"") == std::string::npos;
      },
      5s, 10ms);
}

// Answers are matched to commands by line count: with one line read so far, the answer to "move
// 120 80" is lines[1], and the count becomes 2. An answer other than "ok" is handed back in error.
bool SwaySession::pointer(const std::string& command, std::string* error) {
  if (!pointer_ || !pointer_->write_stdin(command + "\n")) {
    if (error != nullptr) *error = "the pointer tool is not running";
    return false;
  }
  std::vector<std::string> lines;
  const bool answered = poll_until(
      [&] {
        const std::string out = pointer_->stdout_text();
        lines = split_lines(out);
        // The closing newline keeps a half-written answer from being taken; the tool's exit ends
        // the wait early.
        return (lines.size() > pointer_answers_ && out.ends_with('\n')) || pointer_->has_exited();
      },
      5s, 1ms);
  if (!answered || lines.size() <= pointer_answers_) {
    if (error != nullptr) *error = "no answer to \"" + command + "\": " + pointer_->stderr_text();
    return false;
  }
  const std::string answer = lines[pointer_answers_++];
  if (answer != "ok" && error != nullptr) *error = answer;
  return answer == "ok";
}

bool SwaySession::wtype(const std::vector<std::string>& arguments) {
  LaunchOptions options;
  options.argv = {"wtype"};
  options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
  options.environment = tool_environment();
  const auto result = run_tool(options, 5s);
  return result && result->status.exited_with(0);
}

std::unique_ptr<Process> SwaySession::start_wtype(const std::vector<std::string>& arguments) {
  LaunchOptions options;
  options.argv = {"wtype"};
  options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
  options.environment = tool_environment();
  return std::make_unique<Process>(options);
}

void SwaySession::kill_compositor() {
  if (sway_ && !sway_->has_exited()) sway_->kill();
}

std::optional<std::string> SwaySession::swaymsg(const std::vector<std::string>& arguments) {
  if (ipc_socket_.empty()) return std::nullopt;
  LaunchOptions options;
  options.argv = {"swaymsg", "-s", ipc_socket_};
  options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
  options.environment = tool_environment();
  const auto result = run_tool(options, 5s);
  if (!result || !result->status.exited_with(0)) return std::nullopt;
  return result->out;
}

// A failed run puts grim's stderr or "timed out" in error; a picture that does not parse is left
// to parse_ppm to report.
std::optional<RgbImage> SwaySession::capture(std::string* error) {
  LaunchOptions options;
  options.argv = {"grim", "-t", "ppm", "-"};
  options.environment = tool_environment();
  const auto result = run_tool(options, 10s);
  if (!result || !result->status.exited_with(0)) {
    if (error != nullptr) *error = "grim failed: " + (result ? result->err : std::string("timed out"));
    return std::nullopt;
  }
  return parse_ppm(result->out, error);
}

}  // namespace e2e
