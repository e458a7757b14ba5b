// The dialog manager: dialogs built from templates, dialog units, the default
// dialog procedure and keyboard navigation.
#include <algorithm>
#include <cmath>
#include <map>

#include "gdi/font_engine.h"
#include "ui/dialogs/dialog_template.h"
#include "ui/dialogs/dialogs.h"
#include "ui/resources/resources.h"
#include "ui/windows/window_manager.h"

namespace velmora::ui {

namespace {

constexpr wchar_t kDialogClass[] = L"#32770";
constexpr int kDialogExtra = 3 * static_cast<int>(sizeof(LONG_PTR));

struct DialogInfo {
    HFONT font = nullptr;
    bool own_font = false;
    int base_x = 6;
    int base_y = 13;
    int default_id = 0;
    HWND saved_focus = nullptr;
    bool ended = false;
    INT_PTR result = 0;
    // What the dialog was made from, and the control made for each item, so
    // that it can be laid out anew at another scale.
    std::optional<res::DialogTemplate> source;
    std::vector<HWND> controls;
};

std::map<HWND, DialogInfo>& dialogs() {
    static std::map<HWND, DialogInfo> table;
    return table;
}

DialogInfo* info_for(HWND hwnd) {
    auto it = dialogs().find(hwnd);
    return it == dialogs().end() ? nullptr : &it->second;
}

int mul_div(int a, int b, int c) {
    long long v = static_cast<long long>(a) * b;
    // Rounded to nearest, halves away from zero, as the platform's MulDiv.
    long long r = v >= 0 ? (v + c / 2) / c : (v - c / 2) / c;
    return static_cast<int>(r);
}

LRESULT dialog_class_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefDlgProcW(hwnd, msg, wp, lp); }

std::wstring to_wide(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }

std::wstring class_for(const res::ResName& name) {
    if (name.ordinal) {
        switch (*name.ordinal) {
        case 0x0080: return L"Button";
        case 0x0081: return L"Edit";
        case 0x0082: return L"Static";
        case 0x0083: return L"ListBox";
        case 0x0084: return L"ScrollBar";
        case 0x0085: return L"ComboBox";
        default: return {};
        }
    }
    return to_wide(name.name);
}

std::vector<HWND> children_of(HWND parent) {
    std::vector<HWND> kids;
    for (HWND kid = GetWindow(parent, GW_CHILD); kid; kid = GetWindow(kid, GW_HWNDNEXT)) kids.push_back(kid);
    return kids;
}

bool is_push_button(HWND hwnd) {
    auto code = SendMessageW(hwnd, WM_GETDLGCODE, 0, 0);
    return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

bool tab_candidate(HWND hwnd) {
    LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    return (style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

void press_button_command(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    if (button && !IsWindowEnabled(button)) return;
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// The push button of the dialog that has the focus, or nullptr.
HWND focused_push_button(HWND dialog) {
    HWND focus = GetFocus();
    return (focus && GetParent(focus) == dialog && is_push_button(focus)) ? focus : nullptr;
}

// The id Enter presses when no push button has the focus: the dialog's
// default id, IDOK when none is set.
int default_command(HWND dialog) {
    LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
    return HIWORD(static_cast<DWORD>(def)) == DC_HASDEFID ? LOWORD(static_cast<DWORD>(def)) : IDOK;
}

// A push button with the focus is the dialog's default while it has it: it
// alone shows the default-button look. Otherwise the look is the default
// command's button's.
void update_default_look(HWND dialog) {
    if (!info_for(dialog)) return;
    HWND target = focused_push_button(dialog);
    if (!target) target = GetDlgItem(dialog, default_command(dialog));
    for (HWND kid : children_of(dialog)) {
        if (!is_push_button(kid)) continue;
        DWORD style = kid == target ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        SendMessageW(kid, BM_SETSTYLE, style, TRUE);
    }
}

}  // namespace

void register_dialog_class() {
    WindowClass cls;
    cls.name = kDialogClass;
    cls.style = CS_DBLCLKS;
    cls.proc = dialog_class_proc;
    cls.window_extra = kDialogExtra;
    wm().register_class(cls);
}

gdi::FontRequest dialog_font_request(const res::DialogTemplate& tpl, double scale) {
    // The scale of the monitor the dialog appears on sizes the dialog font,
    // and dialog units with it.
    const int dpi = scaled(96, scale);
    return gdi::FontRequest{to_wide(tpl.typeface), mul_div(tpl.point_size, dpi, 72), tpl.weight, tpl.italic != 0, "ja"};
}

// Makes the font of a template with DS_SETFONT for a scale, and the dialog
// units that come with it; the dialog keeps its earlier font if none can be had.
void set_dialog_font(DialogInfo& info, double scale) {
    const res::DialogTemplate& tpl = *info.source;
    const gdi::FontRequest request = dialog_font_request(tpl, scale);
    LOGFONTW lf{};
    lf.lfHeight = -request.em_pixels;
    lf.lfWeight = tpl.weight;
    lf.lfItalic = tpl.italic;
    lf.lfCharSet = tpl.charset;
    std::copy_n(request.face.c_str(), std::min<std::size_t>(request.face.size(), LF_FACESIZE - 1), lf.lfFaceName);
    HFONT font = CreateFontIndirectW(&lf);
    if (!font) return;
    info.font = font;
    info.own_font = true;
    if (auto face_metrics = gdi::open_font(request)) {
        info.base_x = face_metrics->dialog_base_width();
        info.base_y = face_metrics->height();
    }
}

// Where an item of the template lies in the dialog's client area, in its dialog units.
RECT item_rect(const DialogInfo& info, const res::DialogItemTemplate& item) {
    return RECT{mul_div(item.x, info.base_x, 4), mul_div(item.y, info.base_y, 8),
                mul_div(item.x + item.cx, info.base_x, 4), mul_div(item.y + item.cy, info.base_y, 8)};
}

// At another scale a dialog is laid out anew from its template: a font for
// that scale, and every control at its place in the new dialog units.
void relayout_dialog(HWND dialog, DialogInfo& info, double scale) {
    if (!info.source || !(info.source->style & DS_SETFONT)) return;
    const HFONT old_font = info.own_font ? info.font : nullptr;
    set_dialog_font(info, scale);
    if (info.font == old_font) return;
    const auto& items = info.source->items;
    for (std::size_t i = 0; i < items.size() && i < info.controls.size(); ++i) {
        const HWND control = info.controls[i];
        if (!IsWindow(control)) continue;
        const RECT r = item_rect(info, items[i]);
        SetWindowPos(control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(info.font), TRUE);
        SendMessageW(control, WM_DPICHANGED_AFTERPARENT, 0, 0);
    }
    SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(info.font), FALSE);
    // The controls hold the new font now; the old one can go.
    if (old_font) DeleteObject(old_font);
}

}  // namespace velmora::ui

using velmora::ui::dialogs;
using velmora::ui::info_for;
using velmora::ui::wm;

HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCVOID dialogTemplate, HWND parent, DLGPROC proc, LPARAM init) {
    using namespace velmora;
    auto bytes = ui::resource_block(dialogTemplate);
    if (bytes.empty()) return nullptr;
    auto tpl = res::parse_dialog_template(bytes);
    if (!tpl) return nullptr;

    ui::DialogInfo info;
    info.source = *tpl;
    // The scale of the monitor the dialog appears on (its owner's, or the
    // primary one) sizes the dialog font, dialog units with it, and the frame.
    const double scale = ui::window_scale(parent);
    const int dpi = ui::scaled(96, scale);
    if (tpl->style & DS_SETFONT) {
        ui::set_dialog_font(info, scale);
    } else {
        info.font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        LONG units = GetDialogBaseUnits();
        info.base_x = LOWORD(static_cast<DWORD>(units));
        info.base_y = HIWORD(static_cast<DWORD>(units));
    }
    auto to_px_x = [&](int v) { return ui::mul_div(v, info.base_x, 4); };
    auto to_px_y = [&](int v) { return ui::mul_div(v, info.base_y, 8); };

    DWORD style = tpl->style;
    RECT outer{0, 0, to_px_x(tpl->cx), to_px_y(tpl->cy)};
    AdjustWindowRectExForDpi(&outer, style, FALSE, tpl->ex_style, static_cast<UINT>(dpi));
    int width = outer.right - outer.left;
    int height = outer.bottom - outer.top;
    POINT origin{to_px_x(tpl->x), to_px_y(tpl->y)};
    if (parent && !(style & DS_ABSALIGN)) ClientToScreen(parent, &origin);

    std::wstring class_name = tpl->class_name.ordinal || !tpl->class_name.name.empty()
                                  ? ui::class_for(tpl->class_name)
                                  : std::wstring(ui::kDialogClass);
    std::wstring title = ui::to_wide(tpl->title);
    DWORD window_style = style & ~WS_VISIBLE;

    // The dialog's record must exist before its first message arrives.
    wm().pending_creation = [&info](HWND hwnd) { dialogs()[hwnd] = info; };
    HWND dialog = CreateWindowExW(tpl->ex_style, class_name.c_str(), title.c_str(), window_style, origin.x, origin.y,
                                  width, height, parent, nullptr, instance, nullptr);
    wm().pending_creation = nullptr;
    if (!dialog) {
        if (info.own_font) DeleteObject(info.font);
        return nullptr;
    }
    SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(info.font), FALSE);

    for (const auto& item : tpl->items) {
        std::wstring item_class = ui::class_for(item.class_name);
        std::wstring text;
        if (item.title.ordinal) {
            text.push_back(static_cast<wchar_t>(0xFFFF));
            text.push_back(static_cast<wchar_t>(*item.title.ordinal));
        } else {
            text = ui::to_wide(item.title.name);
        }
        const RECT r = ui::item_rect(info, item);
        HWND control = item_class.empty() ? nullptr
                                          : CreateWindowExW(item.ex_style | WS_EX_NOPARENTNOTIFY, item_class.c_str(),
                                                            text.c_str(), item.style | WS_CHILD, r.left, r.top,
                                                            r.right - r.left, r.bottom - r.top, dialog,
                                                            reinterpret_cast<HMENU>(static_cast<std::intptr_t>(item.id)),
                                                            instance, nullptr);
        if (!control) {
            // A control that cannot be made fails the whole dialog.
            DestroyWindow(dialog);
            return nullptr;
        }
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(info.font), FALSE);
        if (auto* di = info_for(dialog)) di->controls.push_back(control);
        if (auto* di = info_for(dialog);
            di && di->default_id == 0 && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && item_class == L"Button")
            di->default_id = static_cast<int>(item.id);
    }

    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    LRESULT focus_default = SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), init);
    if (!IsWindow(dialog)) return nullptr;
    if (focus_default) {
        first = GetNextDlgTabItem(dialog, nullptr, FALSE);
        if (first) SetFocus(first);
    }
    if (!IsWindow(dialog)) return nullptr;
    ui::update_default_look(dialog);
    // A template that asks to be visible is shown now, unless initialisation already showed it.
    if ((style & WS_VISIBLE) && !IsWindowVisible(dialog)) ShowWindow(dialog, SW_SHOWNORMAL);
    return IsWindow(dialog) ? dialog : nullptr;
}

LRESULT DefDlgProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    using namespace velmora;
    auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(hwnd, DWLP_DLGPROC));
    if (proc) {
        INT_PTR handled = proc(hwnd, message, wParam, lParam);
        if (!IsWindow(hwnd)) return handled;
        // These answer through the dialog procedure's own result; the rest through DWLP_MSGRESULT.
        bool direct_answer = message == WM_QUERYDRAGICON || is_ctl_color_message(message);
        if (message == WM_INITDIALOG || (direct_answer && handled)) return handled;
        if (handled) return GetWindowLongPtrW(hwnd, DWLP_MSGRESULT);
    }
    ui::DialogInfo* info = info_for(hwnd);
    switch (message) {
    case WM_ERASEBKGND: {
        auto dc = reinterpret_cast<HDC>(wParam);
        auto brush = reinterpret_cast<HBRUSH>(SendMessageW(hwnd, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(hwnd)));
        if (!brush || !dc) return 0;
        RECT r{};
        GetClientRect(hwnd, &r);
        FillRect(dc, &r, brush);
        return 1;
    }
    case WM_CLOSE:
        // A close request is the Cancel command, as if Esc had been pressed.
        PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDCANCEL)));
        return 0;
    case WM_SETFOCUS: {
        HWND target = info && IsWindow(info->saved_focus) && IsChild(hwnd, info->saved_focus)
                          ? info->saved_focus
                          : GetNextDlgTabItem(hwnd, nullptr, FALSE);
        if (target) SetFocus(target);
        return 0;
    }
    case WM_ACTIVATE:
        if (info && LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(hwnd, focus)) info->saved_focus = focus;
            return 0;
        }
        if (info && !IsIconic(hwnd)) {
            HWND focus = GetFocus();
            if (!focus || !IsChild(hwnd, focus)) {
                HWND target = IsWindow(info->saved_focus) && IsChild(hwnd, info->saved_focus)
                                  ? info->saved_focus
                                  : GetNextDlgTabItem(hwnd, nullptr, FALSE);
                if (target) SetFocus(target);
            }
        }
        return 0;
    case DM_GETDEFID:
        if (info && info->default_id) return MAKELONG(static_cast<WORD>(info->default_id), DC_HASDEFID);
        return 0;
    case DM_SETDEFID:
        if (info) info->default_id = static_cast<int>(wParam);
        ui::update_default_look(hwnd);
        return TRUE;
    case WM_NEXTDLGCTL: {
        HWND target = lParam ? reinterpret_cast<HWND>(wParam) : GetNextDlgTabItem(hwnd, GetFocus(), wParam != 0);
        if (target) {
            SetFocus(target);
            ui::update_default_look(hwnd);
        }
        return 0;
    }
    case WM_SETFONT:
        if (info) info->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_DPICHANGED:
        // Laid out anew at the new scale, then moved to the suggested place.
        if (info) ui::relayout_dialog(hwnd, *info, LOWORD(wParam) / 96.0);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_GETFONT: return info ? reinterpret_cast<LRESULT>(info->font) : 0;
    case WM_NCDESTROY: {
        LRESULT r = DefWindowProcW(hwnd, message, wParam, lParam);
        if (info) {
            if (info->own_font) DeleteObject(info->font);
            dialogs().erase(hwnd);
        }
        return r;
    }
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

BOOL IsDialogMessageW(HWND dialog, LPMSG msg) {
    using namespace velmora;
    if (!msg || !IsWindow(dialog)) return FALSE;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
    // Whatever moves the focus (keys, a click) moves the default-button look with it.
    struct LookFollowsFocus {
        HWND dialog;
        HWND before = GetFocus();
        ~LookFollowsFocus() {
            if (IsWindow(dialog) && GetFocus() != before) velmora::ui::update_default_look(dialog);
        }
    } look_follows_focus{dialog};
    if (msg->message == WM_KEYDOWN) {
        LRESULT code = SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
        bool all = (code & DLGC_WANTALLKEYS) != 0;
        switch (msg->wParam) {
        case VK_TAB:
            if (all || (code & DLGC_WANTTAB)) break;
            {
                bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
                HWND next = GetNextDlgTabItem(dialog, GetFocus(), back ? TRUE : FALSE);
                if (next) SetFocus(next);
            }
            return TRUE;
        case VK_RETURN:
            if (all) break;
            {
                // Enter presses the focused push button, or else the default command's.
                HWND focused = ui::focused_push_button(dialog);
                ui::press_button_command(dialog, focused ? GetDlgCtrlID(focused) : ui::default_command(dialog));
            }
            return TRUE;
        case VK_ESCAPE:
            if (all) break;
            ui::press_button_command(dialog, IDCANCEL);
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            if (all || (code & DLGC_WANTARROWS)) break;
            {
                bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
                HWND next = GetNextDlgGroupItem(dialog, GetFocus(), back ? TRUE : FALSE);
                if (next && next != GetFocus()) SetFocus(next);
            }
            return TRUE;
        default: break;
        }
    }
    if (ui::handle_access_key(dialog, *msg)) return TRUE;
    TranslateMessage(msg);
    DispatchMessageW(msg);
    return TRUE;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    // The loop that runs the dialog notices the end and destroys the window.
    auto* info = info_for(dialog);
    if (!info) return FALSE;
    info->ended = true;
    info->result = result;
    return TRUE;
}

namespace velmora::ui {
bool dialog_ended(HWND dialog, INT_PTR& result) {
    auto* info = info_for(dialog);
    if (!info) return true;
    result = info->result;
    return info->ended;
}
}  // namespace velmora::ui

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
    auto* info = info_for(dialog);
    if (!info || !rect) return FALSE;
    using velmora::ui::mul_div;
    rect->left = mul_div(rect->left, info->base_x, 4);
    rect->right = mul_div(rect->right, info->base_x, 4);
    rect->top = mul_div(rect->top, info->base_y, 8);
    rect->bottom = mul_div(rect->bottom, info->base_y, 8);
    return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> kids = velmora::ui::children_of(dialog);
    if (kids.empty()) return nullptr;
    if (previous) std::reverse(kids.begin(), kids.end());
    auto start = std::find(kids.begin(), kids.end(), control);
    std::size_t n = kids.size();
    std::size_t first = start == kids.end() ? 0 : static_cast<std::size_t>(start - kids.begin()) + 1;
    for (std::size_t i = 0; i < n; ++i) {
        HWND candidate = kids[(first + i) % n];
        if (velmora::ui::tab_candidate(candidate)) return candidate;
    }
    return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> kids = velmora::ui::children_of(dialog);
    auto it = std::find(kids.begin(), kids.end(), control);
    if (it == kids.end()) return nullptr;
    // The group runs from a control with WS_GROUP up to the next one.
    auto starts_group = [](HWND h) { return (GetWindowLongPtrW(h, GWL_STYLE) & WS_GROUP) != 0; };
    std::size_t index = static_cast<std::size_t>(it - kids.begin());
    std::size_t begin = index;
    while (begin > 0 && !starts_group(kids[begin])) --begin;
    std::size_t end = index + 1;
    while (end < kids.size() && !starts_group(kids[end])) ++end;
    std::size_t size = end - begin;
    for (std::size_t step = 1; step < size; ++step) {
        std::size_t offset = previous ? (index - begin + size - step) % size : (index - begin + step) % size;
        HWND candidate = kids[begin + offset];
        LONG_PTR style = GetWindowLongPtrW(candidate, GWL_STYLE);
        if ((style & WS_VISIBLE) && !(style & WS_DISABLED)) return candidate;
    }
    return control;
}

LONG GetDialogBaseUnits() {
    using namespace velmora;
    static LONG units = [] {
        if (auto face = gdi::open_font(gdi::FontRequest{L"sans-serif", 12, 0, false, "ja"}))
            return MAKELONG(static_cast<WORD>(face->dialog_base_width()), static_cast<WORD>(face->height()));
        return MAKELONG(6, 13);
    }();
    return units;
}
