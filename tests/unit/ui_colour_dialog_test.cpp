// The colour dialog as a user works it: typing into its fields, clicking and
// moving through its colour boxes, picking in the spectrum and the luminance
// bar, adding custom colours, its flags, the ways it ends, and its captions in
// both languages.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gdi/dc_target.h"
#include "ui/dialogs/colour_dialog_parts.h"
#include "ui/ui.h"
#include "ui_host_window.h"

namespace velmora::testing {
namespace {

using namespace ui::colour;
using Step = display::HeadlessDisplay::Step;

constexpr display::Modifiers kAlt{false, false, true};
constexpr COLORREF kGrey = RGB(128, 128, 128);

HWND colour_dialog() {
    auto tops = ui::top_level_windows();
    return tops.size() > 1 ? tops.back() : nullptr;
}

HWND item(int id) { return GetDlgItem(colour_dialog(), id); }

int field(int id) {
    wchar_t text[16] = {};
    GetDlgItemTextW(colour_dialog(), id, text, 16);
    return text[0] ? static_cast<int>(std::wcstol(text, nullptr, 10)) : -1;
}

// A point of a control's client area in screen coordinates; negative
// coordinates count from the right and bottom edges (-1 the last pixel).
POINT at(int id, int x, int y) {
    RECT client{};
    GetClientRect(item(id), &client);
    POINT p{x < 0 ? client.right + x : x, y < 0 ? client.bottom + y : y};
    ClientToScreen(item(id), &p);
    return p;
}

// The centre of box `index` of a grid, in screen coordinates.
POINT box_centre(int grid, int index) {
    RECT client{};
    GetClientRect(item(grid), &client);
    const int rows = grid == kBasicGrid ? kBasicRows : kCustomRows;
    const RECT box = box_rect(client, kBasicColumns, rows, index, ui::window_scale(item(grid)));
    POINT p{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    ClientToScreen(item(grid), &p);
    return p;
}

// The colour the dialog's surface shows at the centre of its sample.
COLORREF sample_pixel() {
    gdi::flush_pending_drawing();
    RECT sample{};
    RECT dialog{};
    GetWindowRect(item(kSample), &sample);
    GetWindowRect(colour_dialog(), &dialog);
    const std::uint32_t xrgb = ui::top_level_surface(colour_dialog())
                                   ->at((sample.left + sample.right) / 2 - dialog.left,
                                        (sample.top + sample.bottom) / 2 - dialog.top);
    return RGB((xrgb >> 16) & 0xFF, (xrgb >> 8) & 0xFF, xrgb & 0xFF);
}

// What a user does, one step per display turn so that each key reaches the
// control that has the focus after the one before.
Step click(std::function<POINT()> where) {
    return [where](display::HeadlessDisplay& d) {
        const POINT p = where();
        d.click(p.x, p.y);
    };
}
Step key(unsigned vk, display::Modifiers modifiers = {}) {
    return [vk, modifiers](display::HeadlessDisplay& d) { d.key(vk, modifiers); };
}
Step type(const std::string& text) {
    return [text](display::HeadlessDisplay& d) {
        for (char c : text) d.key(static_cast<unsigned>(c));
    };
}
// Alt with the field's access letter, then its digits.
std::vector<Step> type_field(char access_letter, int value) {
    return {key(static_cast<unsigned>(access_letter), kAlt), type(std::to_string(value))};
}
// Presses at the first point, moves through the others and releases at the
// last, each at a turn of its own as a hand would.
std::vector<Step> drag(std::function<std::vector<POINT>()> points) {
    std::vector<Step> steps{[points](display::HeadlessDisplay& d) {
        const POINT p = points().front();
        d.press(p.x, p.y);
    }};
    const std::size_t count = points().size();
    for (std::size_t i = 1; i < count; ++i)
        steps.push_back([points, i](display::HeadlessDisplay& d) {
            const POINT p = points()[i];
            d.move_pointer(p.x, p.y);
        });
    steps.push_back([points](display::HeadlessDisplay& d) {
        const POINT p = points().back();
        d.release(p.x, p.y);
    });
    return steps;
}

struct Seen {
    std::array<int, 6> fields{};  // hue, sat, lum, red, green, blue
    COLORREF sample = 0;
};

class ColourDialog : public HostWindowTest {
protected:
    void SetUp() override {
        StartHost({}, 640, 480);
        custom_.fill(0);
        record_.lStructSize = sizeof(CHOOSECOLORW);
        record_.hwndOwner = host_;
        record_.rgbResult = kGrey;
        record_.lpCustColors = custom_.data();
        record_.Flags = CC_RGBINIT | CC_FULLOPEN;
    }

    void Then(Step step) { display_.then(std::move(step)); }
    void Then(const std::vector<Step>& steps) {
        for (const Step& s : steps) Then(s);
    }
    // What the fields and the sample show now, recorded at the next turn.
    void Look() {
        Then([this](display::HeadlessDisplay&) {
            Seen s;
            for (std::size_t i = 0; i < kFields.size(); ++i) s.fields[i] = field(kFields[i]);
            s.sample = sample_pixel();
            seen_.push_back(s);
        });
    }
    // Runs the dialog through the queued steps; its result.
    BOOL Run() {
        const BOOL result = ChooseColorW(&record_);
        EXPECT_TRUE(display_.script_done()) << "the dialog ended before its script";
        EXPECT_FALSE(display_.script_ran_out()) << "the script did not end the dialog";
        EXPECT_EQ(colour_dialog(), nullptr) << "the dialog's window outlived it";
        EXPECT_TRUE(IsWindowEnabled(host_)) << "the owner was left disabled";
        return result;
    }

    CHOOSECOLORW record_{};
    std::array<COLORREF, 16> custom_{};
    std::vector<Seen> seen_;
};

// Each way of choosing a colour, from grey, ending with Enter: what OK returns
// and what the fields and the sample show just before.
struct ChoosingCase {
    const char* name;
    std::function<std::vector<Step>()> steps;
    COLORREF chosen;
    std::optional<std::array<int, 3>> hue_sat_lum;
};

std::ostream& operator<<(std::ostream& out, const ChoosingCase& c) { return out << c.name; }

class Choosing : public ColourDialog, public ::testing::WithParamInterface<ChoosingCase> {};

TEST_P(Choosing, ShowsTheColourEverywhereAndOkReturnsIt) {
    custom_[3] = RGB(1, 2, 3);
    Then(GetParam().steps());
    Look();
    Then(key(VK_RETURN));
    ASSERT_TRUE(Run());

    const COLORREF chosen = GetParam().chosen;
    EXPECT_EQ(record_.rgbResult, chosen);
    ASSERT_EQ(seen_.size(), 1u);
    const Seen& s = seen_[0];
    EXPECT_EQ(s.sample, chosen) << std::hex << s.sample;
    EXPECT_EQ((std::array<int, 3>{s.fields[3], s.fields[4], s.fields[5]}),
              (std::array<int, 3>{GetRValue(chosen), GetGValue(chosen), GetBValue(chosen)}));
    if (GetParam().hue_sat_lum) {
        EXPECT_EQ((std::array<int, 3>{s.fields[0], s.fields[1], s.fields[2]}), *GetParam().hue_sat_lum);
    }
}

std::vector<Step> join(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Choosing,
    ::testing::Values(
        ChoosingCase{"TypedRedGreenBlue",
                     [] { return join({type_field('R', 10), type_field('G', 200), type_field('U', 30)}); },
                     RGB(10, 200, 30), std::nullopt},
        ChoosingCase{"TypedHueSatLum",
                     [] { return join({type_field('E', 160), type_field('S', 240), type_field('L', 120)}); },
                     RGB(0, 0, 255), std::array<int, 3>{160, 240, 120}},
        // Three digits over the top read back as the top of the range.
        ChoosingCase{"TypedBeyondTheRange", [] { return type_field('R', 999); }, RGB(255, 128, 128), std::nullopt},
        // Keys typed faster than the dialog handles them: each Tab moves the
        // focus before the digits behind it are read.
        ChoosingCase{"TypedInOneBurst",
                     [] {
                         return std::vector<Step>{[](display::HeadlessDisplay& d) {
                             d.key('R', kAlt);
                             for (char c : std::string("87\t137\t231"))
                                 d.key(c == '\t' ? VK_TAB : static_cast<unsigned>(c));
                         }};
                     },
                     RGB(87, 137, 231), std::nullopt},
        // In a field a letter is neither text (the fields take digits) nor an
        // access key: the field's selection stays for the digit after it.
        ChoosingCase{"LetterInAField", [] { return std::vector<Step>{key('G', kAlt), type("R0")}; },
                     RGB(128, 0, 128), std::nullopt},
        // Tab and Shift+Tab go through the fields in order, selecting each
        // one's text so that typing replaces it.
        ChoosingCase{"TabToRed",
                     [] { return std::vector<Step>{key('E', kAlt), key(VK_TAB), key(VK_TAB), key(VK_TAB), type("0")}; },
                     RGB(0, 128, 128), std::nullopt},
        ChoosingCase{"ShiftTabToGreen",
                     [] {
                         return std::vector<Step>{key('U', kAlt), key(VK_TAB, display::Modifiers{true, false, false}),
                                                  type("0")};
                     },
                     RGB(128, 0, 128), std::nullopt},
        // Outside a field the letter alone is the access key.
        ChoosingCase{"LetterOutsideAField", [] { return std::vector<Step>{key('R'), type("0")}; }, RGB(0, 128, 128),
                     std::nullopt},
        ChoosingCase{"ClickedBasicBox", [] { return std::vector<Step>{click([] { return box_centre(kBasicGrid, 8); })}; },
                     RGB(255, 0, 0), std::array<int, 3>{0, 240, 120}},
        // From the first box: Left and Up wrap round, Down comes back, to
        // the last column's second row.
        ChoosingCase{"ArrowsInTheBasicGrid",
                     [] {
                         return std::vector<Step>{click([] { return box_centre(kBasicGrid, 0); }), key(VK_LEFT),
                                                  key(VK_UP), key(VK_DOWN), key(VK_DOWN)};
                     },
                     RGB(255, 0, 255), std::nullopt},
        ChoosingCase{"ClickedCustomBox",
                     [] { return std::vector<Step>{click([] { return box_centre(kCustomGrid, 3); })}; }, RGB(1, 2, 3),
                     std::nullopt},
        // The spectrum's top-left corner is hue 0 at full saturation; the
        // luminance stays that of the grey.
        ChoosingCase{"ClickedSpectrumCorner", [] { return std::vector<Step>{click([] { return at(kSpectrum, 1, 1); })}; },
                     RGB(255, 0, 0), std::array<int, 3>{0, 240, 120}},
        ChoosingCase{"DraggedAcrossTheSpectrum",
                     [] {
                         return drag([] {
                             return std::vector<POINT>{at(kSpectrum, 1, 1), at(kSpectrum, 40, 30),
                                                       at(kSpectrum, -2, -2)};
                         });
                     },
                     RGB(127, 127, 127), std::array<int, 3>{239, 0, 120}},
        // Dragging past the spectrum's edge keeps to the edge's colour.
        ChoosingCase{"DraggedBeyondTheSpectrum",
                     [] {
                         return drag([] {
                             return std::vector<POINT>{at(kSpectrum, 20, 20), at(kSpectrum, 600, 20),
                                                       at(kSpectrum, 600, 400)};
                         });
                     },
                     RGB(127, 127, 127), std::array<int, 3>{239, 0, 120}},
        ChoosingCase{"LuminanceBarTop", [] { return std::vector<Step>{click([] { return at(kLumBar, 3, 1); })}; },
                     RGB(255, 255, 255), std::array<int, 3>{160, 0, 240}},
        ChoosingCase{"DraggedDownTheLuminanceBar",
                     [] {
                         return join({{click([] { return at(kSpectrum, 1, 1); })},
                                      drag([] { return std::vector<POINT>{at(kLumBar, 3, 1), at(kLumBar, 3, -2)}; })});
                     },
                     RGB(0, 0, 0), std::array<int, 3>{0, 240, 0}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// An emptied field counts as 0 and stays empty while the user types.
TEST_F(ColourDialog, AnEmptiedFieldIsZero) {
    Then(key('G', kAlt));
    Then(key(VK_BACK));
    Look();
    Then(key(VK_RETURN));
    ASSERT_TRUE(Run());
    EXPECT_EQ(record_.rgbResult, RGB(128, 0, 128));
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0].sample, RGB(128, 0, 128));
    EXPECT_EQ(seen_[0].fields[4], -1) << "the emptied field was filled in";
}

TEST_F(ColourDialog, AddToCustomColorsFillsTheBoxesInTurnAndStaysAfterCancel) {
    Then(type_field('R', 10));
    Then(click([] { return at(kAddCustom, 5, 5); }));
    Then(type_field('G', 20));
    Then(key('A', kAlt));
    Then(key(VK_ESCAPE));
    EXPECT_FALSE(Run());

    EXPECT_EQ(custom_[0], RGB(10, 128, 128));
    EXPECT_EQ(custom_[1], RGB(10, 20, 128));
    for (std::size_t i = 2; i < custom_.size(); ++i) EXPECT_EQ(custom_[i], 0u) << i;
    EXPECT_EQ(record_.rgbResult, kGrey) << "a cancelled dialog returns no colour";
}

// The flags: where the dialog starts, whether its right-hand part shows, and
// whether Define Custom Colors can open it.
struct FlagsCase {
    const char* name;
    DWORD flags;
    COLORREF given;
    COLORREF start;
    bool open;
    int marked_grid;  // 0: no box holds the starting colour
    int marked_box;
};

std::ostream& operator<<(std::ostream& out, const FlagsCase& c) { return out << c.name; }

class Flags : public ColourDialog, public ::testing::WithParamInterface<FlagsCase> {};

TEST_P(Flags, ChooseTheStartAndTheOpenPart) {
    const FlagsCase& c = GetParam();
    record_.Flags = c.flags;
    record_.rgbResult = c.given;
    custom_[5] = RGB(1, 2, 3);
    bool spectrum_shown = false;
    bool define_enabled = false;
    int marked = -2;
    int dialog_width = 0;
    Then([&](display::HeadlessDisplay&) {
        spectrum_shown = IsWindowVisible(item(kSpectrum));
        define_enabled = IsWindowEnabled(item(kDefineCustom));
        if (c.marked_grid) marked = static_cast<int>(SendMessageW(colour_dialog(), kMsgMarkedBox, c.marked_grid, 0));
        RECT r{};
        GetWindowRect(colour_dialog(), &r);
        RECT units{0, 0, 4, 8};  // one base unit each way, in pixels
        MapDialogRect(colour_dialog(), &units);
        dialog_width = (r.right - r.left) * 4 / units.right;  // in dialog units
    });
    Then(key(VK_RETURN));
    ASSERT_TRUE(Run());

    EXPECT_EQ(record_.rgbResult, c.start);
    EXPECT_EQ(spectrum_shown, c.open);
    EXPECT_EQ(define_enabled, !c.open);
    if (c.marked_grid) {
        EXPECT_EQ(marked, c.marked_box);
    }
    // The closed dialog is its left part alone, well under half the open width.
    if (c.open) {
        EXPECT_GT(dialog_width, 300);
    } else {
        EXPECT_LT(dialog_width, 166);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Flags,
    ::testing::Values(FlagsCase{"NoneStartsBlackAndClosed", 0, kGrey, RGB(0, 0, 0), false, kBasicGrid, 40},
                      FlagsCase{"RgbInitMarksTheBasicBox", CC_RGBINIT, kGrey, kGrey, false, kBasicGrid, 43},
                      FlagsCase{"RgbInitMarksTheCustomBox", CC_RGBINIT | CC_FULLOPEN, RGB(1, 2, 3), RGB(1, 2, 3), true,
                                kCustomGrid, 5},
                      FlagsCase{"FullOpenShowsTheRightPart", CC_RGBINIT | CC_FULLOPEN, RGB(9, 8, 7), RGB(9, 8, 7), true,
                                0, 0}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(ColourDialog, DefineCustomColorsOpensTheRightPartAndTakesTheFocusToHue) {
    record_.Flags = CC_RGBINIT;
    bool shown = false;
    bool define_enabled = true;
    int focus = 0;
    Then(key('D', kAlt));
    Then([&](display::HeadlessDisplay&) {
        shown = IsWindowVisible(item(kSpectrum)) && IsWindowVisible(item(kBlueEdit));
        define_enabled = IsWindowEnabled(item(kDefineCustom));
        focus = GetDlgCtrlID(GetFocus());
    });
    // The field's text is selected on entry: typing replaces it.
    Then(type("80"));
    Then(type_field('S', 240));
    Then(key(VK_RETURN));
    ASSERT_TRUE(Run());

    EXPECT_TRUE(shown);
    EXPECT_FALSE(define_enabled);
    EXPECT_EQ(focus, kHueEdit);
    EXPECT_EQ(record_.rgbResult, RGB(0, 255, 0)) << "hue 80 at full saturation";
}

// Centred over its owner, and moved back onto the screen where centring
// would put part of it off the screen.
TEST_F(ColourDialog, OpensCentredOverTheOwnerAndOnTheScreen) {
    struct Case {
        RECT owner;
        bool centred;
    };
    const Case cases[] = {{{300, 200, 940, 680}, true}, {{1700, 900, 2000, 1100}, false}};
    for (const Case& c : cases) {
        MoveWindow(host_, c.owner.left, c.owner.top, c.owner.right - c.owner.left, c.owner.bottom - c.owner.top, FALSE);
        RECT placed{};
        Then([&](display::HeadlessDisplay&) { GetWindowRect(colour_dialog(), &placed); });
        Then(key(VK_ESCAPE));
        Run();
        RECT owner{};
        GetWindowRect(host_, &owner);
        if (c.centred) {
            EXPECT_LE(std::abs((placed.left + placed.right) - (owner.left + owner.right)), 1);
            EXPECT_LE(std::abs((placed.top + placed.bottom) - (owner.top + owner.bottom)), 1);
        } else {
            EXPECT_EQ(placed.right, 1920);
            EXPECT_EQ(placed.bottom, 1080);
        }
    }
}

// Every way the dialog ends, after the colour was changed to red.
struct EndingCase {
    const char* name;
    std::function<Step()> ending;
    bool accepted;
};

std::ostream& operator<<(std::ostream& out, const EndingCase& c) { return out << c.name; }

class Ending : public ColourDialog, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(Ending, ReturnsTheColourOnlyWhenAccepted) {
    Then(click([] { return box_centre(kBasicGrid, 8); }));
    Then(GetParam().ending());
    const BOOL result = Run();

    EXPECT_EQ(result != FALSE, GetParam().accepted);
    EXPECT_EQ(record_.rgbResult, GetParam().accepted ? RGB(255, 0, 0) : kGrey);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Ending,
    ::testing::Values(
        EndingCase{"Enter", [] { return key(VK_RETURN); }, true},
        EndingCase{"ClickOk", [] { return click([] { return at(IDOK, 5, 5); }); }, true},
        EndingCase{"Escape", [] { return key(VK_ESCAPE); }, false},
        EndingCase{"ClickCancel", [] { return click([] { return at(IDCANCEL, 5, 5); }); }, false},
        EndingCase{"AltF4", [] { return key(VK_F4, kAlt); }, false},
        EndingCase{"CloseRequest",
                   [] {
                       return Step([](display::HeadlessDisplay& d) { d.request_close(d.windows().rbegin()->first); });
                   },
                   false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The captions in each language, and each fits its control in the dialog's
// font: a button's inside its focus rectangle, a label's on one line.
struct LanguageCase {
    const char* name;
    const char* lang;
    const wchar_t* title;
    const wchar_t* red_label;
    const wchar_t* add_button;
};

std::ostream& operator<<(std::ostream& out, const LanguageCase& c) { return out << c.name; }

class Captions : public ColourDialog, public ::testing::WithParamInterface<LanguageCase> {};

std::wstring shown_text(HWND control) {
    wchar_t text[128] = {};
    GetWindowTextW(control, text, 128);
    std::wstring shown;
    for (const wchar_t* p = text; *p; ++p) {
        if (*p == L'&') ++p;  // the prefix mark is not drawn; "&&" draws one '&'
        if (!*p) break;
        shown.push_back(*p);
    }
    return shown;
}

TEST_P(Captions, AreInTheLanguageAndFitTheirControls) {
    const char* saved = std::getenv("LANGUAGE");
    const std::string saved_value = saved ? saved : "";
    setenv("LANGUAGE", GetParam().lang, 1);
    std::wstring title, red, add;
    std::vector<std::string> overflows;
    int measured = 0;
    Then([&](display::HeadlessDisplay&) {
        HWND dialog = colour_dialog();
        wchar_t buffer[64] = {};
        GetWindowTextW(dialog, buffer, 64);
        title = buffer;
        GetWindowTextW(item(kRedLabel), buffer, 64);
        red = buffer;
        GetWindowTextW(item(kAddCustom), buffer, 64);
        add = buffer;
        HDC dc = GetDC(dialog);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
        for (HWND kid = GetWindow(dialog, GW_CHILD); kid; kid = GetWindow(kid, GW_HWNDNEXT)) {
            const std::wstring text = shown_text(kid);
            if (text.empty()) continue;
            const LRESULT code = SendMessageW(kid, WM_GETDLGCODE, 0, 0);
            // A push button's focus rectangle runs 4 pixels inside its edge.
            const int margin = (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) ? 2 * 5 : 0;
            SIZE size{};
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
            RECT client{};
            GetClientRect(kid, &client);
            ++measured;
            if (size.cx + margin > client.right || size.cy > client.bottom)
                overflows.push_back("control " + std::to_string(GetDlgCtrlID(kid)) + ": text " +
                                    std::to_string(size.cx) + " x " + std::to_string(size.cy) + " + " +
                                    std::to_string(margin) + " in " + std::to_string(client.right) + " x " +
                                    std::to_string(client.bottom));
        }
        SelectObject(dc, old);
        ReleaseDC(dialog, dc);
    });
    // The access keys work in either language.
    Then(type_field('R', 0));
    Then(key(VK_RETURN));
    const BOOL result = Run();
    if (saved) setenv("LANGUAGE", saved_value.c_str(), 1);
    else unsetenv("LANGUAGE");

    EXPECT_TRUE(result);
    EXPECT_EQ(record_.rgbResult, RGB(0, 128, 128));
    EXPECT_EQ(title, GetParam().title);
    EXPECT_EQ(red, GetParam().red_label);
    EXPECT_EQ(add, GetParam().add_button);
    EXPECT_EQ(measured, 19) << "13 captions and the 6 fields' values";
    EXPECT_TRUE(overflows.empty()) << ::testing::PrintToString(overflows);
}

INSTANTIATE_TEST_SUITE_P(Languages, Captions,
                         ::testing::Values(LanguageCase{"English", "en_US", L"Color", L"&Red:", L"&Add to Custom Colors"},
                                           LanguageCase{"Japanese", "ja_JP", L"色の設定", L"赤(&R):", L"色の追加(&A)"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace velmora::testing
