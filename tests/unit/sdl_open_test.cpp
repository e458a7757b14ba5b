// Opening and closing the SDL display: a clear one-line failure without a
// server, the x11 driver whatever the environment says, one display at a time.
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "unit/sdl_test_fixture.h"

namespace velmora::testing {
namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    // A null value removes the variable, while an empty string sets it to empty; the DISPLAY cases
    // below need both.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // Copied into a string, because the pointer from getenv may no longer be valid once
            // setenv or unsetenv has run.
            old_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // An empty optional means the variable did not exist before, so it is removed again. One
        // that was set to an empty string is put back as such.
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept and the destructor uses it, so the name must outlive the object;
    // string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SdlDisplayOpen, FailsWithOneLineWhenNoServerIsReachable) {
    const std::string unused = unused_display_name();
    struct Case {
        const char* what;
        const char* display;
        std::string expected_start;
        bool reason_follows;
    };
    const Case cases[] = {
        {"DISPLAY unset", nullptr, "DISPLAY is not set", false},
        {"DISPLAY empty", "", "DISPLAY is not set", false},
        {"no server at that number", unused.c_str(), "cannot open display " + unused + ": ", true},
        {"malformed name", "not-a-display", "cannot open display not-a-display: ", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Lives for one pass of the loop, so DISPLAY is restored before the next case sets it.
        const ScopedEnv display_variable("DISPLAY", c.display);
        std::string error;
        ::testing::internal::CaptureStderr();
        const auto start = std::chrono::steady_clock::now();
        auto display = display::open_default_display(error);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        const std::string stderr_text = ::testing::internal::GetCapturedStderr();

        EXPECT_EQ(display, nullptr);
        // With position 0, rfind matches only at the start, so this tests for a prefix.
        EXPECT_EQ(error.rfind(c.expected_start, 0), 0u) << error;
        // Where no reason follows, the prefix and this length check together require the exact
        // message.
        EXPECT_EQ(error.size() > c.expected_start.size(), c.reason_follows) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(stderr_text, "") << "the caller prints the one line";
        // Not a speed goal: a guard against waiting for a server that will never come.
        EXPECT_LT(elapsed, std::chrono::seconds(3));
    }
}

TEST_F(SdlDisplayTest, EnvironmentCannotSendItToAnotherDriver) {
    // Only one display can be open at a time, so the fixture's own must be closed before another
    // is opened under the changed environment.
    display_.reset();
    const ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    std::string error;
    display_ = display::open_default_display(error);
    ASSERT_NE(display_, nullptr) << error;
    const auto window = show_window({10, 20, 200, 100});
    // An X window id of 0 stands for no window, which is how a driver other than x11 would show
    // up.
    ASSERT_NE(window.x, 0u) << "no X11 window behind the native one";
    EXPECT_EQ(server().geometry(window.x), (WindowGeometry{10, 20, 200, 100, IsViewable}));
}

TEST_F(SdlDisplayTest, OnlyOneDisplayAtATimeAndItReopensAfterClosing) {
    std::string error;
    // The fixture's display is still open here, so a second one must be refused with a message.
    EXPECT_EQ(display::open_default_display(error), nullptr);
    EXPECT_FALSE(error.empty());

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // The left edge moves from 10 to 11 to 12, so a window left from an earlier round would
        // not match the expected geometry.
        const auto window = show_window({10 + round, 20, 200, 100});
        ASSERT_NE(window.x, 0u);
        EXPECT_EQ(server().geometry(window.x), (WindowGeometry{10 + round, 20, 200, 100, IsViewable}));
        display_.reset();
        // The id was read while the display was open; closing it must also remove the window from
        // the server.
        EXPECT_TRUE(server().gone_within(window.x));
        display_ = display::open_default_display(error);
        // The pointer decides, not the text: error was already filled by the refused attempt
        // above.
        ASSERT_NE(display_, nullptr) << error;
    }
}

}  // namespace
}  // namespace velmora::testing
