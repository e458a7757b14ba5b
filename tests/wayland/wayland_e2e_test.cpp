// The built program on a headless sway at output scales 1, 2 and 1.5: every
// device pixel of the output outside the panel is the pattern's, Enter
// toggles to the restored window (400 x 240 grown by the scale) and back,
// exact each time, and Esc ends the program with status 0. Alt+Space opens
// the system menu at the window's corner, maximised and restored; its A
// opens the about box, modal over the window that goes on painting, and
// Esc closes it; a click outside the program closes the menu. A state the
// compositor gives by itself is followed. A compositor that goes away ends the program with one line and
// status 1.

#include <gtest/gtest.h>

#include "program_on_sway.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr Millis kExitTimeout = 5s;
constexpr Millis kShowTimeout = 20s;

using WaylandProgram = ProgramOnSway;

// Task bars and window switchers find the window by its title, as on X11.
TEST_P(WaylandProgram, MaximisedCoversTheOutputExactlyAndIsNamed) {
  EXPECT_TRUE(shows_exact_window(1920, 1080));
  const auto tree = sway_->swaymsg({"-t", "get_tree"});
  ASSERT_TRUE(tree.has_value());
  EXPECT_NE(tree->find("\"name\": \"velmora\""), std::string::npos) << *tree;
}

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

// The compositor changes the window's state by itself (a key binding of
// its own, another client): the program follows what the configures say.
// Made full screen, the restored window paints the whole output; taken out
// of full screen, it counts as not maximised, so Enter maximises it.
TEST_P(WaylandProgram, AStateTheCompositorGivesByItselfIsFollowed) {
  ASSERT_TRUE(shows_exact_window(1920, 1080));
  ASSERT_TRUE(sway_->wtype({"-k", "Return"}));
  ASSERT_TRUE(shows_exact_window(device(400), device(240)));
  ASSERT_TRUE(sway_->swaymsg({"[app_id=velmora]", "fullscreen", "enable"}));
  EXPECT_TRUE(shows_exact_window(1920, 1080)) << "full screen given by the compositor was not painted whole";
  ASSERT_TRUE(sway_->swaymsg({"[app_id=velmora]", "fullscreen", "disable"}));
  ASSERT_TRUE(sway_->wtype({"-k", "Return"}));
  EXPECT_TRUE(shows_exact_window(1920, 1080)) << "Enter did not maximise the window the compositor restored";
  EXPECT_FALSE(app_->has_exited()) << app_->stderr_text();
}

TEST_P(WaylandProgram, AltSpaceOpensTheSystemMenuAtTheCornerMaximisedAndRestored) {
  ASSERT_TRUE(shows_exact_window(1920, 1080));
  ASSERT_TRUE(sway_->wtype({"-M", "alt", "-k", "space", "-m", "alt"}));
  EXPECT_TRUE(shows_menu_at(window_.left, window_.top));
  ASSERT_TRUE(sway_->wtype({"-k", "Escape"}));
  ASSERT_TRUE(shows_exact_window(1920, 1080));
  // To the restored window, which the compositor puts where it likes.
  ASSERT_TRUE(sway_->wtype({"-k", "Return"}));
  ASSERT_TRUE(shows_exact_window(device(400), device(240)));
  ASSERT_TRUE(sway_->wtype({"-M", "alt", "-k", "space", "-m", "alt"}));
  EXPECT_TRUE(shows_menu_at(window_.left, window_.top));
  ASSERT_TRUE(sway_->wtype({"-k", "Escape"}));
  EXPECT_TRUE(shows_exact_window(device(400), device(240)));
  EXPECT_FALSE(app_->has_exited()) << "Esc in the menu ended the program";
}

// The compositor takes the menu down at a click outside the program
// (popup_done): the menu ends with no command, and opens again.
TEST_P(WaylandProgram, ClickOutsideTheProgramClosesTheMenu) {
  ASSERT_TRUE(shows_exact_window(1920, 1080));
  ASSERT_TRUE(sway_->wtype({"-k", "Return"}));
  ASSERT_TRUE(shows_exact_window(device(400), device(240)));
  ASSERT_TRUE(sway_->start_pointer(VELMORA_VIRTUAL_POINTER)) << "the virtual pointer did not appear";
  // On the desktop beside the restored window.
  ASSERT_FALSE(window_.contains(1900, 1060));
  ASSERT_TRUE(sway_->pointer_move(1900, 1060));
  ASSERT_TRUE(sway_->wtype({"-M", "alt", "-k", "space", "-m", "alt"}));
  ASSERT_TRUE(shows_menu_at(window_.left, window_.top));
  ASSERT_TRUE(sway_->pointer("click left"));
  EXPECT_TRUE(shows_exact_window(device(400), device(240))) << "the menu stayed";
  // The click gave the keyboard to the desktop; the window takes it back.
  ASSERT_TRUE(sway_->swaymsg({"[app_id=velmora]", "focus"}));
  ASSERT_TRUE(sway_->wtype({"-M", "alt", "-k", "space", "-m", "alt"}));
  EXPECT_TRUE(shows_menu_at(window_.left, window_.top)) << "the menu did not open again";
  EXPECT_FALSE(app_->has_exited()) << app_->stderr_text();
}

TEST_P(WaylandProgram, SystemMenuAOpensTheAboutBoxEscClosesItThenEscEnds) {
  ASSERT_TRUE(shows_exact_window(1920, 1080));
  ASSERT_TRUE(sway_->wtype({"-M", "alt", "-k", "space", "-m", "alt"}));
  ASSERT_TRUE(shows_menu_at(window_.left, window_.top));
  ASSERT_TRUE(sway_->wtype({"-k", "a"}));
  EXPECT_TRUE(poll_until([&] { return shows_caption() == true; }, kShowTimeout, 50ms))
      << "no about box\nstderr: " << app_->stderr_text();
  ASSERT_TRUE(sway_->wtype({"-k", "Escape"}));
  EXPECT_TRUE(poll_until([&] { return shows_caption() == false; }, kShowTimeout, 50ms)) << "the about box stayed";
  EXPECT_TRUE(shows_exact_window(1920, 1080));
  ASSERT_TRUE(sway_->wtype({"-k", "Escape"}));
  expect_exit_with(0);
}

// While the about box runs modally, the window beneath goes on painting:
// its panel's five-second refresh still reaches the compositor as a new
// picture of the window's surface (the first surface the program makes).
class AboutBoxOverThePaintingWindow : public WaylandProgram {
 protected:
  AboutBoxOverThePaintingWindow() { trace_requests_ = true; }

  int window_pictures() const {
    std::string surface;
    int count = 0;
    for (const std::string& line : split_lines(app_->stderr_text())) {
      const auto made = line.find("create_surface(new id wl_surface@");
      if (surface.empty() && made != std::string::npos) {
        const auto id = line.substr(made + std::string("create_surface(new id ").size());
        surface = id.substr(0, id.find(')'));
      } else if (!surface.empty() && line.find("-> " + surface + ".attach(") != std::string::npos) {
        ++count;
      }
    }
    return count;
  }
};

TEST_P(AboutBoxOverThePaintingWindow, WindowBeneathGoesOnPainting) {
  ASSERT_TRUE(shows_exact_window(1920, 1080));
  ASSERT_TRUE(sway_->wtype({"-M", "alt", "-k", "space", "-m", "alt"}));
  ASSERT_TRUE(shows_menu_at(window_.left, window_.top));
  ASSERT_TRUE(sway_->wtype({"-k", "a"}));
  ASSERT_TRUE(poll_until([&] { return shows_caption() == true; }, kShowTimeout, 50ms)) << "no about box";
  const int before = window_pictures();
  EXPECT_TRUE(poll_until([&] { return window_pictures() > before; }, 7s, 100ms))
      << "the window beneath the about box presented nothing for 7 s";
  EXPECT_EQ(shows_caption(), true) << "the about box went by itself";
  ASSERT_TRUE(sway_->wtype({"-k", "Escape"}));
  EXPECT_TRUE(poll_until([&] { return shows_caption() == false; }, kShowTimeout, 50ms)) << "the about box stayed";
  ASSERT_TRUE(sway_->wtype({"-k", "Escape"}));
  expect_exit_with(0);
}

// The refresh does not depend on the scale, and each run waits for it.
INSTANTIATE_TEST_SUITE_P(Scales, AboutBoxOverThePaintingWindow, ::testing::Values(ScaleCase{"Whole1", "1", 1.0}),
                         scale_case_name);

TEST_P(WaylandProgram, LostCompositorEndsWithOneLineAndStatus1) {
  ASSERT_TRUE(shows_exact_window(1920, 1080));
  sway_->kill_compositor();
  expect_exit_with(1);
  const auto lines = split_lines(app_->stderr_text());
  ASSERT_EQ(lines.size(), 1u) << app_->stderr_text();
  EXPECT_NE(lines[0].find("Wayland compositor"), std::string::npos) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(Scales, WaylandProgram, kSwayScales, scale_case_name);

}  // namespace
}  // namespace e2e
