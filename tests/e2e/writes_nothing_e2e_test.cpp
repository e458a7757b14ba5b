// The built program writes nothing (README: "reads no configuration and
// writes nothing"). It runs under Xvfb in an empty working directory, with a
// home, XDG directories and TMPDIR of its own, and is used: started,
// restored, maximised, the colour dialog and the about box opened and
// closed, ended with Esc. Two witnesses: strace lists every call of the
// program and its threads that could create, change or remove a file,
// anywhere (the system's directories and /tmp included, and attempts that
// fail); and the directories it was given are as empty afterwards as before.
//
// A read-only home would prove less: the tests often run as root, whom
// permissions do not stop, and a refused write leaves no trace on disk. So
// the directories are writable and the trace sees attempts.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "expected_pattern.h"
#include "press_points.h"
#include "process.h"
#include "xvfb_session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Generous: the program runs traced, and maybe with sanitizers, on a loaded
// two-core machine; a passing run takes a fraction.
constexpr Millis kStartTimeout = 30s;
constexpr Millis kSettleTimeout = 10s;
constexpr Millis kExitTimeout = 10s;
constexpr Millis kToolTimeout = 10s;

// Every system call that takes a path and could make, change or remove a
// file or directory; the opens also for the reads, which show that the trace
// works. A `?` lets strace pass over a name this architecture lacks.
constexpr const char* kTracedCalls =
    "?open,?openat,?openat2,?creat,?mkdir,?mkdirat,?mknod,?mknodat,?rename,?renameat,?renameat2,"
    "?link,?linkat,?symlink,?symlinkat,?unlink,?unlinkat,?rmdir,?truncate,?chmod,?fchmodat,"
    "?chown,?lchown,?fchownat,?utime,?utimes,?utimensat,?futimesat,?setxattr,?lsetxattr,"
    "?removexattr,?lremovexattr";

// The open flags that make an open a write, as strace prints them.
constexpr const char* kWritingOpenFlags[] = {"O_WRONLY", "O_RDWR", "O_CREAT", "O_TRUNC", "O_APPEND", "O_TMPFILE"};

// Shared memory with the X server would be no file of the user's: a name
// under /dev/shm is allowed. (The program's picture memory is a memory file,
// which has no path and makes no call traced here.)
constexpr const char* kAllowedPrefix = "\"/dev/shm/";

struct TracedCall {
  std::string name;
  std::string line;
};

// "1234 openat(AT_FDCWD, \"/x\", O_RDONLY) = 3": the call's name, or nothing
// for strace's own notes and the second half of an interrupted call
// ("<... openat resumed>"), whose arguments were on its first half.
std::optional<TracedCall> parse_trace_line(const std::string& line) {
  // The process id comes first, padded with spaces to a width of its own.
  std::size_t start = line.find(' ');
  start = start == std::string::npos ? 0 : line.find_first_not_of(' ', start);
  if (start == std::string::npos) return std::nullopt;
  const std::size_t paren = line.find('(', start);
  if (paren == std::string::npos || line.compare(start, 1, "<") == 0) return std::nullopt;
  std::string name = line.substr(start, paren - start);
  if (name.empty() || name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
    return std::nullopt;
  return TracedCall{name, line};
}

bool is_open(const std::string& name) {
  return name == "open" || name == "openat" || name == "openat2";
}

// Whether a traced call could have written: any call but an open, and an
// open with a writing flag; shared memory aside.
bool writes(const TracedCall& call) {
  if (call.line.find(kAllowedPrefix) != std::string::npos) return false;
  if (!is_open(call.name)) return true;
  for (const char* flag : kWritingOpenFlags)
    if (call.line.find(flag) != std::string::npos) return true;
  return false;
}

// Every path under `root`, relative to it.
std::set<std::string> tree_of(const fs::path& root) {
  std::set<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    paths.insert(fs::relative(entry.path(), root).string());
  return paths;
}

class ProgramWritesNothing : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velmora-writes-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    scratch_ = pattern;
    for (const char* dir : {"home/.config", "home/.cache", "home/.local/share", "home/.local/state", "work", "tmp",
                            "runtime", "trace"})
      fs::create_directories(scratch_ / dir);
    fs::permissions(scratch_ / "runtime", fs::perms::owner_all);  // as XDG_RUNTIME_DIR must be
    xvfb_ = std::make_unique<XvfbSession>();
  }

  void TearDown() override {
    if (app_ && HasFailure()) std::cout << "program stderr:\n" << app_->stderr_text() << std::endl;
    app_.reset();
    xvfb_.reset();
    std::error_code ignored;
    fs::remove_all(scratch_, ignored);
  }

  // The directories the program is given, where a file it wrote would be.
  std::vector<fs::path> given_directories() const {
    return {scratch_ / "home", scratch_ / "work", scratch_ / "tmp", scratch_ / "runtime"};
  }
  fs::path trace_file() const { return scratch_ / "trace" / "calls"; }

  void start() {
    Environment environment = xvfb_->client_environment();
    environment.set("LANG", "en_US.UTF-8").unset("LANGUAGE").unset("LC_ALL").unset("LC_MESSAGES");
    environment.set("HOME", (scratch_ / "home").string())
        .set("XDG_CONFIG_HOME", (scratch_ / "home/.config").string())
        .set("XDG_CACHE_HOME", (scratch_ / "home/.cache").string())
        .set("XDG_DATA_HOME", (scratch_ / "home/.local/share").string())
        .set("XDG_STATE_HOME", (scratch_ / "home/.local/state").string())
        .set("XDG_RUNTIME_DIR", (scratch_ / "runtime").string())
        .set("TMPDIR", (scratch_ / "tmp").string());
    // LeakSanitizer cannot stop the threads of a traced program at its end;
    // the other end-to-end tests check for leaks.
    const std::string asan = environment.get("ASAN_OPTIONS").value_or("");
    environment.set("ASAN_OPTIONS", asan + (asan.empty() ? "" : ":") + "detect_leaks=0");

    LaunchOptions options;
    // env starts strace in the empty working directory (the harness starts
    // children where it runs); strace follows the program's threads.
    options.argv = {"env", "--chdir=" + (scratch_ / "work").string(),
                    "strace", "-f", "-qq", "-e", "signal=none", "-e", std::string("trace=") + kTracedCalls,
                    "-o", trace_file().string(), VELMORA_BINARY};
    options.environment = environment;
    for (const fs::path& dir : given_directories()) before_[dir] = tree_of(dir);
    app_ = std::make_unique<Process>(options);

    const auto window = xvfb_->x().wait_for_top_level_window(kStartTimeout);
    ASSERT_TRUE(window) << "no window appeared";
    window_ = *window;
    ASSERT_TRUE(reaches(screen())) << "the window never showed its first frame";
  }

  WindowGeometry screen() const { return {0, 0, xvfb_->screen().width, xvfb_->screen().height}; }

  bool reaches(const WindowGeometry& want) {
    return settles_at(xvfb_->x(), window_, want, kRed, kSettleTimeout);
  }

  bool click_at(int x, int y) {
    return xvfb_->xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
  }

  bool windows_shown(std::size_t count) {
    return poll_until([&] { return xvfb_->x().top_level_windows().size() == count; }, kSettleTimeout);
  }

  fs::path scratch_;
  std::map<fs::path, std::set<std::string>> before_;
  std::unique_ptr<XvfbSession> xvfb_;
  std::unique_ptr<Process> app_;
  Window window_ = 0;
};

TEST_F(ProgramWritesNothing, NotWhileStartingBeingUsedOrEnding) {
  {
    const auto probe = run_tool({{"strace", "-qq", "-o", "/dev/null", "true"}}, kToolTimeout);
    ASSERT_TRUE(probe && probe->status.exited_with(0))
        << "strace cannot trace here (is ptrace allowed?): " << (probe ? probe->err : "timed out");
  }
  ASSERT_NO_FATAL_FAILURE(start());

  // Restore and maximise with the button.
  ASSERT_TRUE(click_at(kMaximizeButtonCentre.x, kMaximizeButtonCentre.y));
  ASSERT_TRUE(reaches({0, 0, 400, 240})) << "the button did not restore";
  ASSERT_TRUE(click_at(kMaximizeButtonCentre.x, kMaximizeButtonCentre.y));
  ASSERT_TRUE(reaches(screen())) << "the button did not maximise";

  // The colour dialog, opened with its button and closed with Esc.
  const PixelRect border_color = template_rect(142, 32, 50, 14);
  ASSERT_TRUE(click_at((border_color.left + border_color.right) / 2, (border_color.top + border_color.bottom) / 2));
  ASSERT_TRUE(windows_shown(2)) << "the colour dialog did not open";
  ASSERT_TRUE(xvfb_->type_to_focus({"Escape"}));
  ASSERT_TRUE(windows_shown(1)) << "the colour dialog did not close";

  // The about box, through the system menu and its access key.
  ASSERT_TRUE(xvfb_->send_keys(window_, {"alt+space"}));
  ASSERT_TRUE(windows_shown(2)) << "the system menu did not open";
  const Window menu = xvfb_->x().top_level_windows().back();
  ASSERT_TRUE(xvfb_->type_to_focus({"a"}));
  ASSERT_TRUE(poll_until(
      [&] {
        const auto windows = xvfb_->x().top_level_windows();
        return windows.size() == 2 && windows.back() != menu && windows.back() != window_;
      },
      kSettleTimeout))
      << "the about box did not open";
  ASSERT_TRUE(xvfb_->type_to_focus({"Escape"}));
  ASSERT_TRUE(windows_shown(1)) << "the about box did not close";

  ASSERT_TRUE(xvfb_->send_keys(window_, {"Escape"}));
  const auto status = app_->wait_for_exit(kExitTimeout);
  ASSERT_TRUE(status) << "Esc did not end the program";
  EXPECT_TRUE(status->exited_with(0)) << *status;

  std::ifstream trace(trace_file());
  ASSERT_TRUE(trace) << "strace wrote no trace";
  int reads = 0;
  std::vector<std::string> written;
  for (std::string line; std::getline(trace, line);) {
    const auto call = parse_trace_line(line);
    if (!call) continue;
    if (writes(*call)) written.push_back(line);
    else if (is_open(call->name)) ++reads;
  }
  // The program reads its font configuration at least: a trace without a
  // single read traced nothing.
  EXPECT_GT(reads, 0) << "the trace holds no open at all";
  std::string listed;
  for (const std::string& line : written) listed += "\n  " + line;
  EXPECT_TRUE(written.empty()) << "the program wrote, or tried to:" << listed;

  for (const fs::path& dir : given_directories()) {
    const std::set<std::string> after = tree_of(dir);
    std::string appeared;
    for (const std::string& path : after)
      if (!before_[dir].contains(path)) appeared += "\n  " + path;
    EXPECT_EQ(after, before_[dir]) << "new in " << dir << ":" << appeared;
  }
}

}  // namespace
}  // namespace e2e
