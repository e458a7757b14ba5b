// A Japanese session on a system whose fonts have no Japanese: the built
// program shows the English panel rather than empty boxes, and says so once.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "expected_pattern.h"
#include "pattern_assertions.h"
#include "process.h"
#include "xvfb_session.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr Millis kStartTimeout = 20s;
// One directory of Latin faces, as every Debian system has it.
constexpr const char* kLatinFontDirectory = "/usr/share/fonts/truetype/dejavu";

// A font configuration with that directory alone, and a cache of its own, in
// a scratch directory removed with it.
class LatinOnlyFontConfiguration {
 public:
  LatinOnlyFontConfiguration() {
    char pattern[] = "/tmp/velmora-latin-fonts-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("no scratch directory");
    directory_ = pattern;
    std::ofstream(file()) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                          << "<fontconfig>\n  <dir>" << kLatinFontDirectory << "</dir>\n"
                          << "  <cachedir>" << (directory_ / "cache").string() << "</cachedir>\n</fontconfig>\n";
  }
  ~LatinOnlyFontConfiguration() { std::filesystem::remove_all(directory_); }
  std::string file() const { return (directory_ / "fonts.conf").string(); }

 private:
  std::filesystem::path directory_;
};

struct ProgramRun {
  RgbImage screen;
  std::string err;
};

// Starts the program on its own Xvfb in the given language and font
// configuration, and reads the screen once its first frame is complete.
ProgramRun run_until_first_frame(const std::string& lang, const std::string& font_configuration) {
  XvfbSession xvfb;
  LaunchOptions options;
  options.argv = {VELMORA_BINARY};
  options.environment = xvfb.client_environment();
  options.environment.unset("LANGUAGE").unset("LC_ALL").unset("LC_MESSAGES").set("LANG", lang);
  options.environment.set("FONTCONFIG_FILE", font_configuration);
  Process app(options);
  const WindowGeometry screen{0, 0, xvfb.screen().width, xvfb.screen().height};
  const bool shown = poll_until(
      [&] { return app.has_exited() || shows_complete_frame(xvfb.x(), screen, kRed); }, kStartTimeout);
  ProgramRun run;
  run.err = app.stderr_text();
  EXPECT_TRUE(shown && !app.has_exited()) << "no complete frame in " << lang << "; stderr:\n" << run.err;
  std::string error;
  auto captured = xvfb.capture_screen(&error);
  EXPECT_TRUE(captured) << error;
  if (captured) run.screen = std::move(*captured);
  return run;
}

TEST(CaptionFonts, AJapaneseSessionWithoutJapaneseFontsShowsTheEnglishPanelAndSaysSo) {
  ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(kLatinFontDirectory) / "DejaVuSans.ttf"))
      << "the Latin faces the test uses are missing (package fonts-dejavu-core)";
  const LatinOnlyFontConfiguration latin_only;

  const ProgramRun english = run_until_first_frame("en_US.UTF-8", latin_only.file());
  const ProgramRun japanese = run_until_first_frame("ja_JP.UTF-8", latin_only.file());

  EXPECT_EQ(english.err, "");
  const auto lines = split_lines(japanese.err);
  EXPECT_EQ(lines.size(), 1u) << japanese.err;
  if (!lines.empty()) {
    EXPECT_NE(lines[0].find("Japanese"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("English"), std::string::npos) << lines[0];
  }

  ASSERT_EQ(japanese.screen.width(), english.screen.width());
  ASSERT_EQ(japanese.screen.height(), english.screen.height());
  int differing = 0;
  for (int y = 0; y < english.screen.height(); ++y)
    for (int x = 0; x < english.screen.width(); ++x)
      if (!(japanese.screen.at(x, y) == english.screen.at(x, y))) ++differing;
  if (differing > 0) {
    write_ppm(english.screen, artifact_path("english.ppm"));
    write_ppm(japanese.screen, artifact_path("japanese.ppm"));
  }
  EXPECT_EQ(differing, 0) << "pixels differ from the English run; images in " << artifact_path("").parent_path();
}

}  // namespace
}  // namespace e2e
