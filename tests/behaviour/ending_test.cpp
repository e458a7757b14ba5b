// The ways the program ends, and what it leaves behind.
#include <gtest/gtest.h>

#include <functional>

#include "program_harness.h"
#include "res_strings.h"
#include "resource.h"

namespace velmora::testing {
namespace {

// Checks that each way of ending the program closes its window and gives exit code 0, and what is
// shown when a resource is absent. The parameterised ways out put one action in a single step; the
// keyboard test walks the focus before it presses Exit. The last two tests change the module's
// resources before run(), so that the program starts with them.
struct WayOut {
    const char* name;
    // Has to end the program by itself: the run has no later step that would press Escape.
    std::function<void(display::HeadlessDisplay&)> act;
};

class EndingWay : public ::testing::TestWithParam<WayOut> {};

TEST_P(EndingWay, EndsTheRunWithNoWindowLeft) {
    ProgramRun program;
    bool acted = false;
    program.then([&](auto& d) {
        acted = true;
        GetParam().act(d);
    });
    program.run();
    EXPECT_TRUE(acted);
    EXPECT_TRUE(program.display.windows().empty()) << "a native window was left behind";
    EXPECT_EQ(program.display.windows_created(), 1);
    EXPECT_TRUE(program.display.script_done());
    EXPECT_EQ(program.exit_code, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, EndingWay,
    ::testing::Values(
        WayOut{"ExitButtonClicked",
               [](auto& d) {
                   POINT p = centre_of(IDOK);
                   d.click(p.x, p.y);
               }},
        WayOut{"TabThenEnter",
               [](auto& d) {
                   d.key(VK_TAB);  // from Maximize to Exit
                   // Sent in the same step as the Tab, which must move the focus first; otherwise
                   // Enter would press Maximize and the program would go on.
                   d.key(VK_RETURN);
               }},
        WayOut{"Escape", [](auto& d) { d.key(VK_ESCAPE); }},
        WayOut{"AltF4", [](auto& d) { d.key(VK_F4, display::Modifiers{false, false, true}); }},
        WayOut{"WindowManagerClose",
               [](auto& d) { d.request_close(d.windows().begin()->first); }}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// The tab stops are Maximize, Exit and Border Color, in that order: Tab and
// Shift+Tab move the focus along them, and Space presses the focused button.
TEST(Keyboard, TabAndSpaceReachTheExitButton) {
    ProgramRun program;
    std::vector<int> focus_ids;
    auto note_focus = [&] { focus_ids.push_back(GetDlgCtrlID(GetFocus())); };
    const display::Modifiers shift{true, false, false};
    program
        .then([&](auto& d) {
            note_focus();
            d.key(VK_TAB);
        })
        .then([&](auto& d) {
            note_focus();
            d.key(VK_TAB);
        })
        .then([&](auto& d) {
            note_focus();
            d.key(VK_TAB);
        })
        .then([&](auto& d) {
            note_focus();
            d.key(VK_TAB, shift);
        })
        .then([&](auto& d) {
            note_focus();
            d.key(VK_TAB, shift);
        })
        .then([&](auto& d) {
            note_focus();
            d.key(VK_SPACE);
        });
    program.run();
    EXPECT_TRUE(program.display.script_done());
    EXPECT_EQ(program.exit_code, 0);
    // Each step notes the focus before its own key takes effect. The third Tab wraps from Border
    // Color to Maximize, Shift+Tab wraps back, one more lands on Exit, and Space there ends the
    // run.
    const std::vector<int> expected = {IDC_MAXIMIZE, IDOK, IDC_BORDER_COLOR, IDC_MAXIMIZE, IDC_BORDER_COLOR, IDOK};
    EXPECT_EQ(focus_ids, expected);
}

TEST(MissingTemplate, EndsWithoutAWindowOrAMessage) {
    auto file = *res::ResourceFile::parse(res::embedded_resource_image());
    // Type 5 is RT_DIALOG. The match ignores the language, so the template goes in every language
    // it is stored in.
    std::erase_if(file.all(), [](const res::Resource& r) {
        return r.type == res::ResName::number(5) && r.name == res::ResName::number(IDD_KORAVEL_DIALOG);
    });
    ui::set_module_resources(std::move(file));
    ProgramRun program;
    // No steps are queued, because there will be no window to send them to.
    program.run();
    EXPECT_EQ(program.display.windows_created(), 0);
    EXPECT_TRUE(program.display.windows().empty());
}

struct MissingCaption {
    unsigned missing;
    std::wstring exit;
    std::wstring maximize;
    std::wstring border_color;
};

class CaptionMissing : public ::testing::TestWithParam<MissingCaption> {};

// A missing caption leaves the shared string as the load before it left it;
// the Maximize button's caption is the toggle's own, which starts empty.
TEST_P(CaptionMissing, ButtonGetsThePreviousLoadsText) {
    const auto& c = GetParam();
    UiLanguage language("en_US.UTF-8");
    // String resources come in blocks of sixteen, and 200 to 203 share the one from 192 to 207, so
    // the captions that stay are listed along with the blank one.
    std::map<unsigned, std::u16string> texts{{200, u"Maximize"}, {201, u"Restore"}, {202, u"Exit"}, {203, u"Border Color"}};
    texts[c.missing] = u"";
    replace_string_block(texts);

    ProgramRun program;
    std::wstring exit, maximize, border;
    program.then([&](auto& d) {
        exit = item_text(IDOK);
        maximize = item_text(IDC_MAXIMIZE);
        border = item_text(IDC_BORDER_COLOR);
        press_escape(d);
    });
    program.run();
    EXPECT_EQ(exit, c.exit);
    EXPECT_EQ(maximize, c.maximize);
    EXPECT_EQ(border, c.border_color);
}

// 202 is the first load into the shared string, so without it Exit stays empty; 203 follows 200,
// so Border Color then reads Maximize. The window starts maximised and its button shows 201, so
// losing 200 changes nothing visible, while losing 201 leaves that button empty.
INSTANTIATE_TEST_SUITE_P(Captions, CaptionMissing,
                         ::testing::Values(MissingCaption{202, L"", L"Restore", L"Border Color"},
                                           MissingCaption{200, L"Exit", L"Restore", L"Border Color"},
                                           MissingCaption{203, L"Exit", L"Restore", L"Maximize"},
                                           MissingCaption{201, L"Exit", L"", L"Border Color"}),
                         [](const auto& test_case) { return "String" + std::to_string(test_case.param.missing); });

}  // namespace
}  // namespace velmora::testing
