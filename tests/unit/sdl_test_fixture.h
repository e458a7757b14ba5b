// The fixture the SDL display's tests share: one Xvfb per suite, a fresh
// display per test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "display/display.h"
#include "unit/sdl_test_xserver.h"

namespace velmora::testing {

class SdlDisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = TestXServer::start("640x480x24", server_error_); }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        ASSERT_NE(server_, nullptr) << server_error_;
        std::string error;
        display_ = display::open_default_display(error);
        ASSERT_NE(display_, nullptr) << error;
    }
    void TearDown() override { display_.reset(); }

    static TestXServer& server() { return *server_; }
    display::Display& display() { return *display_; }

    // A window at `rect`, shown, and the X window behind it.
    struct ShownWindow {
        display::NativeWindow native = 0;
        ::Window x = 0;
    };
    ShownWindow show_window(const display::ScreenRect& rect) {
        ShownWindow window;
        window.native = display_->create_window(rect);
        display_->set_visible(window.native, true);
        window.x = TestXServer::x_window_of(window.native);
        return window;
    }

    inline static std::unique_ptr<TestXServer> server_;
    inline static std::string server_error_;
    std::unique_ptr<display::Display> display_;
};

}  // namespace velmora::testing
