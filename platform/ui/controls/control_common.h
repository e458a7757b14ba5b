// What the button and static procedures share: their per-window slots in the
// extra bytes, the colour query to the parent and a device-context state guard.
#pragma once

#include <windows.h>

#include <string>

namespace velmora::ui::controls {

constexpr int kSlot = static_cast<int>(sizeof(LONG_PTR));

inline LONG_PTR slot(HWND hwnd, int index) { return GetWindowLongPtrW(hwnd, index * kSlot); }
inline void set_slot(HWND hwnd, int index, LONG_PTR value) { SetWindowLongPtrW(hwnd, index * kSlot, value); }

inline DWORD style_of(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)); }

inline bool contains(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// The text a control shows; an ordinal title (0xFFFF, number) shows nothing.
inline std::wstring shown_text(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    if (!text.empty() && text[0] == 0xFFFF) text.clear();
    return text;
}

// The parent chooses the control's colours: it sets them in the DC and answers
// with the background brush. Without a parent the default answer applies.
inline HBRUSH query_colors(HWND hwnd, UINT msg, HDC dc) {
    HWND parent = GetParent(hwnd);
    auto wp = reinterpret_cast<WPARAM>(dc);
    auto lp = reinterpret_cast<LPARAM>(hwnd);
    LRESULT brush = parent ? SendMessageW(parent, msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
    return reinterpret_cast<HBRUSH>(brush);
}

// Selects the control's font (the stock GUI font until WM_SETFONT gives one)
// and puts back everything a paint changes in the DC when it goes.
class DcState {
public:
    DcState(HDC dc, HFONT font)
        : dc_(dc),
          text_(GetTextColor(dc)),
          back_(GetBkColor(dc)),
          mode_(GetBkMode(dc)),
          font_(SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT))) {}
    ~DcState() {
        if (font_) SelectObject(dc_, font_);
        SetTextColor(dc_, text_);
        SetBkColor(dc_, back_);
        SetBkMode(dc_, mode_);
    }
    DcState(const DcState&) = delete;
    DcState& operator=(const DcState&) = delete;

private:
    HDC dc_;
    COLORREF text_;
    COLORREF back_;
    int mode_;
    HGDIOBJ font_;
};

}  // namespace velmora::ui::controls
