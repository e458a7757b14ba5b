// Handles of windows and menus: a handle to something that is gone finds
// nothing, even once its slot holds something new.
#include <gtest/gtest.h>

#include "ui_host_window.h"

namespace {

class Handles : public velmora::testing::HostWindowTest {
protected:
    void SetUp() override { StartHost({}, 100, 60); }
};

TEST_F(Handles, StaleWindowHandleFindsNothingInItsReusedSlot) {
    HWND first = CreateWindowExW(0, L"TestHost", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(DestroyWindow(first));
    HWND second = CreateWindowExW(0, L"TestHost", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(SetWindowTextW(first, L"x"));
    EXPECT_TRUE(IsWindow(second));
}

TEST_F(Handles, StaleMenuHandleFindsNothingInItsReusedSlot) {
    HMENU first = GetSystemMenu(host_, FALSE);
    ASSERT_NE(first, nullptr);
    ASSERT_GT(GetMenuItemCount(first), 0);
    GetSystemMenu(host_, TRUE);  // reverts: the menu goes
    EXPECT_EQ(GetMenuItemCount(first), -1);
    HMENU second = GetSystemMenu(host_, FALSE);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(GetMenuItemCount(first), -1);
    EXPECT_FALSE(AppendMenuW(first, MF_STRING, 0x10, L"About"));
    EXPECT_GT(GetMenuItemCount(second), 0);
}

// Handles that were never given out find nothing either.
TEST_F(Handles, MadeUpHandlesAreRefused) {
    for (std::uintptr_t value : {std::uintptr_t{0}, std::uintptr_t{1}, std::uintptr_t{0xFFFFF}, ~std::uintptr_t{0}}) {
        EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(value))) << value;
        EXPECT_EQ(GetMenuItemCount(reinterpret_cast<HMENU>(value)), -1) << value;
    }
}

}  // namespace
