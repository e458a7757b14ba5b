// The predefined "Edit" class, single line: a caret and a selection, typing,
// Backspace, Delete, Home, End and the arrows (Shift extends the selection),
// mouse placement and drag selection, digits only with ES_NUMBER, a length
// limit, and EN_CHANGE to the parent whenever the text changes.
#include <algorithm>
#include <cstdlib>

#include "ui/controls/control_common.h"
#include "ui/controls/controls.h"
#include "ui/windows/window_manager.h"

namespace velmora::ui {

namespace {

using controls::DcState;
using controls::slot;
using controls::set_slot;
using controls::style_of;

enum Slot { kCaret, kAnchor, kLimit, kFont, kScroll, kDragging, kSlotCount };

// The limit a new edit control has: the platform's default for a single line.
constexpr LONG_PTR kDefaultLimit = 0x7FFFFFFE;
constexpr int kMargin = 1;

HFONT font_of(HWND hwnd) { return reinterpret_cast<HFONT>(slot(hwnd, kFont)); }

std::wstring text_of(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

int length_of(HWND hwnd) { return GetWindowTextLengthW(hwnd); }

struct Selection {
    int begin;
    int end;
    bool empty() const { return begin == end; }
};

Selection selection_of(HWND hwnd) {
    int caret = static_cast<int>(slot(hwnd, kCaret));
    int anchor = static_cast<int>(slot(hwnd, kAnchor));
    return Selection{std::min(caret, anchor), std::max(caret, anchor)};
}

// Moves the caret; with keep_anchor the selection grows from the anchor.
void place_caret(HWND hwnd, int position, bool keep_anchor) {
    position = std::clamp(position, 0, length_of(hwnd));
    set_slot(hwnd, kCaret, position);
    if (!keep_anchor) set_slot(hwnd, kAnchor, position);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void notify(HWND hwnd, WORD code) {
    HWND parent = GetParent(hwnd);
    if (!parent) return;
    auto id = static_cast<WORD>(GetDlgCtrlID(hwnd));
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(hwnd));
}

// Sets the stored text without the notifications of WM_SETTEXT.
void store_text(HWND hwnd, const std::wstring& text) {
    DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Replaces the selection with `insert`, keeping to ES_NUMBER and the limit;
// the part of `insert` that does not fit is dropped. Notifies the parent
// after the text has changed (last, as the parent may destroy the control).
void replace_selection(HWND hwnd, std::wstring insert) {
    if (style_of(hwnd) & ES_NUMBER) {
        if (std::any_of(insert.begin(), insert.end(), [](wchar_t c) { return c < L'0' || c > L'9'; })) return;
    }
    std::wstring text = text_of(hwnd);
    Selection sel = selection_of(hwnd);
    const auto limit = static_cast<std::size_t>(slot(hwnd, kLimit));
    const std::size_t kept = text.size() - static_cast<std::size_t>(sel.end - sel.begin);
    const std::size_t room = limit > kept ? limit - kept : 0;
    bool truncated = insert.size() > room;
    if (truncated) insert.resize(room);
    if (insert.empty() && sel.empty()) {
        if (truncated) notify(hwnd, EN_MAXTEXT);
        return;
    }
    text.replace(static_cast<std::size_t>(sel.begin), static_cast<std::size_t>(sel.end - sel.begin), insert);
    store_text(hwnd, text);
    place_caret(hwnd, sel.begin + static_cast<int>(insert.size()), false);
    if (truncated) notify(hwnd, EN_MAXTEXT);
    notify(hwnd, EN_CHANGE);
}

int text_width(HDC dc, const std::wstring& text, int count) {
    SIZE size{};
    if (count <= 0) return 0;
    GetTextExtentPoint32W(dc, text.c_str(), count, &size);
    return size.cx;
}

// The character position nearest to client x.
int position_at(HWND hwnd, int x) {
    HDC dc = GetDC(hwnd);
    if (!dc) return 0;
    int best = 0;
    {
        DcState saved(dc, font_of(hwnd));
        std::wstring text = text_of(hwnd);
        int target = x - kMargin + static_cast<int>(slot(hwnd, kScroll));
        int best_distance = std::abs(target);
        for (int i = 1; i <= static_cast<int>(text.size()); ++i) {
            int distance = std::abs(text_width(dc, text, i) - target);
            if (distance < best_distance) {
                best = i;
                best_distance = distance;
            }
        }
    }
    ReleaseDC(hwnd, dc);
    return best;
}

// Scrolls just enough that the caret is inside the client area.
int scroll_for_caret(HWND hwnd, HDC dc, const std::wstring& text) {
    RECT client{};
    GetClientRect(hwnd, &client);
    const int visible = std::max(1, static_cast<int>(client.right) - 2 * kMargin - 1);
    const int caret_x = text_width(dc, text, static_cast<int>(slot(hwnd, kCaret)));
    int scroll = static_cast<int>(slot(hwnd, kScroll));
    if (caret_x - scroll > visible) scroll = caret_x - visible;
    if (caret_x < scroll) scroll = caret_x;
    set_slot(hwnd, kScroll, scroll);
    return scroll;
}

void paint(HWND hwnd, HDC dc) {
    RECT client{};
    GetClientRect(hwnd, &client);
    const bool enabled = IsWindowEnabled(hwnd);
    HBRUSH background = controls::query_colors(hwnd, enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC, dc);
    if (background) FillRect(dc, &client, background);
    DcState saved(dc, font_of(hwnd));
    if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    const std::wstring text = text_of(hwnd);
    const int scroll = scroll_for_caret(hwnd, dc, text);
    const int top = std::max(0, (static_cast<int>(client.bottom) - static_cast<int>(tm.tmHeight)) / 2);
    const bool focused = GetFocus() == hwnd;
    const Selection sel = focused ? selection_of(hwnd) : Selection{0, 0};

    // Three runs: before, inside and after the selection.
    const int bounds[] = {0, sel.begin, sel.end, static_cast<int>(text.size())};
    SetBkMode(dc, TRANSPARENT);
    const COLORREF normal_text = GetTextColor(dc);
    for (int run = 0; run < 3; ++run) {
        int from = bounds[run];
        int to = bounds[run + 1];
        if (to <= from) continue;
        int left = kMargin - scroll + text_width(dc, text, from);
        int right = kMargin - scroll + text_width(dc, text, to);
        RECT box{left, top, right, top + tm.tmHeight};
        if (run == 1) {
            FillRect(dc, &box, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
            SetTextColor(dc, normal_text);
        }
        DrawTextW(dc, text.c_str() + from, to - from, &box, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (focused && sel.empty()) {
        // The caret is drawn steadily: a blinking one would need a timer and
        // would make every picture of the control depend on the time.
        int x = kMargin - scroll + text_width(dc, text, static_cast<int>(slot(hwnd, kCaret)));
        RECT caret{x, top, x + 1, top + tm.tmHeight};
        FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
}

void key_down(HWND hwnd, WPARAM vk) {
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const int caret = static_cast<int>(slot(hwnd, kCaret));
    const Selection sel = selection_of(hwnd);
    switch (vk) {
    case VK_LEFT:
        place_caret(hwnd, !shift && !sel.empty() ? sel.begin : caret - 1, shift);
        break;
    case VK_RIGHT:
        place_caret(hwnd, !shift && !sel.empty() ? sel.end : caret + 1, shift);
        break;
    case VK_HOME: place_caret(hwnd, 0, shift); break;
    case VK_END: place_caret(hwnd, length_of(hwnd), shift); break;
    case VK_DELETE:
        if (sel.empty()) {
            if (caret >= length_of(hwnd)) return;
            set_slot(hwnd, kAnchor, caret + 1);
        }
        replace_selection(hwnd, L"");
        break;
    default: break;
    }
}

void character(HWND hwnd, wchar_t c) {
    if (c == 0x08) {
        const Selection sel = selection_of(hwnd);
        if (sel.empty()) {
            if (sel.begin == 0) return;
            set_slot(hwnd, kAnchor, sel.begin - 1);
        }
        replace_selection(hwnd, L"");
        return;
    }
    // Control characters (Enter, Esc, Tab and the like) are not text.
    if (c < L' ' || c == 0x7F) return;
    replace_selection(hwnd, std::wstring(1, c));
}

LRESULT edit_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_NCCREATE:
        set_slot(hwnd, kLimit, kDefaultLimit);
        return DefWindowProcW(hwnd, msg, wp, lp);
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_PAINT: return paint_control(hwnd, paint);
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
        set_slot(hwnd, kFont, static_cast<LONG_PTR>(wp));
        if (lp) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return slot(hwnd, kFont);
    case WM_SETTEXT: {
        LRESULT result = DefWindowProcW(hwnd, msg, wp, lp);
        set_slot(hwnd, kScroll, 0);
        place_caret(hwnd, 0, false);
        notify(hwnd, EN_CHANGE);
        return result;
    }
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_SETFOCUS:
        // Entering the field by keyboard selects its text, so typing replaces
        // it; a mouse press places the caret right after this.
        set_slot(hwnd, kAnchor, 0);
        set_slot(hwnd, kCaret, length_of(hwnd));
        InvalidateRect(hwnd, nullptr, TRUE);
        notify(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        set_slot(hwnd, kDragging, 0);
        InvalidateRect(hwnd, nullptr, TRUE);
        notify(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (GetFocus() != hwnd) SetFocus(hwnd);
        if (!IsWindow(hwnd)) return 0;
        const bool shift = (wp & MK_SHIFT) != 0;
        place_caret(hwnd, position_at(hwnd, GET_X_LPARAM(lp)), shift);
        set_slot(hwnd, kDragging, 1);
        SetCapture(hwnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (slot(hwnd, kDragging) && GetCapture() == hwnd) place_caret(hwnd, position_at(hwnd, GET_X_LPARAM(lp)), true);
        return 0;
    case WM_LBUTTONUP:
        if (slot(hwnd, kDragging) && GetCapture() == hwnd) ReleaseCapture();
        set_slot(hwnd, kDragging, 0);
        return 0;
    case WM_CAPTURECHANGED: set_slot(hwnd, kDragging, 0); return 0;
    case WM_KEYDOWN: key_down(hwnd, wp); return 0;
    case WM_CHAR: character(hwnd, static_cast<wchar_t>(wp)); return 0;
    case EM_GETSEL: {
        const Selection sel = selection_of(hwnd);
        if (wp) *reinterpret_cast<DWORD*>(wp) = static_cast<DWORD>(sel.begin);
        if (lp) *reinterpret_cast<DWORD*>(lp) = static_cast<DWORD>(sel.end);
        return MAKELONG(static_cast<WORD>(sel.begin), static_cast<WORD>(sel.end));
    }
    case EM_SETSEL: {
        // A start of -1 removes the selection; an end of -1 means the end of the text.
        const int length = length_of(hwnd);
        auto start = static_cast<int>(static_cast<LONG_PTR>(wp));
        auto end = static_cast<int>(lp);
        if (start < 0) {
            place_caret(hwnd, static_cast<int>(slot(hwnd, kCaret)), false);
            return 0;
        }
        if (end < 0 || end > length) end = length;
        set_slot(hwnd, kAnchor, std::clamp(start, 0, length));
        place_caret(hwnd, end, true);
        return 0;
    }
    case EM_REPLACESEL:
        replace_selection(hwnd, lp ? reinterpret_cast<LPCWSTR>(lp) : L"");
        return 0;
    case EM_LIMITTEXT:
        set_slot(hwnd, kLimit, wp ? static_cast<LONG_PTR>(wp) : kDefaultLimit);
        return 0;
    case EM_GETLIMITTEXT: return slot(hwnd, kLimit);
    default: return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

}  // namespace

void register_edit_class() { register_control_class(L"Edit", CS_DBLCLKS, edit_proc, kSlotCount); }

}  // namespace velmora::ui
