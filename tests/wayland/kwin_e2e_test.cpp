// The built program on a headless KWin at the fractional scales 1.25 and 1.5,
// where KWin reports wl_output.scale 2 and tells the preferred scale through
// fractional-scale-v1, on outputs whose logical size is whole and one whose
// logical size is not: every device pixel of the output outside the panel is
// the pattern's, Enter toggles to the restored window (400 x 240 grown by the
// scale) and back, exact each time, and Esc ends the program with status 0.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "kwin_session.h"
#include "process.h"
#include "window_on_screen.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr Millis kExitTimeout = 5s;

struct ScaleCase {
  const char* name;
  const char* scale_text;
  double scale;
  int output_width, output_height;  // device pixels
};

std::ostream& operator<<(std::ostream& out, const ScaleCase& c) {
  return out << c.output_width << " x " << c.output_height << " at scale " << c.scale_text;
}

class KWinProgram : public ::testing::TestWithParam<ScaleCase> {
 protected:
  void SetUp() override {
    kwin_ = std::make_unique<KWinSession>(GetParam().scale_text, GetParam().output_width, GetParam().output_height);
    std::string error;
    ASSERT_TRUE(kwin_->start_input(&error)) << error;
    LaunchOptions options;
    options.argv = {VELMORA_BINARY};
    options.environment = kwin_->client_environment();
    options.environment.unset("LANGUAGE").unset("LC_ALL").unset("LC_MESSAGES").set("LANG", "en_US.UTF-8");
    app_ = std::make_unique<Process>(options);
  }

  // Waits for a whole window of this size on KWin's output and checks its every pixel.
  ::testing::AssertionResult shows_exact_window(int width, int height) {
    return e2e::shows_exact_window([&](std::string* error) { return kwin_->capture(error); }, width, height,
                                   GetParam().scale, *app_);
  }

  int device(int units) const { return static_cast<int>(std::lround(units * GetParam().scale)); }
  ::testing::AssertionResult shows_exact_maximised() {
    return shows_exact_window(GetParam().output_width, GetParam().output_height);
  }

  std::unique_ptr<KWinSession> kwin_;
  std::unique_ptr<Process> app_;
};

TEST_P(KWinProgram, MaximisedCoversTheOutputExactly) { EXPECT_TRUE(shows_exact_maximised()); }

TEST_P(KWinProgram, EnterTogglesTheRestoredWindowAndEscEnds) {
  ASSERT_TRUE(shows_exact_maximised());
  // The focus starts on Restore.
  ASSERT_TRUE(kwin_->press_key("Return"));
  EXPECT_TRUE(shows_exact_window(device(400), device(240)));
  // Now on Maximize.
  ASSERT_TRUE(kwin_->press_key("Return"));
  EXPECT_TRUE(shows_exact_maximised());
  ASSERT_TRUE(kwin_->press_key("Escape"));
  const auto status = app_->wait_for_exit(kExitTimeout);
  ASSERT_TRUE(status) << "still running " << kExitTimeout.count() << " ms after Esc";
  EXPECT_TRUE(status->exited_with(0)) << *status << "\nstderr: " << app_->stderr_text();
}

INSTANTIATE_TEST_SUITE_P(Scales, KWinProgram,
                         ::testing::Values(ScaleCase{"Fractional1_25", "1.25", 1.25, 1920, 1080},
                                           ScaleCase{"Fractional1_5", "1.5", 1.5, 1920, 1080},
                                           // 1093 x 614.4 logical: the output is not a whole
                                           // number of logical pixels wide or high.
                                           ScaleCase{"Fractional1_25At1366x768", "1.25", 1.25, 1366, 768}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace e2e
