// The two dialog templates as compiled into the program, field by field, and
// the parser on a classic template.

#include "res_test_support.h"
#include "resource.h"

namespace velmora::res {
namespace {

// Parses dialog templates and compares the result with values written out by hand. The two
// embedded templates go through one path: embedded_data finds the bytes, parse_dialog_template
// decodes them, expect_font_and_frame checks what both dialogs share, and expect_items walks the
// controls in template order. The parser tests use bytes from classic_template instead, once as
// they stand and once moved by one byte. Each test asserts that parsing succeeded before it looks
// into the result.
constexpr std::uint16_t kButton = 0x0080;
// Templates can name a predefined window class by number instead of by string; these are the
// system's numbers for buttons and static controls.
constexpr std::uint16_t kStatic = 0x0082;

struct ItemCase {
    std::int32_t id;
    std::uint16_t class_ordinal;
    std::uint32_t style;
    ResName title;
    std::int16_t x, y, cx, cy;
};

void expect_items(const DialogTemplate& dialog, const std::vector<ItemCase>& expected) {
    // The sizes must agree before the loop, which indexes both lists with one counter. A failed
    // assertion here leaves only this helper, not the test that called it.
    ASSERT_EQ(dialog.items.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The trace counts from 1, so "item 1" in a failure message is items[0].
        SCOPED_TRACE(testing::Message() << "item " << i + 1);
        const DialogItemTemplate& item = dialog.items[i];
        const ItemCase& want = expected[i];
        EXPECT_EQ(item.id, want.id);
        EXPECT_EQ(item.class_name, ResName::number(want.class_ordinal));
        EXPECT_EQ(item.style, want.style);
        EXPECT_EQ(item.title, want.title);
        // Comparing the rectangle as one array puts all four numbers into a single failure
        // message.
        EXPECT_EQ((std::array<int, 4>{item.x, item.y, item.cx, item.cy}),
                  (std::array<int, 4>{want.x, want.y, want.cx, want.cy}));
        EXPECT_EQ(item.ex_style, 0u);
        EXPECT_EQ(item.help_id, 0u);
        EXPECT_TRUE(item.creation_data.empty());
    }
}

// Takes the template itself, not the optional, so the caller has to check the parse result first.
void expect_font_and_frame(const DialogTemplate& dialog) {
    EXPECT_TRUE(dialog.extended);
    EXPECT_EQ(dialog.version, 1);
    EXPECT_EQ(dialog.help_id, 0u);
    EXPECT_EQ(dialog.menu, ResName{}) << "no menu";
    EXPECT_EQ(dialog.class_name, ResName{}) << "the default dialog class";
    EXPECT_EQ(dialog.point_size, 9);
    EXPECT_EQ(dialog.weight, 0);
    EXPECT_EQ(dialog.italic, 0);
    EXPECT_EQ(dialog.charset, 1);
    EXPECT_EQ(printable(dialog.typeface), "MS UI Gothic");
}

TEST(EmbeddedDialogTemplates, MainDialogIsTheBorderlessPatternSurfaceWithNineControls) {
    const auto dialog = parse_dialog_template(embedded_data(kRtDialog, IDD_KORAVEL_DIALOG));
    ASSERT_TRUE(dialog);
    expect_font_and_frame(*dialog);
    EXPECT_EQ(dialog->style, 0x90000040u);
    EXPECT_EQ(dialog->ex_style, 0x00040004u);
    EXPECT_EQ((std::array<int, 4>{dialog->x, dialog->y, dialog->cx, dialog->cy}), (std::array<int, 4>{0, 0, 230, 150}));
    EXPECT_TRUE(dialog->title.empty());
    // Rows stand in template order because they are matched by index. The icon control's title is
    // a number, the id of the icon resource it shows, while the others carry text, possibly empty.
    expect_items(*dialog, {
        {IDC_PANEL, kStatic, 0x50820000, text(u""), 20, 17, 187, 117},
        {IDC_SWATCH, kStatic, 0x50020001, text(u""), 123, 32, 15, 14},
        {IDC_MAXIMIZE, kButton, 0x50010000, text(u"Maximize"), 123, 72, 71, 14},
        {1, kButton, 0x50010001, text(u"Exit"), 149, 113, 50, 16},
        {IDC_SIZE_TEXT, kStatic, 0x50020202, text(u"スタティック"), 81, 55, 113, 15},
        {IDC_PANEL_ICON, kStatic, 0x50000003, ResName::number(IDI_PANEL_ICON), 53, 33, 18, 21},
        {IDC_INFO_TEXT, kStatic, 0x50020000, text(u"Lumivex\nBrevimark\nVer 1.0.1"), 34, 64, 70, 25},
        {IDC_FRAME, kButton, 0x50000007, text(u""), 28, 21, 172, 73},
        {IDC_BORDER_COLOR, kButton, 0x50010000, text(u"Border Color"), 142, 32, 50, 14},
    });
}

TEST(EmbeddedDialogTemplates, AboutBoxShowsIconVersionLineNoticeAndOk) {
    const auto dialog = parse_dialog_template(embedded_data(kRtDialog, IDD_ABOUTBOX));
    ASSERT_TRUE(dialog);
    expect_font_and_frame(*dialog);
    EXPECT_EQ(dialog->style, 0x80C800C8u);
    EXPECT_EQ(dialog->ex_style, 0u);
    EXPECT_EQ((std::array<int, 4>{dialog->x, dialog->y, dialog->cx, dialog->cy}), (std::array<int, 4>{0, 0, 235, 55}));
    // The expected title takes the same conversion as the parsed one, so its Japanese part need
    // not be spelled out in converted form.
    EXPECT_EQ(printable(dialog->title), printable(u"バージョン情報 KORAVEL"));
    // The first three controls share the id -1, so an id could not tell them apart; only their
    // position does.
    expect_items(*dialog, {
        {-1, kStatic, 0x50000003, ResName::number(IDR_MAINFRAME), 11, 17, 20, 20},
        {-1, kStatic, 0x50020080, text(u"KORAVEL Version 1.0"), 40, 10, 119, 8},
        {-1, kStatic, 0x50020000, text(u"Copyright (C) 2026 Brevimark"), 40, 25, 119, 8},
        {1, kButton, 0x50030001, text(u"OK"), 178, 7, 50, 16},
    });
}

// A classic template: no signature, style before extended style, 16-bit
// item ids, a point size without weight, creation data counting its own size.
std::vector<std::uint8_t> classic_template() {
    ByteWriter w;
    // After the two styles come the item count, 2, and then x, y, width and height. The style
    // includes 0x40, DS_SETFONT, without which the format has no point size or typeface.
    w.u32(0x80C80040).u32(0x00000100).u16(2).u16(5).u16(6).u16(100).u16(50);
    w.string(u"MENU").ordinal(0x8002).string(u"Title").u16(8).string(u"Tahoma");
    // The header ends at byte 60, already a multiple of four, so this alignment adds nothing. The
    // closing 0xFFFF is the item's id.
    w.align(4).u32(0x50010000).u32(0).u16(1).u16(2).u16(30).u16(12).u16(0xFFFF);
    w.ordinal(kButton).string(u"Go").u16(0);
    // The first item ends at byte 90, so two bytes of padding precede this one at 92.
    w.align(4).u32(0x50000000).u32(0x200).u16(3).u16(4).u16(40).u16(10).u16(7);
    // The count 6 is its own two bytes plus the four that follow; the parsed creation data holds
    // just those four.
    w.string(u"MyClass").ordinal(42).u16(6).u8(0xAB).u8(0xCD).u8(0xEF).u8(0x01);
    return std::move(w.bytes());
}

TEST(DialogTemplateParser, ReadsClassicTemplates) {
    // The byte vector is a temporary that is gone after this statement, so the checks below need a
    // result that keeps its own copies.
    const auto dialog = parse_dialog_template(classic_template());
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->extended);
    EXPECT_EQ(dialog->style, 0x80C80040u);
    EXPECT_EQ(dialog->ex_style, 0x100u);
    EXPECT_EQ((std::array<int, 4>{dialog->x, dialog->y, dialog->cx, dialog->cy}), (std::array<int, 4>{5, 6, 100, 50}));
    EXPECT_EQ(dialog->menu, text(u"MENU"));
    EXPECT_EQ(dialog->class_name, ResName::number(0x8002));
    EXPECT_EQ(printable(dialog->title), "Title");
    EXPECT_EQ(dialog->point_size, 8);
    EXPECT_EQ(printable(dialog->typeface), "Tahoma");
    ASSERT_EQ(dialog->items.size(), 2u);
    EXPECT_EQ(dialog->items[0].id, -1) << "16-bit ids are sign-extended";
    EXPECT_EQ(dialog->items[0].class_name, ResName::number(kButton));
    EXPECT_EQ(dialog->items[0].title, text(u"Go"));
    EXPECT_EQ(dialog->items[1].id, 7);
    EXPECT_EQ(dialog->items[1].ex_style, 0x200u);
    EXPECT_EQ(dialog->items[1].class_name, text(u"MyClass"));
    EXPECT_EQ(dialog->items[1].title, ResName::number(42));
    EXPECT_EQ(dialog->items[1].creation_data, (std::vector<std::uint8_t>{0xAB, 0xCD, 0xEF, 0x01}));
}

TEST(DialogTemplateParser, ItemsAreAlignedFromTheTemplateStartNotFromTheBuffer) {
    // The same template parsed from an odd address in a larger buffer must
    // come out the same: alignment is relative to the template's first byte.
    const std::vector<std::uint8_t> original = classic_template();
    // The template starts at buffer offset 1, which puts its first item at offset 61. Rounding the
    // buffer offset up to four would give 64 and start reading inside the item's style.
    std::vector<std::uint8_t> shifted(original.size() + 1);
    std::copy(original.begin(), original.end(), shifted.begin() + 1);
    const auto dialog = parse_dialog_template(std::span(shifted).subspan(1));
    ASSERT_TRUE(dialog);
    // Reaching the second item correctly also takes the two padding bytes after the first, so both
    // alignments are covered.
    ASSERT_EQ(dialog->items.size(), 2u);
    EXPECT_EQ(dialog->items[1].class_name, text(u"MyClass"));
}

}  // namespace
}  // namespace velmora::res
