// The program's resources reach the resource calls only as the image its
// entry point registers: without one there are none, a test's replacement
// lasts until reset, and reset goes back to the image.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "embedded_resources.h"
#include "resource.h"
#include "ui/resources/resources.h"
#include "ui_language_guard.h"

namespace velmora::res {
namespace {

constexpr UINT kExitString = 202;

std::wstring exit_caption() {
    wchar_t text[64]{};
    const int length = LoadStringW(GetModuleHandleW(nullptr), kExitString, text, 64);
    return std::wstring(text, static_cast<std::size_t>(length > 0 ? length : 0));
}

bool has_main_template() {
    return FindResourceW(nullptr, MAKEINTRESOURCEW(IDD_KORAVEL_DIALOG), RT_DIALOG) != nullptr;
}

TEST(ModuleImage, TheResourceCallsReadTheRegisteredImageOnly) {
    const testing::UiLanguage english("en_US.UTF-8");
    // The image this suite registered, as the entry point does.
    ASSERT_EQ(exit_caption(), L"Exit");
    EXPECT_TRUE(has_main_template());

    ui::set_module_resources(ResourceFile{});
    EXPECT_EQ(exit_caption(), L"") << "a test's replacement did not take the image's place";
    EXPECT_FALSE(has_main_template());
    ui::reset_module_resources();
    EXPECT_EQ(exit_caption(), L"Exit") << "reset did not go back to the registered image";

    ui::set_module_image({});
    EXPECT_EQ(exit_caption(), L"") << "a program without an image still found resources";
    EXPECT_FALSE(has_main_template());
    EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(129)), nullptr);

    ui::set_module_image(embedded_resource_image());
    EXPECT_EQ(exit_caption(), L"Exit");
    EXPECT_NE(LoadIconW(nullptr, MAKEINTRESOURCEW(129)), nullptr);
}

}  // namespace
}  // namespace velmora::res
