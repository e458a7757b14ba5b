/*
 * Ties a private sway to each test: sway comes up before the program and goes after it.
 */
#include "program_on_sway.h"

namespace e2e {

void ProgramOnSway::SetUp() {
  sway_ = std::make_unique<SwaySession>(GetParam().scale_text);
  ASSERT_TRUE(sway_->start_keyboard()) << "the virtual keyboard did not appear";
  start_program(sway_->client_environment());
}

void ProgramOnSway::TearDown() {
  ProgramOnScreen::TearDown();
  sway_.reset();
}

}  // namespace e2e
