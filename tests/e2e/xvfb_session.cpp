/*
 * Starts a private Xvfb server and runs command-line X clients against it. The constructor
 * launches the server, learns its display number through a pipe and then opens the one long-lived
 * connection, so a constructed session is ready for clients. Key presses, pointer actions and
 * screenshots go through run_x_tool, which starts a child process with DISPLAY set to this server;
 * focus changes and the resource property use the shared connection instead. The connection must
 * be closed before the server ends, an order that both the destructor and kill_server keep.
 */
#include "xvfb_session.h"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <stdexcept>

#include <csignal>

namespace e2e {

namespace {

constexpr Millis kServerStartTimeout(15000);
constexpr Millis kConnectTimeout(5000);
constexpr Millis kToolTimeout(15000);
constexpr int kToolAttempts = 3;

// Reads the display number that Xvfb writes, once ready, to its -displayfd.
// Empty if the server ended first or did not answer within the timeout.
std::string read_display_number(int fd, Millis timeout) {
  std::string text;
  // The deadline is fixed once, so neither a number arriving in pieces nor an interrupted poll
  // extends the total wait.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (text.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<Millis>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return {};
    pollfd entry{fd, POLLIN, 0};
    const int ready = poll(&entry, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return {};
    char buffer[32];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // Zero bytes means that every write end is closed: the server ended before it wrote a whole
    // line.
    if (got <= 0) return {};
    text.append(buffer, static_cast<size_t>(got));
  }
  // Cuts at the first line feed, so "99\n" gives "99"; the loop ends only once there is one.
  text.erase(text.find('\n'));
  const bool numeric = !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
    return std::isdigit(c) != 0;
  });
  return numeric ? text : std::string();
}

bool mentions_unreachable_display(const std::string& message) {
  std::string lower(message);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find("open display") != std::string::npos;
}

}  // namespace

XvfbSession::XvfbSession(ScreenSize screen) : screen_(screen) {
  int ready_pipe[2];
  // Close-on-exec keeps both ends out of child programs, except for the write end that is
  // deliberately handed over as descriptor 3.
  if (pipe2(ready_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  const std::string geometry =
      std::to_string(screen.width) + "x" + std::to_string(screen.height) + "x" + std::to_string(screen.depth);
  LaunchOptions options;
  // -noreset: the server keeps its state when the last client leaves, so a
  // tool that connects just then is not refused while it resets.
  options.argv = {"Xvfb", "-displayfd", "3", "-screen", "0", geometry, "-nolisten", "tcp", "-noreset"};
  if (!screen.shared_memory) options.argv.insert(options.argv.end(), {"-extension", "MIT-SHM"});
  options.fd_for_child = ready_pipe[1];
  try {
    server_ = std::make_unique<Process>(options);
  } catch (...) {
    close(ready_pipe[0]);
    close(ready_pipe[1]);
    throw;
  }
  // Our copy of the write end has to go, or a server that dies early would never produce end of
  // file and the read would last the full timeout.
  close(ready_pipe[1]);
  const std::string number = read_display_number(ready_pipe[0], kServerStartTimeout);
  close(ready_pipe[0]);
  if (number.empty()) {
    server_->kill();
    throw std::runtime_error("Xvfb did not become ready: " + server_->stderr_text());
  }
  display_name_ = ":" + number;
  // If this throws, the already built server_ member is destroyed during unwinding, which kills
  // the server.
  connection_ = std::make_unique<XConnection>(display_name_, kConnectTimeout);
}

XvfbSession::~XvfbSession() {
  connection_.reset();
  server_.reset();
}

Environment XvfbSession::client_environment() const {
  Environment environment = Environment::inherited();
  environment.set("DISPLAY", display_name_).unset("WAYLAND_DISPLAY");
  return environment;
}

void XvfbSession::set_text_dpi(int dpi) {
  // A dpi of 120 gives "Xft.dpi:\t120\n", the text form of an X resource entry.
  const std::string resources = "Xft.dpi:\t" + std::to_string(dpi) + "\n";
  Display* d = connection_->display();
  XChangeProperty(d, connection_->root(), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(resources.data()), static_cast<int>(resources.size()));
  // Waits until the server has processed the change, so a client started afterwards sees the new
  // value.
  XSync(d, False);
}

std::optional<ToolResult> XvfbSession::run_x_tool(std::vector<std::string> argv) {
  LaunchOptions options;
  options.argv = std::move(argv);
  options.environment = client_environment();
  std::optional<ToolResult> result;
  // A tool is started again only when it could not connect, which it reports
  // before doing anything, so a retry never repeats an action.
  for (int attempt = 0; attempt < kToolAttempts; ++attempt) {
    result = run_tool(options, kToolTimeout);
    // A timeout, a success and any other failure end the loop at once; the last result is what the
    // caller gets.
    if (!result || result->status.exited_with(0) || !mentions_unreachable_display(result->err)) break;
  }
  return result;
}

bool XvfbSession::send_keys(Window window, const std::vector<std::string>& keys) {
  // The keys are sent without naming a window, so they go wherever the focus is; it must be set
  // first.
  if (!connection_->focus(window)) return false;
  std::vector<std::string> argv = {"xdotool", "key", "--clearmodifiers"};
  argv.insert(argv.end(), keys.begin(), keys.end());
  const auto result = run_x_tool(std::move(argv));
  return result && result->status.exited_with(0);
}

// Leaves the focus alone, so the keys reach whichever window holds it now, such as a dialog that
// has just opened.
bool XvfbSession::type_to_focus(const std::vector<std::string>& keys) {
  std::vector<std::string> argv = {"xdotool", "key", "--clearmodifiers"};
  argv.insert(argv.end(), keys.begin(), keys.end());
  const auto result = run_x_tool(std::move(argv));
  return result && result->status.exited_with(0);
}

bool XvfbSession::xdotool(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const auto result = run_x_tool(std::move(argv));
  return result && result->status.exited_with(0);
}

// While the server is stopped, a request on our connection that needs a reply blocks, so resume it
// before making one.
void XvfbSession::pause_server(bool paused) { ::kill(server_->pid(), paused ? SIGSTOP : SIGCONT); }

void XvfbSession::kill_server() {
  // From here on connection_ is null, so send_keys and set_text_dpi must not be called again.
  connection_.reset();
  server_->kill();
}

std::optional<RgbImage> XvfbSession::capture(std::vector<std::string> argv, std::string* error) {
  const auto result = run_x_tool(std::move(argv));
  if (!result || !result->status.exited_with(0)) {
    if (error) *error = result ? "xwd failed: " + result->err : std::string("xwd did not finish");
    return std::nullopt;
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(result->out.data());
  // The span only views result->out, which stays alive until this call returns.
  return parse_xwd(std::span(bytes, result->out.size()), error);
}

std::optional<RgbImage> XvfbSession::capture_screen(std::string* error) {
  return capture({"xwd", "-root", "-silent"}, error);
}

std::optional<RgbImage> XvfbSession::capture_window(Window window, std::string* error) {
  return capture({"xwd", "-id", std::to_string(window), "-silent"}, error);
}

}  // namespace e2e
