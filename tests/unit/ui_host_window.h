// A fixture for tests of the user-interface layer: the platform up on a
// headless display, with one top-level popup window of a class the test
// describes, and a message loop that serves the display's script.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include "display/headless/headless_display.h"
#include "ui/ui.h"

namespace velmora::testing {

// Serves the queue as a program's loop does until every step of the display's
// script has run and its input has been handled; with `translate_keys`, keys
// also become characters on the way.
inline void serve_script(display::HeadlessDisplay& display, bool translate_keys) {
    display.then([](display::HeadlessDisplay&) { PostQuitMessage(0); });
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (translate_keys) TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    EXPECT_TRUE(display.script_done());
}

struct HostClass {
    LPCWSTR name = L"TestHost";
    WNDPROC proc = nullptr;  // nullptr: DefWindowProcW
    UINT style = 0;
    HBRUSH background = nullptr;
};

class HostWindowTest : public ::testing::Test {
protected:
    // Brings the platform up and makes the host window, width x height at the screen origin.
    void StartHost(const HostClass& cls, int width, int height) {
        ui::start(display_);
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = cls.style;
        wc.lpfnWndProc = cls.proc ? cls.proc : DefWindowProcW;
        wc.hbrBackground = cls.background;
        wc.lpszClassName = cls.name;
        ASSERT_NE(RegisterClassExW(&wc), 0);
        host_ = CreateWindowExW(0, cls.name, L"", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                                nullptr, nullptr);
        ASSERT_NE(host_, nullptr);
    }
    void TearDown() override { ui::stop(); }

    // Serves the queue until every step of the script has run and its input
    // has been handled.
    void RunScript() { serve_script(display_, false); }

    display::HeadlessDisplay display_;
    HWND host_ = nullptr;
};

}  // namespace velmora::testing
