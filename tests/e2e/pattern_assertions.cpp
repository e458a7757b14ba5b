/*
 * Compares a captured client area with the pattern pixel by pixel while building the expected
 * image alongside. If nothing differs, no file is touched. Otherwise both images go to paths
 * derived from the running test's name, and the failure message lists the first differences and
 * the files.
 */
#include "pattern_assertions.h"

#include <cstdlib>
#include <sstream>
#include <system_error>

namespace e2e {

std::filesystem::path artifact_path(const std::string& suffix) {
  const char* configured = std::getenv("VELMORA_E2E_ARTIFACTS");
  // A variable that is set but empty counts as not set.
  const std::filesystem::path directory = configured && *configured ? configured : "e2e-artifacts";
  std::error_code ignored;
  // An error is not reported here; it shows up later, when an image cannot be written.
  std::filesystem::create_directories(directory, ignored);

  std::string name = "unknown";
  if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info())
    name = std::string(test->test_suite_name()) + "." + test->name();
  // Names of parameterised tests contain slashes, which would otherwise be taken for directories.
  for (char& c : name)
    if (c == '/') c = '_';
  // Absolute, so the path in the message holds whatever the reader's working directory.
  return std::filesystem::absolute(directory / (name + "-" + suffix));
}

::testing::AssertionResult matches_pattern(const RgbImage& client, Rgb border, const PixelRect& masked) {
  const int width = client.width();
  const int height = client.height();
  if (width < 7 || height < 7)
    return ::testing::AssertionFailure() << "client area " << width << "x" << height << " too small for the pattern";

  RgbImage expected(width, height);
  long mismatches = 0;
  std::string first_mismatches;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Masked pixels count as matching.
      if (masked.contains(x, y)) {
        expected.set(x, y, client.at(x, y));
        continue;
      }
      const Rgb want = expected_pattern_pixel(x, y, width, height, border);
      expected.set(x, y, want);
      if (client.at(x, y) == want) continue;
      // The count goes on after the eighth difference, but only the first eight are described.
      if (++mismatches <= 8) {
        std::ostringstream line;
        line << "\n  (" << x << ", " << y << "): " << client.at(x, y) << ", expected " << want;
        first_mismatches += line.str();
      }
    }
  if (mismatches == 0) return ::testing::AssertionSuccess();

  const auto actual_file = artifact_path("actual.ppm");
  const auto expected_file = artifact_path("expected.ppm");
  // The expected image is attempted only if the actual one was written.
  const bool written = write_ppm(client, actual_file) && write_ppm(expected, expected_file);
  auto failure = ::testing::AssertionFailure();
  failure << mismatches << " pixel(s) differ from the pattern in a " << width << "x" << height << " client area"
          << first_mismatches;
  if (written)
    failure << "\n  images: " << actual_file.string() << " and " << expected_file.string();
  else
    failure << "\n  (could not write the images to " << actual_file.parent_path().string() << ")";
  return failure;
}

}  // namespace e2e
