/*
 * Starts child processes for the tests, feeds their input, collects their output and ends them.
 * The constructor builds argv and the environment, forks, and learns through a close-on-exec pipe
 * whether exec succeeded. Output goes to in-memory files, so it can be read while the child runs
 * or after its exit, and the child never stalls on a full pipe. Waiting, killing and terminating
 * go through reap(), which stores the exit status in status_ once; after that the pid is no longer
 * signalled. run_tool() wraps this path for a command that should end by itself.
 */
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

extern char** environ;

namespace e2e {

Environment Environment::inherited() {
  Environment environment;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string text(*entry);
    // Splits at the first '=', so A=b=c gives A the value b=c; an entry with no name before the
    // '=' is skipped.
    const auto equals = text.find('=');
    if (equals != std::string::npos && equals > 0)
      environment.variables_[text.substr(0, equals)] = text.substr(equals + 1);
  }
  return environment;
}

Environment& Environment::set(const std::string& name, const std::string& value) {
  variables_[name] = value;
  return *this;
}

Environment& Environment::unset(const std::string& name) {
  variables_.erase(name);
  return *this;
}

std::optional<std::string> Environment::get(const std::string& name) const {
  const auto found = variables_.find(name);
  if (found == variables_.end()) return std::nullopt;
  return found->second;
}

std::vector<std::string> Environment::entries() const {
  std::vector<std::string> result;
  result.reserve(variables_.size());
  for (const auto& [name, value] : variables_) result.push_back(name + "=" + value);
  return result;
}

std::ostream& operator<<(std::ostream& out, const ExitStatus& status) {
  if (status.exited()) return out << "exit code " << status.value;
  return out << "signal " << status.value << " (" << strsignal(status.value) << ")";
}

namespace {

int make_capture_file(const char* name) {
  const int fd = memfd_create(name, MFD_CLOEXEC);
  if (fd < 0) throw std::runtime_error(std::string("memfd_create: ") + std::strerror(errno));
  return fd;
}

// pread leaves the file offset alone. The child inherits the same open file and writes at that
// offset, so moving it here would make later output land in the wrong place.
std::string read_whole(int fd) {
  std::string text;
  char buffer[65536];
  off_t offset = 0;
  for (;;) {
    const ssize_t got = pread(fd, buffer, sizeof buffer, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(buffer, static_cast<size_t>(got));
    offset += got;
  }
  return text;
}

// Runs in the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void exec_child(char* const* argv, char* const* envp, int stdin_fd, int stdout_fd, int stderr_fd,
                             int fd_for_child, bool close_stderr, int report_fd, pid_t parent) {
  setpgid(0, 0);
  // Die with the test runner rather than outlive it holding a display.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The death signal comes only for a parent that dies after prctl; if the runner went before
  // that, the child already has another parent and leaves by itself.
  if (getppid() != parent) _exit(127);

  const int input_fd = stdin_fd >= 0 ? stdin_fd : open("/dev/null", O_RDONLY | O_CLOEXEC);
  // The copies dup2 makes lose close-on-exec, so they survive exec while the originals close.
  bool ok = input_fd >= 0 && dup2(input_fd, STDIN_FILENO) >= 0 && dup2(stdout_fd, STDOUT_FILENO) >= 0 &&
            dup2(stderr_fd, STDERR_FILENO) >= 0;
  if (ok && fd_for_child >= 0) {
    // dup2 onto itself keeps close-on-exec, so clear it by hand in that case.
    ok = fd_for_child == 3 ? fcntl(3, F_SETFD, 0) == 0 : dup2(fd_for_child, 3) >= 0;
  }
  if (ok && close_stderr) close(STDERR_FILENO);
  if (ok) {
    // An ignored SIGPIPE would carry over through exec, so the program gets the default action
    // back.
    signal(SIGPIPE, SIG_DFL);
    execvpe(argv[0], argv, envp);
  }
  const int error = errno;
  [[maybe_unused]] ssize_t written = write(report_fd, &error, sizeof error);
  _exit(127);
}

}  // namespace

Process::Process(const LaunchOptions& options) {
  if (options.argv.empty()) throw std::runtime_error("Process: empty argv");

  // Everything the child needs is built before fork.
  std::vector<std::string> env_strings = options.environment.entries();
  // The program under test may run under a checker (`make valgrind`): the
  // command in VELMORA_E2E_WRAPPER goes before it, and only before it.
  std::vector<std::string> words = options.argv;
  // The value becomes a single argv word and is not split at spaces. Only the file name is
  // compared: /build/velmora gets the wrapper, xdotool does not.
  const char* wrapper = std::getenv("VELMORA_E2E_WRAPPER");
  if (wrapper != nullptr && *wrapper != '\0' && std::filesystem::path(words[0]).filename() == "velmora") {
    words.insert(words.begin(), wrapper);
  }
  // These pointers refer into words and env_strings, so neither may change between here and the
  // fork.
  std::vector<char*> argv;
  for (const auto& arg : words) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& entry : env_strings) envp.push_back(entry.data());
  envp.push_back(nullptr);

  stdout_fd_ = make_capture_file("stdout");
  stderr_fd_ = make_capture_file("stderr");
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  // A socket rather than a pipe, so that writing to a child that has gone
  // fails with EPIPE instead of raising SIGPIPE in the test.
  int input[2] = {-1, -1};
  if (options.stdin_stream && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0)
    throw std::runtime_error("socketpair failed");

  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ < 0) {
    close(report[0]);
    close(report[1]);
    for (const int fd : input)
      if (fd >= 0) close(fd);
    throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  }
  if (pid_ == 0)
    exec_child(argv.data(), envp.data(), input[1], stdout_fd_, stderr_fd_, options.fd_for_child, options.close_stderr,
               report[1], parent);
  if (input[1] >= 0) close(input[1]);
  stdin_fd_ = input[0];

  setpgid(pid_, pid_);  // also done by the child; whichever runs first wins the race
  // With the parent's write end still open, the read below would never see end of file. A
  // successful exec closes the child's end and yields 0 bytes; a failed one delivers its errno
  // first.
  close(report[1]);
  int exec_error = 0;
  ssize_t got;
  do {
    got = read(report[0], &exec_error, sizeof exec_error);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  if (got > 0) {
    reap(true);
    close_stdin();
    throw std::runtime_error("cannot start " + options.argv[0] + ": " + std::strerror(exec_error));
  }
  // Through syscall(): Debian 12's <sys/pidfd.h> lacks C linkage for C++.
  // -1 on old kernels, where waiting falls back to polling.
  pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
}

Process::~Process() {
  kill();
  close_stdin();
  if (pidfd_ >= 0) close(pidfd_);
  close(stdout_fd_);
  close(stderr_fd_);
}

// Collects the child at most once: waitpid frees the pid, so later calls answer from status_.
// Returns false while the child still runs or if waitpid fails.
bool Process::reap(bool block) {
  if (status_) return true;
  int raw = 0;
  pid_t got;
  do {
    got = waitpid(pid_, &raw, block ? 0 : WNOHANG);
  } while (got < 0 && errno == EINTR);
  if (got != pid_) return false;
  if (WIFSIGNALED(raw))
    status_ = ExitStatus{ExitStatus::Kind::Signalled, WTERMSIG(raw)};
  else
    status_ = ExitStatus{ExitStatus::Kind::Exited, WEXITSTATUS(raw)};
  return true;
}

std::optional<ExitStatus> Process::wait_for_exit(Millis timeout) {
  if (reap(false)) return status_;
  if (pidfd_ >= 0) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      const auto left = std::chrono::duration_cast<Millis>(deadline - std::chrono::steady_clock::now());
      pollfd entry{pidfd_, POLLIN, 0};
      // The time left is worked out anew after an interruption, and clamped at 0 because a
      // negative timeout makes poll wait for ever.
      const int ready = poll(&entry, 1, static_cast<int>(std::max<Millis::rep>(0, left.count())));
      if (ready > 0) {
        reap(true);
        return status_;
      }
      if (ready == 0 || errno != EINTR) break;
    }
    reap(false);
    return status_;
  }
  poll_until([this] { return reap(false); }, timeout, Millis(2));
  return status_;
}

void Process::kill() {
  if (status_ || pid_ <= 0) return;
  // The negative pid addresses the child's whole process group, so helpers still in it go too; the
  // plain pid is the fallback when that fails.
  if (::kill(-pid_, SIGKILL) != 0) ::kill(pid_, SIGKILL);
  reap(true);
}

// SIGTERM goes to the process alone, not to its group. True means it ended within grace or had
// ended before, whatever its status; false means kill() was needed.
bool Process::terminate(Millis grace) {
  if (status_ || pid_ <= 0) return true;
  ::kill(pid_, SIGTERM);
  if (wait_for_exit(grace)) return true;
  kill();
  return false;
}

// send may take only part of the text, so the loop goes on from done. Without an open input the
// result is false, even for empty text.
bool Process::write_stdin(const std::string& text) {
  std::size_t done = 0;
  while (stdin_fd_ >= 0 && done < text.size()) {
    const ssize_t sent = send(stdin_fd_, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    done += static_cast<std::size_t>(sent);
  }
  return stdin_fd_ >= 0;
}

void Process::close_stdin() {
  if (stdin_fd_ >= 0) close(stdin_fd_);
  stdin_fd_ = -1;
}

std::string Process::stdout_text() const { return read_whole(stdout_fd_); }
std::string Process::stderr_text() const { return read_whole(stderr_fd_); }

std::optional<ToolResult> run_tool(const LaunchOptions& options, Millis timeout) {
  Process tool(options);
  const auto status = tool.wait_for_exit(timeout);
  if (!status) return std::nullopt;  // the destructor kills it
  return ToolResult{*status, tool.stdout_text(), tool.stderr_text()};
}

// A final newline adds no empty line, but a blank line in between is kept: "a\n\nb\n" gives a, an
// empty string and b. Empty text gives no lines.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace e2e
