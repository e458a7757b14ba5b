// The fixture the X11 display's tests share: one Xvfb per suite, a fresh
// display per test, and small helpers to show windows and pictures.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "display/x11/x11_display.h"
#include "x11/x11_test_server.h"

namespace velmora::testing {

// A surface of the given size whose every pixel is distinct enough to catch
// a shifted, flipped or cropped picture; in `memory` where given (the
// display's, as the platform's windows have it).
pixels::Surface pattern_surface(int width, int height, std::unique_ptr<pixels::PixelMemory> memory = nullptr);

// Requests of two clients reach the server in no fixed order: a round trip
// on the display's connection makes sure its requests are done before the
// test looks.
inline void settle(display::Display& display) {
    int x = 0;
    int y = 0;
    bool left = false;
    ASSERT_TRUE(display.pointer_state(x, y, left));
}

class X11DisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = TestServer::xvfb("640x480x24", {}, server_error_); }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        ASSERT_NE(server_, nullptr) << server_error_;
        std::string error;
        display_ = display::x11::X11Display::open({}, error);
        ASSERT_NE(display_, nullptr) << error;
    }
    void TearDown() override { display_.reset(); }

    static TestServer& server() { return *server_; }
    display::x11::X11Display& display() { return *display_; }

    // A window of `kind` at `rect`, shown with its first picture.
    display::NativeWindow show_window(const display::ScreenRect& rect,
                                      display::WindowKind kind = display::WindowKind::Normal,
                                      display::NativeWindow owner = 0) {
        std::string error;
        const auto window = display_->make_window({rect, kind, owner, "test"}, error);
        EXPECT_TRUE(window.has_value()) << error;
        if (!window) return 0;
        display_->set_visible(*window, true);
        display_->present(*window, pattern_surface(rect.width, rect.height,
                                                   display_->surface_memory(*window, rect.width, rect.height)));
        settle();
        return *window;
    }

    void settle() { testing::settle(*display_); }

    inline static std::unique_ptr<TestServer> server_;
    inline static std::string server_error_;
    std::unique_ptr<display::x11::X11Display> display_;
};

}  // namespace velmora::testing
