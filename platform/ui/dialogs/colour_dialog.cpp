// ChooseColorW: the colour dialog, run modally over its owner. The dialog
// keeps one current colour, as red, green and blue and as hue, luminance and
// saturation (a grey keeps the hue it had), and keeps every part in step with
// it: the six fields, the spectrum's crosshair, the luminance bar, the sample
// and the mark on a box that holds it.
#include <algorithm>
#include <cwchar>

#include "ui/dialogs/colour_dialog_parts.h"
#include "ui/dialogs/dialogs.h"
#include "ui/resources/resources.h"
#include "ui/windows/window_manager.h"

namespace velmora::ui {

namespace {

using namespace colour;

// Runs the colour dialog as a modal loop around one state record held on ChooseColorW's stack and
// reached from the window through DWLP_USER. Child controls ask the dialog procedure for colours
// and marks and report choices to it; those, and typed fields, end in set_current, which stores
// both forms of the colour and refreshes the parts. The control classes must be registered before
// the dialog is created. OK copies the colour into the caller's record, while custom colours are
// written there as soon as they are added.
ChooseColorObserver& observer() {
    static ChooseColorObserver hook;
    return hook;
}

// Shown and hidden together by show_right_part. A control added to the right side of the template
// needs its id here too, or it stays visible when the dialog is narrow.
constexpr int kRightPart[] = {kSpectrum, kLumBar,   kSample,    kSampleLabel, kHueLabel,  kHueEdit,
                              kSatLabel, kSatEdit,  kLumLabel,  kLumEdit,     kRedLabel,  kRedEdit,
                              kGreenLabel, kGreenEdit, kBlueLabel, kBlueEdit, kAddCustom};

// Both forms of the colour are stored because converting loses information: with lum 0 the RGB
// form is black whatever hue and sat are, yet the stored hue and sat survive and return when lum
// is raised.
struct ColourDialog {
    CHOOSECOLORW* record = nullptr;
    COLORREF colour = 0;
    Hls hls;
    int marked_grid = 0;  // the grid whose box holds the chosen colour, or 0
    int marked_box = -1;
    // True while the dialog itself writes a field, so that the EN_CHANGE this raises is not taken
    // for typing.
    bool updating_fields = false;
};

// Null until WM_INITDIALOG has stored the pointer; the dialog procedure leaves messages that come
// earlier unhandled.
ColourDialog* state_of(HWND dialog) { return reinterpret_cast<ColourDialog*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

// Black stands in for an index out of range and for a caller without a custom array, so the grids
// can ask without checking first.
COLORREF box_colour(const ColourDialog& s, int grid, int box) {
    if (grid == kBasicGrid) return box >= 0 && box < static_cast<int>(kBasicColours.size()) ? kBasicColours[static_cast<std::size_t>(box)] : 0;
    if (!s.record->lpCustColors || box < 0 || box >= kCustomCount) return 0;
    return s.record->lpCustColors[box];
}

int field_value(const Hls& hls, COLORREF c, int id) {
    switch (id) {
    case kHueEdit: return hls.hue;
    case kSatEdit: return hls.sat;
    case kLumEdit: return hls.lum;
    case kRedEdit: return GetRValue(c);
    case kGreenEdit: return GetGValue(c);
    default: return GetBValue(c);
    }
}

// Hue is a circle on which kHlsMax would be the same place as 0, so it stops one short; sat and
// lum include their end.
int field_max(int id) {
    if (id == kHueEdit) return kHlsMax - 1;
    if (id == kSatEdit || id == kLumEdit) return kHlsMax;
    return kRgbMax;
}

// The edit control sends EN_CHANGE before SetDlgItemTextW returns, so raising the flag around that
// one call is enough.
void set_field(HWND dialog, ColourDialog& s, int id, int value) {
    wchar_t text[8];
    std::swprintf(text, 8, L"%d", value);
    s.updating_fields = true;
    SetDlgItemTextW(dialog, id, text);
    s.updating_fields = false;
}

// Makes `hls` and `c` the current colour; every part but the field being
// typed in (`typed_field`) shows it afterwards.
void set_current(HWND dialog, ColourDialog& s, const Hls& hls, COLORREF c, int typed_field) {
    // Copied before the overwrite, since the crosshair's old place must be repainted as well as
    // its new one.
    const Hls before = s.hls;
    s.hls = hls;
    s.colour = c;
    // Rewriting the field being typed in would move its caret and turn an emptied field into "0".
    // Passing 0 as typed_field matches no id, so the six fields are all written.
    for (int id : kFields)
        if (id != typed_field) set_field(dialog, s, id, field_value(s.hls, s.colour, id));
    invalidate_crosshair(GetDlgItem(dialog, kSpectrum), before, s.hls);
    InvalidateRect(GetDlgItem(dialog, kLumBar), nullptr, FALSE);
    InvalidateRect(GetDlgItem(dialog, kSample), nullptr, FALSE);
    InvalidateRect(GetDlgItem(dialog, kBasicGrid), nullptr, FALSE);
    InvalidateRect(GetDlgItem(dialog, kCustomGrid), nullptr, FALSE);
}

void set_from_rgb(HWND dialog, ColourDialog& s, COLORREF c, int typed_field) {
    set_current(dialog, s, rgb_to_hls(c), c, typed_field);
}

void set_from_hls(HWND dialog, ColourDialog& s, const Hls& hls, int typed_field) {
    set_current(dialog, s, hls, hls_to_rgb(hls), typed_field);
}

// No grid has the id 0, so both grids are then told -1 and draw no mark.
void clear_mark(ColourDialog& s) {
    s.marked_grid = 0;
    s.marked_box = -1;
}

// A value typed into one of the six fields: out-of-range values are
// brought back to the top of the range; an emptied field, or one without a
// number, counts as 0 and is left as the user made it.
void field_changed(HWND dialog, ColourDialog& s, int id) {
    wchar_t text[8] = {};
    GetDlgItemTextW(dialog, id, text, 8);
    // The lower bound matters for pasted text such as "-5", because ES_NUMBER restricts typing but
    // not pasting.
    int value = std::max(0, static_cast<int>(std::wcstol(text, nullptr, 10)));
    if (value > field_max(id)) {
        value = field_max(id);
        set_field(dialog, s, id, value);
        // With the corrected number selected, the next digit typed replaces it instead of being
        // appended.
        SendDlgItemMessageW(dialog, id, EM_SETSEL, 0, -1);
    }
    clear_mark(s);
    if (id == kHueEdit || id == kSatEdit || id == kLumEdit) {
        // Works on a copy: set_current still needs the old s.hls to find the crosshair's former
        // place.
        Hls hls = s.hls;
        (id == kHueEdit ? hls.hue : id == kSatEdit ? hls.sat : hls.lum) = value;
        set_from_hls(dialog, s, hls, id);
    } else {
        int r = GetRValue(s.colour), g = GetGValue(s.colour), b = GetBValue(s.colour);
        (id == kRedEdit ? r : id == kGreenEdit ? g : b) = value;
        set_from_rgb(dialog, s, RGB(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b)), id);
    }
}

void show_right_part(HWND dialog, bool show) {
    for (int id : kRightPart) ShowWindow(GetDlgItem(dialog, id), show ? SW_SHOW : SW_HIDE);
    RECT full{0, 0, show ? kFullWidth : kLeftWidth, kHeight};
    MapDialogRect(dialog, &full);
    RECT client{};
    GetClientRect(dialog, &client);
    RECT outer{};
    GetWindowRect(dialog, &outer);
    // The mapped width is a client width, so the frame is measured and added: an outer width of
    // 500 over a client width of 484 gives 16 more pixels. Height and position stay as they are.
    const int frame_x = (outer.right - outer.left) - client.right;
    SetWindowPos(dialog, nullptr, 0, 0, full.right + frame_x, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void add_to_custom(HWND dialog, ColourDialog& s) {
    if (!s.record->lpCustColors) return;
    HWND grid = GetDlgItem(dialog, kCustomGrid);
    // Used as an array index without a check here; the grid refuses a focus box outside its own
    // range.
    const int box = static_cast<int>(SendMessageW(grid, kMsgGridFocusBox, 0, 0));
    // The caller's array is the custom colours' one home: it changes at once.
    s.record->lpCustColors[box] = s.colour;
    s.marked_grid = kCustomGrid;
    s.marked_box = box;
    // Moves on so that repeated adding fills the boxes in turn; after box 15, (15 + 1) % 16
    // returns to box 0.
    SendMessageW(grid, kMsgGridSetFocusBox, static_cast<WPARAM>((box + 1) % kCustomCount), 0);
    InvalidateRect(grid, nullptr, FALSE);
    // The mark may just have left a basic box, so that grid is redrawn too.
    InvalidateRect(GetDlgItem(dialog, kBasicGrid), nullptr, FALSE);
}

// Marks the first box, basic then custom, that holds the colour.
void mark_matching_box(ColourDialog& s) {
    clear_mark(s);
    for (int grid : {kBasicGrid, kCustomGrid}) {
        const int count = grid == kBasicGrid ? static_cast<int>(kBasicColours.size()) : kCustomCount;
        // The first match wins: RGB(64, 0, 64) stands at 38 and 46 in the basic table, and 38 is
        // marked. Black is found at basic box 40, so the black reported for a missing custom array
        // never puts a mark there.
        for (int box = 0; box < count; ++box) {
            if (box_colour(s, grid, box) != s.colour) continue;
            s.marked_grid = grid;
            s.marked_box = box;
            return;
        }
    }
}

void init_dialog(HWND dialog, ColourDialog& s) {
    // Stored first, because filling the fields below already sends messages back to the dialog
    // procedure.
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&s));
    for (int id : kFields) SendDlgItemMessageW(dialog, id, EM_LIMITTEXT, 3, 0);
    // The mask drops the unused high byte, which would otherwise keep the colour from equalling a
    // table entry. Without CC_RGBINIT the dialog starts at black.
    const COLORREF start = (s.record->Flags & CC_RGBINIT) ? (s.record->rgbResult & 0xFFFFFF) : 0;
    set_from_rgb(dialog, s, start, 0);
    mark_matching_box(s);
    if (s.marked_grid) SendDlgItemMessageW(dialog, s.marked_grid, kMsgGridSetFocusBox, static_cast<WPARAM>(s.marked_box), 0);
    const bool full = (s.record->Flags & CC_FULLOPEN) != 0;
    show_right_part(dialog, full);
    if (full || (s.record->Flags & CC_PREVENTFULLOPEN)) EnableWindow(GetDlgItem(dialog, kDefineCustom), FALSE);
}

// A handled message returns TRUE and leaves its real answer in DWLP_MSGRESULT, where SendMessageW
// picks it up for the child that asked.
INT_PTR colour_dialog_proc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        init_dialog(dialog, *reinterpret_cast<ColourDialog*>(lp));
        return TRUE;
    }
    ColourDialog* s = state_of(dialog);
    if (!s) return FALSE;
    LRESULT answer = 0;
    switch (msg) {
    case kMsgBoxColour: answer = static_cast<LRESULT>(box_colour(*s, static_cast<int>(wp), static_cast<int>(lp))); break;
    case kMsgMarkedBox: answer = s->marked_grid == static_cast<int>(wp) ? s->marked_box : -1; break;
    case kMsgCurrentHls: answer = pack(s->hls); break;
    case kMsgCurrentColour: answer = static_cast<LRESULT>(s->colour); break;
    case kMsgBoxChosen:
        s->marked_grid = static_cast<int>(wp);
        s->marked_box = static_cast<int>(lp);
        set_from_rgb(dialog, *s, box_colour(*s, s->marked_grid, s->marked_box), 0);
        break;
    case kMsgHlsPicked:
        clear_mark(*s);
        set_from_hls(dialog, *s, unpack(lp), 0);
        break;
    case WM_COMMAND: {
        const int id = LOWORD(wp);
        const WORD code = HIWORD(wp);
        if (code == EN_CHANGE) {
            if (!s->updating_fields) field_changed(dialog, *s, id);
        } else if (id == IDOK) {
            // Cancelling skips this line, so the caller's rgbResult keeps its value, though custom
            // colours already added remain.
            s->record->rgbResult = s->colour;
            EndDialog(dialog, TRUE);
        } else if (id == IDCANCEL) {
            EndDialog(dialog, FALSE);
        } else if (id == kDefineCustom && code == BN_CLICKED) {
            // The order matters: the hue field must be visible before it gets the focus, and the
            // focus must leave the button before the button is disabled, or the keyboard would be
            // left on a disabled control.
            show_right_part(dialog, true);
            SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, kHueEdit)), TRUE);
            EnableWindow(GetDlgItem(dialog, kDefineCustom), FALSE);
        } else if (id == kAddCustom && code == BN_CLICKED) {
            add_to_custom(dialog, *s);
        } else {
            return FALSE;
        }
        break;
    }
    default: return FALSE;
    }
    // Set last, since messages handled in between pass through this same procedure and store their
    // own answers.
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, answer);
    return TRUE;
}

// Centred over the owner and kept inside the work area of its monitor, as
// the framework places a modal dialog (one helper does both).
void place_over_owner(HWND dialog, HWND owner) {
    // The template lacks WS_VISIBLE, so the dialog first appears here, after WM_INITDIALOG has
    // settled its width and centring can rely on it.
    const POINT at = centred_position(dialog, owner, owner);
    SetWindowPos(dialog, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
}

}  // namespace

void set_choose_color_observer(ChooseColorObserver hook) { observer() = std::move(hook); }

void register_colour_dialog_classes() {
    register_grid_class();
    register_picture_classes();
}

}  // namespace velmora::ui

BOOL ChooseColorW(LPCHOOSECOLORW lpcc) {
    using namespace velmora::ui;
    if (!lpcc) return FALSE;
    if (observer()) observer()(*lpcc);
    if (lpcc->lStructSize != sizeof(CHOOSECOLORW)) return FALSE;
    // A stale owner handle counts as no owner rather than as an error.
    const HWND owner = lpcc->hwndOwner && IsWindow(lpcc->hwndOwner) ? lpcc->hwndOwner : nullptr;

    // The block is registered and unregistered by its address, so the bytes must not move or grow
    // until creation returns.
    TemplateWriter t = colour::build_template();
    register_block(t.bytes);
    ColourDialog state;
    state.record = lpcc;
    // An owner that was already disabled, perhaps by another modal window, must still be disabled
    // afterwards.
    const bool enable_owner = owner && IsWindowEnabled(owner);
    if (enable_owner) EnableWindow(owner, FALSE);
    HWND dialog = CreateDialogIndirectParamW(nullptr, t.bytes.data(), owner, &colour_dialog_proc,
                                             reinterpret_cast<LPARAM>(&state));
    unregister_block(t.bytes.data());
    INT_PTR result = FALSE;
    if (dialog) {
        place_over_owner(dialog, owner);
        MSG msg;
        // Also ends when something else destroys the window; the result then stays FALSE.
        while (IsWindow(dialog) && !dialog_ended(dialog, result)) {
            if (!GetMessageW(&msg, nullptr, 0, 0)) {
                // WM_QUIT belongs to the caller's outer loop, so it is posted again and the dialog
                // counts as cancelled.
                PostQuitMessage(static_cast<int>(msg.wParam));
                result = FALSE;
                break;
            }
            if (!IsDialogMessageW(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        // EndDialog does not destroy a dialog made by a CreateDialog function, so that is done
        // here, while the state it points to is still alive.
        if (IsWindow(dialog)) DestroyWindow(dialog);
    }
    if (enable_owner) EnableWindow(owner, TRUE);
    // The owner may have been destroyed while the loop ran, hence the second test.
    if (owner && IsWindow(owner)) SetActiveWindow(owner);
    return result ? TRUE : FALSE;
}
