// The border colour: what the Border Color button hands the colour dialog,
// what an accepted or cancelled colour changes, and the swatch's colour query.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "gdi/dc_target.h"
#include "pixel_rule.h"
#include "program_harness.h"
#include "resource.h"
#include "ui/dialogs/dialogs.h"

namespace velmora::testing {
namespace {

// Drives the whole program through the headless display and checks what happens around the border
// colour dialog. Steps queued with then() are played by run(), so they write what they see into
// locals of the test, and most expectations come after the run. The fixture's observer keeps a
// copy of each record given to the dialog. Sending input and looking at its result sit in separate
// steps, because input is delivered after the step that sent it. The last step presses Escape to
// end the program.
constexpr display::Modifiers kAlt{false, false, true};

// Each record handed to ChooseColorW, with the custom colours as they were then.
struct Opening {
    // Copying the record copies only the lpCustColors pointer, so the sixteen values need a copy
    // of their own to show what they were at this opening.
    CHOOSECOLORW record;
    std::array<COLORREF, 16> custom;
};

class BorderColour : public ::testing::Test {
protected:
    void SetUp() override {
        ui::set_choose_color_observer([this](const CHOOSECOLORW& cc) {
            Opening o{cc, {}};
            for (int i = 0; i < 16; ++i) o.custom[static_cast<std::size_t>(i)] = cc.lpCustColors[i];
            openings.push_back(o);
        });
    }
    void TearDown() override {
        ui::set_choose_color_observer(nullptr);
        // One test lowers the quota in mid-run; resetting it here covers a run that stops before
        // its own restoring step, so later tests can create objects again.
        gdi::set_object_quota(gdi::kDefaultObjectQuota);
    }

    static HWND colour_dialog() {
        auto tops = ui::top_level_windows();
        return tops.size() > 1 ? tops.back() : nullptr;
    }
    static void open_dialog(display::HeadlessDisplay& d) {
        POINT p = centre_of(IDC_BORDER_COLOR);
        d.click(p.x, p.y);
    }
    // Types a colour into the Red, Green and Blue fields, each reached by its
    // access key, then presses `last`. Keys go where the focus is when the
    // display delivers them, so each field's digits wait for the step after
    // its access key.
    static void type_rgb(ProgramRun& program, int r, int g, int b, unsigned last) {
        const std::pair<unsigned, int> fields[] = {{'R', r}, {'G', g}, {'U', b}};
        for (auto [letter, value] : fields) {
            // The step runs after this function has returned, so it takes copies; the init-capture
            // is there because C++17 lets no lambda capture a structured binding by name.
            program.then([letter = letter](auto& d) { d.key(letter, kAlt); });
            program.then([value = value](auto& d) {
                // The character codes of '0' to '9' are also their virtual-key codes, so 255 goes
                // out as the keys '2', '5', '5'.
                for (char c : std::to_string(value)) d.key(static_cast<unsigned>(c));
            });
        }
        // Zero queues no closing key and leaves the dialog open, for a caller with something to do
        // before Enter.
        if (last) program.then([last](auto& d) { d.key(last); });
    }
    static std::uint32_t corner() {
        // Drawing may still be batched, so it is flushed before the surface is read. Pixels come
        // back as 0xRRGGBB: pure blue is 0x0000FF here, while its COLORREF is 0xFF0000.
        gdi::flush_pending_drawing();
        return ui::top_level_surface(main_window())->at(0, 0);
    }
    // The one colour that every pixel under the swatch shows on the main
    // window's surface; nullopt when they differ.
    static std::optional<std::uint32_t> swatch_pixels() {
        gdi::flush_pending_drawing();
        RECT r{};
        // The rectangle arrives in screen coordinates, but the surface is indexed from the main
        // window's client corner, so both corners are converted.
        GetWindowRect(GetDlgItem(main_window(), IDC_SWATCH), &r);
        POINT top_left{r.left, r.top};
        POINT bottom_right{r.right, r.bottom};
        ScreenToClient(main_window(), &top_left);
        ScreenToClient(main_window(), &bottom_right);
        r = RECT{top_left.x, top_left.y, bottom_right.x, bottom_right.y};
        const gdi::Surface* surface = ui::top_level_surface(main_window());
        const std::uint32_t first = surface->at(r.left, r.top);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (surface->at(x, y) != first) return std::nullopt;
        return first;
    }
    // Asks as the control itself would before painting. The brush still belongs to the program:
    // callers compare the handle and must not delete it.
    static HBRUSH swatch_answer() {
        HDC dc = GetDC(main_window());
        auto brush = reinterpret_cast<HBRUSH>(SendMessageW(main_window(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                           reinterpret_cast<LPARAM>(GetDlgItem(main_window(), IDC_SWATCH))));
        ReleaseDC(main_window(), dc);
        return brush;
    }

    std::vector<Opening> openings;
};

TEST_F(BorderColour, EveryOpeningGetsAFreshRecordAndCustomColourZero) {
    ProgramRun program;
    HWND owner = nullptr;
    bool dialog_seen = false;
    program.then([&](auto& d) {
               owner = main_window();
               open_dialog(d);
           })
        .then([&](auto& d) {
            dialog_seen = colour_dialog() != nullptr;
            // Two boxes of custom colours get the current grey, then a colour is accepted.
            d.key('A', kAlt);
            d.key('A', kAlt);
        });
    // Accepting RGB(10, 20, 30) makes the border 0x1E140A as a COLORREF, so the second record
    // would show that value if the program passed on its current colour instead of the grey.
    type_rgb(program, 10, 20, 30, VK_RETURN);
    program.then([&](auto& d) { open_dialog(d); })
        .then([&](auto& d) { d.key(VK_ESCAPE); })
        .then([&](auto& d) { press_escape(d); });
    program.run();

    EXPECT_TRUE(dialog_seen);
    ASSERT_EQ(openings.size(), 2u);
    for (const Opening& o : openings) {
        EXPECT_EQ(o.record.lStructSize, sizeof(CHOOSECOLORW));
        EXPECT_EQ(o.record.hwndOwner, owner);
        EXPECT_EQ(o.record.hInstance, nullptr);
        EXPECT_EQ(o.record.rgbResult, 0x808080u) << "grey at every opening, whatever the border colour";
        // 3 is CC_RGBINIT | CC_FULLOPEN: the dialog starts at rgbResult and opens with its custom
        // colour part showing.
        EXPECT_EQ(o.record.Flags, 3u);
        EXPECT_EQ(o.record.lCustData, 0);
        EXPECT_EQ(o.record.lpfnHook, nullptr);
        EXPECT_EQ(o.record.lpTemplateName, nullptr);
        EXPECT_EQ(o.custom[0], 0x806000u);
    }
    // The record is new each time but the array behind it is the same one, which is how a custom
    // colour survives from one opening to the next.
    EXPECT_EQ(openings[0].record.lpCustColors, openings[1].record.lpCustColors);
    for (std::size_t i = 1; i < 16; ++i) EXPECT_EQ(openings[0].custom[i], 0u) << i;
    // Box 0 was overwritten in the dialog and set back; box 1 keeps what it was given.
    EXPECT_EQ(openings[1].custom[1], 0x808080u);
    for (std::size_t i = 2; i < 16; ++i) EXPECT_EQ(openings[1].custom[i], 0u) << i;
}

TEST_F(BorderColour, AcceptedColourReachesFrameAndSwatchCancelChangesNothing) {
    ProgramRun program;
    std::vector<ui::TraceEvent> main_invalidations;
    HBRUSH before_cancel = nullptr;
    HBRUSH after_cancel = nullptr;
    HBRUSH after_accept = nullptr;
    std::uint32_t corner_after_cancel = 0;
    std::uint32_t corner_after_accept = 0;
    std::optional<std::uint32_t> swatch_after_cancel;
    std::optional<std::uint32_t> swatch_after_accept;
    program.then([&](auto& d) {
               before_cancel = swatch_answer();
               ui::set_trace([&](const ui::TraceEvent& e) {
                   if (e.kind == ui::TraceEvent::Kind::Invalidate && e.window == main_window())
                       main_invalidations.push_back(e);
               });
               open_dialog(d);
           });
    type_rgb(program, 0, 0, 255, VK_ESCAPE);
    program.then([&](auto& d) {
            after_cancel = swatch_answer();
            corner_after_cancel = corner();
            swatch_after_cancel = swatch_pixels();
            // Checked inside the step, since the accepted round adds to the same vector.
            EXPECT_TRUE(main_invalidations.empty()) << "a cancelled dialog invalidates nothing";
            open_dialog(d);
        });
    type_rgb(program, 0, 0, 255, VK_RETURN);
    program.then([&](auto& d) {
            // The callback refers to locals of this test, so it is removed while they still exist.
            ui::set_trace(nullptr);
            after_accept = swatch_answer();
            corner_after_accept = corner();
            swatch_after_accept = swatch_pixels();
            press_escape(d);
        });
    program.run();

    EXPECT_EQ(after_cancel, before_cancel);
    EXPECT_EQ(corner_after_cancel, kRed);
    ASSERT_EQ(main_invalidations.size(), 1u);
    EXPECT_TRUE(main_invalidations[0].whole_client);
    EXPECT_TRUE(main_invalidations[0].erase);
    EXPECT_NE(after_accept, before_cancel);
    EXPECT_EQ(corner_after_accept, 0x0000FFu);
    // The swatch, below the panel in the z-order, paints over it in its brush's colour.
    EXPECT_EQ(swatch_after_cancel, std::optional<std::uint32_t>(kRed));
    EXPECT_EQ(swatch_after_accept, std::optional<std::uint32_t>(0x0000FFu));
}

TEST_F(BorderColour, AcceptingTheSameColourStillReplacesTheBrushAndLeaksNothing) {
    ProgramRun program;
    std::vector<HBRUSH> brushes;
    std::size_t objects_before = 0;
    std::size_t objects_after = 0;
    int whole_invalidations = 0;
    program.then([&](auto& d) {
        // Both counts are taken with the dialog closed, so anything a round leaves behind shows up
        // in the difference.
        objects_before = gdi::object_count();
        brushes.push_back(swatch_answer());
        ui::set_trace([&](const ui::TraceEvent& e) {
            if (e.kind == ui::TraceEvent::Kind::Invalidate && e.window == main_window() && e.whole_client) ++whole_invalidations;
        });
        open_dialog(d);
    });
    // The loop only queues steps. The first dialog is opened above and i = 0 to 3 each open the
    // next, which makes five; i is captured by value because the loop is over when the steps run.
    for (int i = 0; i < 5; ++i) {
        // Red again and again: the colour the border already has.
        type_rgb(program, 255, 0, 0, VK_RETURN);
        program.then([&, i](auto& d) {
            brushes.push_back(swatch_answer());
            if (i < 4) open_dialog(d);
        });
    }
    program.then([&](auto& d) {
        ui::set_trace(nullptr);
        objects_after = gdi::object_count();
        press_escape(d);
    });
    program.run();

    EXPECT_EQ(whole_invalidations, 5);
    // Six handles, one from the start and five from the rounds. Only neighbours are compared, so
    // an older handle value may come back later.
    for (std::size_t i = 1; i < brushes.size(); ++i) EXPECT_NE(brushes[i], brushes[i - 1]) << i;
    EXPECT_EQ(objects_after, objects_before) << "one swatch brush at a time";
}

TEST_F(BorderColour, ABrushThatCannotBeMadeLeavesTheColourAndANullSwatchBrush) {
    ProgramRun program;
    std::size_t baseline = 0;
    // Starts as a non-null value, so the null expected at the end can only come from the step that
    // asks.
    HBRUSH failed = reinterpret_cast<HBRUSH>(1);
    HBRUSH recovered = nullptr;
    std::uint32_t frame = 0;
    program.then([&](auto& d) {
               baseline = gdi::object_count();
               open_dialog(d);
           })
;
    type_rgb(program, 0, 255, 0, 0);
    program.then([&](auto& d) {
            // Room for no new object once the old brush is gone.
            gdi::set_object_quota(baseline - 1);
            d.key(VK_RETURN);
        })
        .then([&](auto&) {
            failed = swatch_answer();
            gdi::set_object_quota(gdi::kDefaultObjectQuota);
            InvalidateRect(main_window(), nullptr, TRUE);
        })
        .then([&](auto& d) {
            frame = corner();
            open_dialog(d);
        })
        .then([&](auto& d) { d.key(VK_RETURN); })
        .then([&](auto& d) {
            // Nothing was typed this time: Enter took the colour the dialog opened with, which is
            // enough to make a brush.
            recovered = swatch_answer();
            press_escape(d);
        });
    program.run();

    EXPECT_EQ(failed, nullptr);
    EXPECT_EQ(frame, 0x00FF00u) << "the colour is in place even without its brush";
    EXPECT_NE(recovered, nullptr) << "the next accepted colour makes a brush again";
}

// Every kind of query from every control and from the dialog itself gets
// the default answer, but the swatch's static query.
TEST_F(BorderColour, OnlyTheSwatchStaticQueryDiffersFromTheDefault) {
    ProgramRun program;
    int compared = 0;
    program.then([&](auto& d) {
        HWND dlg = main_window();
        HDC dc = GetDC(dlg);
        std::vector<HWND> askers{dlg};
        for (HWND kid = GetWindow(dlg, GW_CHILD); kid; kid = GetWindow(kid, GW_HWNDNEXT)) askers.push_back(kid);
        // The seven WM_CTLCOLOR messages are numbered consecutively, 0x0132 to 0x0138, so a plain
        // loop reaches them all.
        for (UINT msg = WM_CTLCOLORMSGBOX; msg <= WM_CTLCOLORSTATIC; ++msg) {
            for (HWND asker : askers) {
                auto wp = reinterpret_cast<WPARAM>(dc);
                auto lp = reinterpret_cast<LPARAM>(asker);
                LRESULT answer = SendMessageW(dlg, msg, wp, lp);
                SetTextColor(dc, 0x123456);
                LRESULT expected = DefWindowProcW(dlg, msg, wp, lp);
                if (msg == WM_CTLCOLORSTATIC && asker == GetDlgItem(dlg, IDC_SWATCH)) {
                    EXPECT_NE(answer, expected);
                    EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(answer)), static_cast<DWORD>(OBJ_BRUSH));
                } else {
                    EXPECT_EQ(answer, expected) << std::hex << msg << " from " << GetDlgCtrlID(asker);
                }
                ++compared;
            }
        }
        ReleaseDC(dlg, dc);
        press_escape(d);
    });
    program.run();
    // Seven messages times ten askers, the dialog and its nine controls; the count fails if the
    // walk over the children misses one.
    EXPECT_EQ(compared, 7 * 10);
}

TEST_F(BorderColour, TheOwnerPaintsAndRefreshesWhileTheDialogIsOpen) {
    ProgramRun program;
    bool owner_disabled = false;
    std::uint32_t repainted = 0;
    std::vector<int> refreshed;
    program.then([&](auto& d) { open_dialog(d); })
        .then([&](auto& d) {
            owner_disabled = !IsWindowEnabled(main_window());
            HDC dc = GetDC(main_window());
            // The black patch covers the corner pixel, so corner() can read red again only if the
            // owner repainted behind the dialog.
            RECT spoilt{0, 0, 4, 4};
            FillRect(dc, &spoilt, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            ReleaseDC(main_window(), dc);
            InvalidateRect(main_window(), nullptr, TRUE);
            ui::set_trace([&](const ui::TraceEvent& e) {
                if (e.kind == ui::TraceEvent::Kind::Invalidate && GetParent(e.window) == main_window())
                    refreshed.push_back(GetDlgCtrlID(e.window));
            });
            d.advance(5000);
        })
        .then([&](auto& d) {
            repainted = corner();
            ui::set_trace(nullptr);
            d.key(VK_ESCAPE);
        })
        .then([&](auto& d) { press_escape(d); });
    program.run();

    EXPECT_TRUE(owner_disabled);
    EXPECT_EQ(repainted, kRed);
    // Compared in order, with each of the nine controls refreshed exactly once; a missing control
    // or a second round fails.
    EXPECT_EQ(refreshed, (std::vector<int>{IDC_MAXIMIZE, IDC_PANEL_ICON, IDOK, IDC_SIZE_TEXT, IDC_FRAME, IDC_INFO_TEXT,
                                           IDC_PANEL, IDC_SWATCH, IDC_BORDER_COLOR}));
}

}  // namespace
}  // namespace velmora::testing
