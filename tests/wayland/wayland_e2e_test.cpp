// The built program on a headless sway at output scales 1, 2 and 1.5: every
// device pixel of the output outside the panel is the pattern's, Enter
// toggles to the restored window (400 x 240 grown by the scale) and back,
// exact each time, and Esc ends the program with status 0.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "process.h"
#include "sway_session.h"
#include "window_on_screen.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr Millis kExitTimeout = 5s;

struct ScaleCase {
  const char* name;
  const char* scale_text;
  double scale;
};

std::ostream& operator<<(std::ostream& out, const ScaleCase& c) { return out << "scale " << c.scale_text; }

class WaylandProgram : public ::testing::TestWithParam<ScaleCase> {
 protected:
  void SetUp() override {
    sway_ = std::make_unique<SwaySession>(GetParam().scale_text);
    ASSERT_TRUE(sway_->start_keyboard()) << "the virtual keyboard did not appear";
    LaunchOptions options;
    options.argv = {VELMORA_BINARY};
    options.environment = sway_->client_environment();
    options.environment.unset("LANGUAGE").unset("LC_ALL").unset("LC_MESSAGES").set("LANG", "en_US.UTF-8");
    app_ = std::make_unique<Process>(options);
  }

  // Waits for a whole window of this size on sway's output and checks its every pixel.
  ::testing::AssertionResult shows_exact_window(int width, int height) {
    return e2e::shows_exact_window([&](std::string* error) { return sway_->capture(error); }, width, height,
                                   GetParam().scale, *app_);
  }

  int device(int units) const { return static_cast<int>(std::lround(units * GetParam().scale)); }

  std::unique_ptr<SwaySession> sway_;
  std::unique_ptr<Process> app_;
};

TEST_P(WaylandProgram, MaximisedCoversTheOutputExactly) { EXPECT_TRUE(shows_exact_window(1920, 1080)); }

TEST_P(WaylandProgram, EnterTogglesTheRestoredWindowAndEscEnds) {
  ASSERT_TRUE(shows_exact_window(1920, 1080));
  // The focus starts on Restore.
  ASSERT_TRUE(sway_->wtype({"-k", "Return"}));
  EXPECT_TRUE(shows_exact_window(device(400), device(240)));
  // Now on Maximize.
  ASSERT_TRUE(sway_->wtype({"-k", "Return"}));
  EXPECT_TRUE(shows_exact_window(1920, 1080));
  ASSERT_TRUE(sway_->wtype({"-k", "Escape"}));
  const auto status = app_->wait_for_exit(kExitTimeout);
  ASSERT_TRUE(status) << "still running " << kExitTimeout.count() << " ms after Esc";
  EXPECT_TRUE(status->exited_with(0)) << *status << "\nstderr: " << app_->stderr_text();
}

INSTANTIATE_TEST_SUITE_P(Scales, WaylandProgram,
                         ::testing::Values(ScaleCase{"Whole1", "1", 1.0}, ScaleCase{"Whole2", "2", 2.0},
                                           ScaleCase{"Fractional1_5", "1.5", 1.5}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace e2e
