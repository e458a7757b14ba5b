// Child processes for the end-to-end tests: start a program with a chosen
// environment, wait for it with a bound, read what it wrote.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

using Millis = std::chrono::milliseconds;

// Re-checks `condition` every `interval` until it holds or `timeout` has
// passed; returns whether it held. The only sleeping the harness does.
template <typename Condition>
bool poll_until(Condition&& condition, Millis timeout, Millis interval = Millis(5)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(interval);
  }
}

// A set of environment variables for a child, starting from a copy of ours.
class Environment {
 public:
  static Environment inherited();

  Environment& set(const std::string& name, const std::string& value);
  Environment& unset(const std::string& name);
  std::optional<std::string> get(const std::string& name) const;
  // "NAME=value" strings, as execve wants them.
  std::vector<std::string> entries() const;

 private:
  std::map<std::string, std::string> variables_;
};

struct ExitStatus {
  enum class Kind { Exited, Signalled };
  Kind kind = Kind::Exited;
  int value = 0;  // the exit code, or the signal number

  bool exited() const { return kind == Kind::Exited; }
  bool exited_with(int code) const { return exited() && value == code; }
  bool operator==(const ExitStatus&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ExitStatus& status);

struct LaunchOptions {
  // argv[0] is looked up in PATH when it holds no slash.
  std::vector<std::string> argv;
  Environment environment = Environment::inherited();
  // When set, handed to the child as its file descriptor 3 (Xvfb's -displayfd).
  int fd_for_child = -1;
  // Starts the program with its standard error closed, as a shell's `2>&-` does.
  bool close_stderr = false;
  // Gives the child a stream to read on stdin (Process::write_stdin) instead of /dev/null.
  bool stdin_stream = false;
};

// A started child in a process group of its own. Its stdout and stderr go to
// anonymous memory files that can be read at any time; stdin is /dev/null.
// The child is killed (with its group) if it outlives this object or us.
class Process {
 public:
  // Throws std::runtime_error when the program cannot be started.
  explicit Process(const LaunchOptions& options);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t pid() const { return pid_; }

  // Waits up to `timeout` for the child to end; nullopt while it still runs.
  std::optional<ExitStatus> wait_for_exit(Millis timeout);
  bool has_exited() { return wait_for_exit(Millis(0)).has_value(); }

  // Ends the child's process group with SIGKILL and reaps the child.
  void kill();
  // Asks the child to end with SIGTERM and waits up to `grace` for it, then
  // kills it; returns whether it ended on its own.
  bool terminate(Millis grace);

  // Writes to the child's stdin (LaunchOptions::stdin_stream); false once
  // the child no longer reads it. close_stdin gives the child end of input.
  bool write_stdin(const std::string& text);
  void close_stdin();

  std::string stdout_text() const;
  std::string stderr_text() const;

 private:
  bool reap(bool block);

  pid_t pid_ = -1;
  int pidfd_ = -1;
  int stdout_fd_ = -1;
  int stderr_fd_ = -1;
  int stdin_fd_ = -1;
  std::optional<ExitStatus> status_;
};

struct ToolResult {
  ExitStatus status;
  std::string out;
  std::string err;
};

// Runs a short-lived tool to its end. nullopt if it outlived `timeout`, in
// which case it has been killed. Throws as Process does.
std::optional<ToolResult> run_tool(const LaunchOptions& options, Millis timeout);

// Splits text into its lines; a final line feed does not start another line.
std::vector<std::string> split_lines(const std::string& text);

}  // namespace e2e
