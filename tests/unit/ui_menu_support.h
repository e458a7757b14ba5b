// A fixture for the menu tests: the platform on a headless display with one
// top-level host window whose procedure records what menus deliver to it
// (commands, context-menu requests, presses, timers, paints) and can run a
// popup menu from its own message handling, as a program does.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "display/headless/headless_display.h"
#include "gdi/dc_target.h"
#include "gdi/surface.h"
#include "ui/ui.h"
#include "ui_host_window.h"

namespace velmora::testing {

class MenuHostTest : public ::testing::Test {
protected:
    // Asks the host to run the pending popup menu.
    static constexpr UINT kTrackMessage = WM_USER + 0x51;

    struct Command {
        UINT message;
        UINT_PTR id;
        LPARAM lparam;
        int menus_on_screen;  // menu windows the display still had when it arrived
        int host_presents;    // the host's presents by then
    };

    void StartMenuHost(DWORD style, int width, int height, LPCWSTR title = L"") {
        ui::start(display_);
        current() = this;
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &host_proc;
        wc.lpszClassName = L"MenuHost";
        ASSERT_NE(RegisterClassExW(&wc), 0);
        host_ = CreateWindowExW(0, L"MenuHost", title, WS_POPUP | WS_VISIBLE | style, 0, 0, width, height, nullptr,
                                nullptr, nullptr, nullptr);
        ASSERT_NE(host_, nullptr);
    }
    void TearDown() override {
        ui::stop();
        current() = nullptr;
    }

    // Runs `menu` from the host's message handling; tracked_ gets what TrackPopupMenuEx returned.
    void Track(HMENU menu, UINT flags, int x, int y) {
        pending_ = Pending{menu, flags, x, y};
        PostMessageW(host_, kTrackMessage, 0, 0);
    }

    // Serves the queue as a program's loop does (characters made from keys)
    // until every step of the script has run.
    void RunScript() { serve_script(display_, true); }

    // The menu window on the screen, if there is one.
    static HWND MenuWindow() {
        for (HWND hwnd : ui::top_level_windows())
            if ((GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_NOACTIVATE) && IsWindowVisible(hwnd)) return hwnd;
        return nullptr;
    }
    const display::HeadlessDisplay::NativeRecord* MenuRecord() const {
        for (const auto& [id, record] : display_.windows())
            if (record.kind == display::WindowKind::Popup) return &record;
        return nullptr;
    }
    int MenusOnScreen() const {
        int n = 0;
        for (const auto& [id, record] : display_.windows()) n += record.kind == display::WindowKind::Popup ? 1 : 0;
        return n;
    }
    // The host's native window: the first one made.
    const display::HeadlessDisplay::NativeRecord& HostRecord() const { return display_.windows().begin()->second; }

    // A pixel of the menu window, by screen point.
    static std::uint32_t MenuPixel(POINT screen) {
        gdi::flush_pending_drawing();
        HWND menu = MenuWindow();
        if (!menu) return 0xFF000000u;
        RECT r{};
        GetWindowRect(menu, &r);
        return ui::top_level_surface(menu)->at(screen.x - r.left, screen.y - r.top);
    }
    static std::uint32_t SysPixel(int index) { return gdi::pixel_from_colorref(GetSysColor(index)); }

    display::HeadlessDisplay display_;
    HWND host_ = nullptr;
    std::optional<BOOL> tracked_;
    std::vector<Command> commands_;
    int host_presses_ = 0;
    int host_timers_ = 0;
    int host_paints_ = 0;
    int context_menus_ = 0;
    bool handle_context_menu_ = false;  // the host answers WM_CONTEXTMENU itself
    bool pass_system_commands_ = true;  // WM_SYSCOMMAND (but SC_KEYMENU) goes on to default processing
    std::vector<UINT> entered_exited_;  // WM_ENTERMENULOOP and WM_EXITMENULOOP in order

private:
    struct Pending {
        HMENU menu;
        UINT flags;
        int x;
        int y;
    };

    static MenuHostTest*& current() {
        static MenuHostTest* fixture = nullptr;
        return fixture;
    }

    static LRESULT host_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        MenuHostTest* self = current();
        if (!self || hwnd != self->host_) return DefWindowProcW(hwnd, msg, wp, lp);
        switch (msg) {
        case kTrackMessage:
            self->tracked_ = TrackPopupMenuEx(self->pending_.menu, self->pending_.flags, self->pending_.x,
                                              self->pending_.y, hwnd, nullptr);
            return 0;
        case WM_COMMAND:
        case WM_SYSCOMMAND:
            self->commands_.push_back(
                Command{msg, static_cast<UINT_PTR>(wp), lp, self->MenusOnScreen(), self->HostRecord().presents});
            if (msg == WM_COMMAND || (!self->pass_system_commands_ && (wp & 0xFFF0) != SC_KEYMENU)) return 0;
            break;
        case WM_CONTEXTMENU:
            ++self->context_menus_;
            if (self->handle_context_menu_) return 0;
            break;
        case WM_ENTERMENULOOP:
        case WM_EXITMENULOOP: self->entered_exited_.push_back(msg); break;
        case WM_LBUTTONDOWN: ++self->host_presses_; break;
        case WM_TIMER: ++self->host_timers_; return 0;
        case WM_PAINT: ++self->host_paints_; break;
        default: break;
        }
        return DefWindowProcW(hwnd, msg, wp, lp);
    }

    Pending pending_{};
};

}  // namespace velmora::testing
