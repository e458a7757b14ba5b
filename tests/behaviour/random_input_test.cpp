// Random input through the real input path never breaks the program: after
// hundreds of random presses, moves and keys it still draws the pattern,
// answers the keyboard and ends cleanly, giving back every drawing object.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "gdi/dc_target.h"
#include "pixel_rule.h"
#include "program_harness.h"
#include "resource.h"

namespace velmora::testing {
namespace {

// Input that would end the program is left out, so the whole script runs.
bool ends_the_program(unsigned vk, const display::Modifiers& m) {
    return vk == VK_ESCAPE || vk == VK_RETURN || (vk == VK_F4 && m.alt) ||
           (vk == VK_SPACE && GetFocus() == GetDlgItem(main_window(), IDOK));
}

bool on_exit_button(int x, int y) {
    RECT r{};
    GetWindowRect(GetDlgItem(main_window(), IDOK), &r);
    return x >= r.left - 2 && x < r.right + 2 && y >= r.top - 2 && y < r.bottom + 2;
}

class RandomInput : public ::testing::TestWithParam<unsigned> {};

TEST_P(RandomInput, LeavesTheProgramWorking) {
    std::mt19937 rng(GetParam());
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const unsigned keys[] = {VK_TAB, VK_SPACE, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_F1, 'A', 'M', '7', VK_BACK};

    ProgramRun program;
    std::size_t objects_at_start = 0;
    int steps = 0;
    program.then([&](auto&) { objects_at_start = gdi::object_count(); });
    for (int i = 0; i < 300; ++i) {
        program.then([&](auto& d) {
            ++steps;
            // The Border Color button opens the colour dialog over the pattern:
            // it is cancelled, so the border keeps its colour.
            if (ui::top_level_windows().size() > 1) {
                d.key(VK_ESCAPE);
                return;
            }
            int x = pick(-20, 420);
            int y = pick(-20, 260);
            switch (pick(0, 5)) {
            case 0:
                if (!on_exit_button(x, y)) d.click(x, y);
                break;
            case 1:
                if (!on_exit_button(x, y)) {
                    d.press(x, y, pick(0, 1) ? display::MouseButton::Left : display::MouseButton::Right);
                    d.move_pointer(pick(-20, 420), pick(-20, 260));
                    d.release(pick(-20, 420), pick(-20, 260));
                }
                break;
            case 2: d.move_pointer(x, y); break;
            case 3: {
                display::Modifiers m{pick(0, 3) == 0, pick(0, 5) == 0, pick(0, 5) == 0};
                unsigned vk = keys[pick(0, static_cast<int>(std::size(keys)) - 1)];
                if (!ends_the_program(vk, m)) d.key(vk, m);
                break;
            }
            case 4: d.advance(static_cast<std::uint64_t>(pick(0, 6000))); break;
            default: InvalidateRect(main_window(), nullptr, pick(0, 1)); break;
            }
        });
    }
    std::uint32_t corner = 0;
    std::size_t objects_at_end = 0;
    program.then([&](auto&) {
        // Whatever happened, a repaint still gives the pattern.
        InvalidateRect(main_window(), nullptr, TRUE);
    });
    program.then([&](auto& d) {
        gdi::flush_pending_drawing();
        corner = ui::top_level_surface(main_window())->at(0, 0);
        objects_at_end = gdi::object_count();
        d.key(VK_ESCAPE);
    });
    program.run();
    EXPECT_EQ(steps, 300);
    EXPECT_EQ(corner, kRed);
    EXPECT_EQ(objects_at_end, objects_at_start) << "drawing objects leaked";
    EXPECT_TRUE(program.display.windows().empty());
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomInput, ::testing::Values(1u, 2u, 3u, 4u, 5u),
                         [](const auto& test_case) { return "Seed" + std::to_string(test_case.param); });

}  // namespace
}  // namespace velmora::testing
