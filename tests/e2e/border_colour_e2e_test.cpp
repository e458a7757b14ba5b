// The built program under Xvfb: Border Color opens the colour dialog, a colour
// typed into its Red, Green and Blue fields and accepted with Enter becomes the
// outer frame's colour and the swatch's on the screen; Esc changes nothing.

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "expected_pattern.h"
#include "pattern_assertions.h"
#include "process.h"
#include "xvfb_session.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Generous for a loaded two-core machine; a passing run takes a fraction.
constexpr Millis kStartTimeout = 20s;
constexpr Millis kSettleTimeout = 5s;
constexpr Millis kToolTimeout = 5s;

constexpr Rgb kStartBorderColour = kRed;

// The Border Color button and the swatch in the main dialog's template.
const PixelRect kBorderColorButton = template_rect(142, 32, 50, 14);
const PixelRect kSwatch = template_rect(123, 32, 15, 14);

// The colour dialog's sample alone covers this many pixels of one colour
// (44 x 26 dialog units); the luminance bar shows any one colour on a few
// rows at most.
constexpr int kSampleMinimumPixels = 1000;

enum class Language { English, Japanese };

struct ColourCase {
  const char* name;
  Language language;
  Rgb typed;
  const char* closing_key;
  bool accepted;
};

std::ostream& operator<<(std::ostream& out, const ColourCase& c) { return out << c.name; }

// The three fields by their access keys, each followed by its value's digits.
std::vector<std::string> keys_typing(Rgb colour) {
  std::vector<std::string> keys;
  const std::pair<const char*, int> fields[] = {{"alt+r", colour.r}, {"alt+g", colour.g}, {"alt+u", colour.b}};
  for (const auto& [access_key, value] : fields) {
    keys.emplace_back(access_key);
    for (char digit : std::to_string(value)) keys.emplace_back(1, digit);
  }
  return keys;
}

int count_pixels(const RgbImage& image, Rgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.at(x, y) == colour) ++n;
  return n;
}

// Whether the client area shows the pattern with `border` wherever the panel is not.
bool shows_pattern(const RgbImage& client, Rgb border) {
  const PixelRect panel = panel_rect();
  for (int y = 0; y < client.height(); ++y)
    for (int x = 0; x < client.width(); ++x)
      if (!panel.contains(x, y) &&
          client.at(x, y) != expected_pattern_pixel(x, y, client.width(), client.height(), border))
        return false;
  return true;
}

class BorderColourOnXvfb : public ::testing::TestWithParam<ColourCase> {
 protected:
  void SetUp() override { xvfb_ = std::make_unique<XvfbSession>(); }

  void TearDown() override {
    if (app_ && HasFailure()) std::cout << "program stderr:\n" << app_->stderr_text() << std::endl;
    app_.reset();
    xvfb_.reset();
  }

  XConnection& x() { return xvfb_->x(); }

  // Starts the program and waits until its window shows a finished frame,
  // wherever the window state puts it; sets window_ and client_.
  void start(Language language) {
    LaunchOptions options;
    options.argv = {VELMORA_BINARY};
    options.environment = xvfb_->client_environment();
    options.environment.unset("LANGUAGE").unset("LC_ALL").unset("LC_MESSAGES");
    options.environment.set("LANG", language == Language::Japanese ? "ja_JP.UTF-8" : "en_US.UTF-8");
    app_ = std::make_unique<Process>(options);

    const auto window = x().wait_for_top_level_window(kStartTimeout);
    ASSERT_TRUE(window) << "no window appeared";
    window_ = *window;
    ASSERT_TRUE(poll_until(
        [&] {
          const auto info = x().window_info(window_);
          if (info) client_ = info->geometry;
          return info && shows_complete_frame(x(), client_, kStartBorderColour);
        },
        kSettleTimeout))
        << "the window never showed a finished frame";
  }

  bool xdotool(std::vector<std::string> arguments) {
    LaunchOptions options;
    options.argv = {"xdotool"};
    options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
    options.environment = xvfb_->client_environment();
    const auto result = run_tool(options, kToolTimeout);
    return result && result->status.exited_with(0);
  }

  // Clicks the Border Color button and waits for the colour dialog's window.
  void open_colour_dialog() {
    const int px = client_.x + (kBorderColorButton.left + kBorderColorButton.right) / 2;
    const int py = client_.y + (kBorderColorButton.top + kBorderColorButton.bottom) / 2;
    ASSERT_TRUE(xdotool({"mousemove", std::to_string(px), std::to_string(py), "click", "1"}));
    std::vector<Window> windows;
    ASSERT_TRUE(poll_until(
        [&] {
          windows = x().top_level_windows();
          return windows.size() == 2;
        },
        kSettleTimeout))
        << "the colour dialog did not open";
    dialog_ = windows.back();
    ASSERT_NE(dialog_, window_);
  }

  // The client area and the swatch as the screen shows them now.
  std::optional<RgbImage> client_on_screen() {
    std::string error;
    const auto screen = xvfb_->capture_screen(&error);
    EXPECT_TRUE(screen) << error;
    if (!screen) return std::nullopt;
    return screen->crop(client_.x, client_.y, client_.width, client_.height);
  }

  std::unique_ptr<XvfbSession> xvfb_;
  std::unique_ptr<Process> app_;
  Window window_ = 0;
  Window dialog_ = 0;
  WindowGeometry client_;
};

TEST_P(BorderColourOnXvfb, TypedColourReachesFrameAndSwatchOnlyWhenAccepted) {
  const ColourCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(start(c.language));
  ASSERT_NO_FATAL_FAILURE(open_colour_dialog());

  ASSERT_TRUE(xvfb_->send_keys(dialog_, keys_typing(c.typed))) << "could not type to the colour dialog";
  int sample_pixels = 0;
  EXPECT_TRUE(poll_until(
      [&] {
        const auto shown = xvfb_->capture_window(dialog_);
        sample_pixels = shown ? count_pixels(*shown, c.typed) : 0;
        return sample_pixels >= kSampleMinimumPixels;
      },
      kSettleTimeout))
      << "the dialog's sample never showed " << c.typed << " (" << sample_pixels << " pixels)";

  ASSERT_TRUE(xvfb_->type_to_focus({c.closing_key}));
  ASSERT_TRUE(poll_until([&] { return x().top_level_windows().size() == 1; }, kSettleTimeout))
      << "the colour dialog did not close";

  // The whole client area repaints, the part the dialog covered included.
  const Rgb border = c.accepted ? c.typed : kStartBorderColour;
  std::optional<RgbImage> client;
  EXPECT_TRUE(poll_until(
      [&] {
        client = client_on_screen();
        return client && shows_pattern(*client, border) && client->at(kSwatch.left + 2, kSwatch.top + 2) == border;
      },
      kSettleTimeout));
  ASSERT_TRUE(client);
  EXPECT_TRUE(matches_pattern(*client, border, panel_rect()));
  // Inside the swatch, clear of its edges (a rounding of the base units may move them a pixel).
  for (int y = kSwatch.top + 1; y < kSwatch.bottom - 1; ++y)
    for (int x = kSwatch.left + 1; x < kSwatch.right - 1; ++x)
      ASSERT_EQ(client->at(x, y), border) << "swatch pixel " << x << ", " << y;
  EXPECT_FALSE(app_->has_exited());
}

INSTANTIATE_TEST_SUITE_P(
    Closings, BorderColourOnXvfb,
    ::testing::Values(ColourCase{"EnterEnglish", Language::English, Rgb{10, 200, 30}, "Return", true},
                      ColourCase{"EnterJapanese", Language::Japanese, Rgb{250, 120, 5}, "Return", true},
                      ColourCase{"EscapeEnglish", Language::English, Rgb{0, 0, 255}, "Escape", false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace e2e
