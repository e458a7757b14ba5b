// What the window manager hands the display about its top-level windows:
// their kind, owner, title and icon, and a creation that fails when the
// display cannot make the native window.
#include <gtest/gtest.h>

#include "gdi/dc_target.h"
#include "gdi/icon_bitmap.h"
#include "ui_host_window.h"

namespace {

using velmora::display::WindowKind;

class NativeWindows : public velmora::testing::HostWindowTest {
protected:
    void SetUp() override { StartHost({L"NativeHost"}, 200, 100); }

    // Native windows in the order they were made: the host's first.
    std::pair<velmora::display::NativeWindow, const velmora::display::HeadlessDisplay::NativeRecord*> host_native() {
        const auto& first = *display_.windows().begin();
        return {first.first, &first.second};
    }
    const velmora::display::HeadlessDisplay::NativeRecord& newest_native() { return display_.windows().rbegin()->second; }
};

TEST_F(NativeWindows, OwnedWindowIsADialogOfItsOwnersNativeWindow) {
    HWND owned = CreateWindowExW(0, L"NativeHost", L"Réglages 設定", WS_POPUP, 10, 10, 50, 40, host_, nullptr, nullptr,
                                 nullptr);
    ASSERT_NE(owned, nullptr);
    ASSERT_EQ(display_.windows().size(), 2u);
    const auto& record = newest_native();
    EXPECT_EQ(record.kind, WindowKind::Dialog);
    EXPECT_EQ(record.owner, host_native().first);
    EXPECT_EQ(record.title, "Réglages 設定");
    EXPECT_EQ(host_native().second->kind, WindowKind::Normal);
    EXPECT_EQ(host_native().second->owner, 0u);
}

TEST_F(NativeWindows, CreationFailsWhenTheDisplayCannotMakeTheWindow) {
    const int before = display_.windows_created();
    display_.refuse_windows(true);
    HWND refused = CreateWindowExW(0, L"NativeHost", L"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 40, nullptr, nullptr,
                                   nullptr, nullptr);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(display_.windows_created(), before);
    // Children need no native window of their own and are still made.
    HWND child = CreateWindowExW(0, L"NativeHost", L"", WS_CHILD, 0, 0, 10, 10, host_, nullptr, nullptr, nullptr);
    EXPECT_NE(child, nullptr);
}

TEST_F(NativeWindows, IconsReachTheDisplayInBothSizes) {
    HICON big = velmora::gdi::register_icon({2, 2, {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0x80FFFFFF}});
    HICON small = velmora::gdi::register_icon({1, 1, {0xFF123456}});
    SendMessageW(host_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageW(host_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    const auto& icon = host_native().second->icon;
    ASSERT_EQ(icon.size(), 2u);
    EXPECT_EQ(icon[0].width, 2);
    EXPECT_EQ(icon[0].argb, (std::vector<std::uint32_t>{0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0x80FFFFFF}));
    EXPECT_EQ(icon[1].width, 1);
    EXPECT_EQ(icon[1].argb, std::vector<std::uint32_t>{0xFF123456});
}

}  // namespace
