// The built program's answers to --help and --version: given before any
// display is looked for, on stdout, with status 0 and nothing on stderr.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "process.h"
#include "xvfb_session.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Runs the built program as a child process and judges its exit status and captured streams once
// it has ended. Each AnswerCase goes through both tests, one with the display variables removed,
// the other with an Xvfb session to connect to. The fixture's run() adds the case's arguments and
// starts the program in the environment it is given; expect_answer() then checks the text against
// the kind of answer the case names.
constexpr Millis kAnswerTimeout = 10s;

enum class Answer { Usage, Version };

struct AnswerCase {
  const char* name;
  std::vector<std::string> arguments;
  Answer answer;
};

std::ostream& operator<<(std::ostream& out, const AnswerCase& c) { return out << c.name; }

// The version answer is compared whole, so an extra line fails. The usage text is checked only for
// its opening, the words it must mention and its last newline; the rest of its wording may change.
void expect_answer(const std::string& out, Answer answer) {
  if (answer == Answer::Version) {
    EXPECT_EQ(out, "velmora " VELMORA_VERSION "\n");
    return;
  }
  EXPECT_EQ(out.rfind("Usage: velmora ", 0), 0u) << out;
  for (const char* part : {"--help", "--version", "WAYLAND_DISPLAY", "DISPLAY", "Esc", "man velmora"})
    EXPECT_NE(out.find(part), std::string::npos) << "the usage text does not mention " << part << ":\n" << out;
  EXPECT_EQ(out.back(), '\n');
}

class CommandLineAnswer : public ::testing::TestWithParam<AnswerCase> {
 protected:
  // A timeout is recorded as a failure and a default ToolResult returned, so the caller's checks
  // still run instead of reading a missing result.
  ToolResult run(Environment environment) {
    LaunchOptions options;
    options.argv = {VELMORA_BINARY};
    options.argv.insert(options.argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    options.environment = std::move(environment);
    const auto result = run_tool(options, kAnswerTimeout);
    if (!result) ADD_FAILURE() << "still running after " << kAnswerTimeout.count() << " ms";
    return result.value_or(ToolResult{});
  }
};

// Without any display: the answer needs none.
TEST_P(CommandLineAnswer, NeedsNoDisplay) {
  Environment environment = Environment::inherited();
  environment.unset("DISPLAY").unset("WAYLAND_DISPLAY");
  const ToolResult result = run(environment);
  EXPECT_TRUE(result.status.exited_with(0)) << result.status;
  EXPECT_EQ(result.err, "");
  expect_answer(result.out, GetParam().answer);
}

// With a display at hand, none of it is used: no window is made.
TEST_P(CommandLineAnswer, OpensNoWindowOnAReachableDisplay) {
  XvfbSession xvfb;
  const ToolResult result = run(xvfb.client_environment());
  EXPECT_TRUE(result.status.exited_with(0)) << result.status;
  EXPECT_EQ(result.err, "");
  expect_answer(result.out, GetParam().answer);
  EXPECT_TRUE(xvfb.x().top_level_windows().empty());
}

// AmongOthers expects the version although --help follows it and a plain argument comes first.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineAnswer,
    ::testing::Values(AnswerCase{"Help", {"--help"}, Answer::Usage}, AnswerCase{"ShortHelp", {"-h"}, Answer::Usage},
                      AnswerCase{"Version", {"--version"}, Answer::Version},
                      AnswerCase{"ShortVersion", {"-V"}, Answer::Version},
                      AnswerCase{"AmongOthers", {"pattern.txt", "--version", "--help"}, Answer::Version}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace e2e
