// The built program on a headless sway at one output scale, its screen read
// back with grim.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "program_on_screen.h"
#include "sway_session.h"

namespace e2e {

// Whole scales and a fractional one, named for the test's name.
inline const auto kSwayScales = ::testing::Values(ScaleCase{"Whole1", "1", 1.0}, ScaleCase{"Whole2", "2", 2.0},
                                                  ScaleCase{"Fractional1_5", "1.5", 1.5});

// Starts sway at the case's scale with a keyboard, then the program in
// English on it.
class ProgramOnSway : public ProgramOnScreen {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::optional<RgbImage> capture(std::string* error) override { return sway_->capture(error); }

  std::unique_ptr<SwaySession> sway_;
};

}  // namespace e2e
