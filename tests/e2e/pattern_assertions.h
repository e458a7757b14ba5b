// GoogleTest assertions on captured window images.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "expected_pattern.h"
#include "xwd_image.h"

namespace e2e {

// Where a failing test leaves images: $VELMORA_E2E_ARTIFACTS, else
// ./e2e-artifacts, in a file named after the running test and `suffix`.
std::filesystem::path artifact_path(const std::string& suffix);

// Checks every pixel of `client` (a window's client area) outside `masked`
// against the test pattern with the given border colour. On a mismatch it
// writes the actual image beside the expected one (whose masked part is copied
// from the actual, so that only real differences show) and names both files.
::testing::AssertionResult matches_pattern(const RgbImage& client, Rgb border, const PixelRect& masked);

}  // namespace e2e
