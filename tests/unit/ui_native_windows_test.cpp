// What the window manager hands the display about its top-level windows:
// their kind, owner, title and icon, and a creation that fails when the
// display cannot make the native window.
#include <gtest/gtest.h>

#include "gdi/dc_target.h"
#include "gdi/icon_bitmap.h"
#include "ui/dialogs/template_writer.h"
#include "ui/resources/resources.h"
#include "ui_host_window.h"

namespace {

using velmora::display::WindowKind;

class NativeWindows : public velmora::testing::HostWindowTest {
protected:
    void SetUp() override { StartHost({L"NativeHost"}, 200, 100); }

    using Record = velmora::display::HeadlessDisplay::NativeRecord;
    // The native window of that title, and its id.
    std::pair<velmora::display::NativeWindow, const Record*> native_titled(const std::string& title) {
        for (const auto& [id, record] : display_.windows())
            if (record.title == title) return {id, &record};
        return {0, nullptr};
    }
};

TEST_F(NativeWindows, OwnedWindowIsADialogOfItsOwnersNativeWindow) {
    HWND owned = CreateWindowExW(0, L"NativeHost", L"Réglages 設定", WS_POPUP, 10, 10, 50, 40, host_, nullptr, nullptr,
                                 nullptr);
    ASSERT_NE(owned, nullptr);
    SetWindowTextW(host_, L"host");
    const auto [owned_native, record] = native_titled("Réglages 設定");
    const auto [host_id, host_record] = native_titled("host");
    ASSERT_NE(record, nullptr);
    ASSERT_NE(host_record, nullptr);
    EXPECT_EQ(record->kind, WindowKind::Dialog);
    EXPECT_EQ(record->owner, host_id);
    EXPECT_EQ(host_record->kind, WindowKind::Normal);
    EXPECT_EQ(host_record->owner, 0u);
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
    SetWindowTextW(host_, L"host");
    ASSERT_NE(native_titled("host").second, nullptr);
    const auto& icon = native_titled("host").second->icon;
    ASSERT_EQ(icon.size(), 2u);
    EXPECT_EQ(icon[0].width, 2);
    EXPECT_EQ(icon[0].argb, (std::vector<std::uint32_t>{0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0x80FFFFFF}));
    EXPECT_EQ(icon[1].width, 1);
    EXPECT_EQ(icon[1].argb, std::vector<std::uint32_t>{0xFF123456});
}

// A dialog of 100 x 50 dialog units, its client width in pixels.
int dialog_width(HWND owner) {
    velmora::ui::TemplateWriter t;
    t.header(WS_POPUP, 0, 100, 50, L"Units", 9, L"MS UI Gothic");
    std::vector<std::uint8_t> bytes = t.bytes;
    velmora::ui::register_block(bytes);
    HWND dialog = CreateDialogIndirectParamW(nullptr, bytes.data(), owner, nullptr, 0);
    velmora::ui::unregister_block(bytes.data());
    RECT client{};
    GetClientRect(dialog, &client);
    DestroyWindow(dialog);
    return client.right;
}

TEST_F(NativeWindows, UsersTextResolutionScalesDialogUnits) {
    const int at_96 = dialog_width(host_);
    ASSERT_GT(at_96, 0);
    display_.set_scale(2.0);
    const int at_192 = dialog_width(host_);
    // Twice the font, twice the dialog units, give or take the font's rounding.
    EXPECT_NEAR(at_192, 2 * at_96, at_96 / 10) << at_96 << " px at 96 dpi";
}

}  // namespace
