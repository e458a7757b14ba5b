// CWnd: the window wrapper, its message dispatch and default handlers.
#include <afxwin.h>

#include <exception>
#include <new>
#include <string>

#include "afx_state.h"
#include "ui/ui.h"

namespace velmora::framework {

// One instance for the whole process, built on first use, so an application object that registers
// itself here from its constructor finds it ready whatever the order of static initialisation.
ThreadState& state() {
    static ThreadState s;
    return s;
}

// Ties a wrapper to a window while that window is being created. The hook captures nothing, so the
// waiting wrapper travels through the shared state.
void hook_window_create(CWnd* wnd) {
    state().window_being_created = wnd;
    ui::set_creation_hook([](HWND hwnd) {
        CWnd* pending = state().window_being_created;
        // The hook stays installed after use; with no wrapper waiting, the new window is left as
        // it is.
        if (!pending) return;
        // Cleared before anything else, so that one call to this function binds one window and a
        // window created later does not take the same wrapper.
        state().window_being_created = nullptr;
        pending->Attach(hwnd);
        // The procedure that was there before is kept, because CWnd::DefWindowProc hands unhandled
        // messages on to it.
        pending->m_pfnSuper = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    });
}

// Wrappers and menus made by FromHandle end here, so a pointer obtained from it must not be kept
// beyond this call.
void delete_temporary_windows() {
    auto& s = state();
    for (auto& [hwnd, wnd] : s.temporary) {
        // A temporary wrapper does not own its window. With the handle still set, the destructor
        // would destroy the real window.
        wnd->m_hWnd = nullptr;
        delete wnd;
    }
    s.temporary.clear();
    for (auto& [hmenu, menu] : s.temporary_menus) delete menu;
    s.temporary_menus.clear();
}

namespace {

// Runs one message through a wrapper. An exception that leaves a handler
// ends there: a failed paint validates the window silently so that it does
// not repeat; anything else is reported in the framework's error box.
// A modal dialog that initialisation left hidden, unmoved and without
// positioning styles, owned by a disabled window (or by none), is centred
// before it is first shown.
void centre_after_init_dialog(CWnd* wnd, HWND hwnd, const RECT& before, DWORD style_before) {
    // The handler may have closed the dialog or deleted its wrapper. This check compares the
    // pointer without following it, so it has to come before the first use of wnd.
    if (!IsWindow(hwnd) || CWnd::FromHandlePermanent(hwnd) != wnd) return;
    if (style_before & WS_VISIBLE) return;
    if (wnd->GetStyle() & (WS_VISIBLE | WS_CHILD)) return;
    RECT after{};
    GetWindowRect(hwnd, &after);
    // Only the top left corner counts: a dialog that resized itself in place is still centred.
    if (after.left != before.left || after.top != before.top) return;
    HWND owner = GetWindow(hwnd, GW_OWNER);
    if (owner && IsWindowEnabled(owner)) return;
    if (!wnd->CheckAutoCenter()) return;
    wnd->CenterWindow();
}

// Any other exception from a handler (memory that ran out, a fault of the
// standard library) cannot be shown in a box that itself needs memory. A
// failed paint is contained as above; anything else ends the program, which
// then says why in one line.
LRESULT contain_failure(HWND hwnd, UINT message, const std::string& why) {
    if (message == WM_PAINT) {
        ValidateRect(hwnd, nullptr);
        return 0;
    }
    auto& s = state();
    // The first failure is the one kept. Later ones, raised while the program winds down, neither
    // replace its text nor post another quit.
    if (s.failure.empty()) {
        s.failure = why;
        PostQuitMessage(1);
    }
    return 0;
}

// Every message to a wrapped window that arrives through AfxWndProc passes here. It is pushed on a
// stack so that CWnd::Default can find it again; a handler that sends another message nests a
// second entry above its own.
LRESULT call_window_proc(CWnd* wnd, HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
    auto& s = state();
    s.messages.push_back({hwnd, message, wp, lp});
    // The message stops being the current one however its handler ends.
    struct PopMessage {
        ThreadState& s;
        ~PopMessage() { s.messages.pop_back(); }
    };
    // Taken before the handler runs, so that centre_after_init_dialog can tell whether the handler
    // moved the dialog.
    RECT rect_before{};
    DWORD style_before = 0;
    if (message == WM_INITDIALOG) {
        GetWindowRect(hwnd, &rect_before);
        style_before = wnd->GetStyle();
    }
    LRESULT result = 0;
    {
        // Declared outside the try, so the message is still on the stack while a catch block
        // reports, and is removed even if reporting throws.
        PopMessage pop{s};
        try {
            result = wnd->WindowProc(message, wp, lp);
        } catch (CException* e) {
            if (message == WM_PAINT) ValidateRect(hwnd, nullptr);
            else e->ReportError(MB_ICONEXCLAMATION);
            // Framework exceptions are thrown as pointers, so whoever catches one has to release
            // it.
            e->Delete();
            result = 0;
        } catch (const std::bad_alloc&) {
            // std::bad_alloc derives from std::exception, so it has to be caught first to get its
            // own text.
            result = contain_failure(hwnd, message, "out of memory");
        } catch (const std::exception& e) {
            result = contain_failure(hwnd, message, std::string("internal error: ") + e.what());
        } catch (...) {
            result = contain_failure(hwnd, message, "internal error");
        }
    }
    if (message == WM_INITDIALOG) centre_after_init_dialog(wnd, hwnd, rect_before, style_before);
    return result;
}

// Searches the class's own table, then those of its bases, and returns the first match; a derived
// entry therefore hides a base one. Each table ends with an entry whose pfn is null.
const AFX_MSGMAP_ENTRY* find_entry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id) {
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            if (e->nMessage != message) continue;
            // Code and id matter for commands alone. An entry with nID 100 and nLastID 105 takes
            // id 103 but not 106, and only with the same notification code.
            if (message == WM_COMMAND && (e->nCode != code || id < e->nID || id > e->nLastID)) continue;
            return e;
        }
        if (map->pfnGetBaseMap == nullptr) break;
    }
    return nullptr;
}

}  // namespace
}  // namespace velmora::framework

using velmora::framework::state;

// The procedure installed on wrapped windows. Once the wrapper is detached, messages that still
// arrive get default processing.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    if (!wnd) return DefWindowProcW(hWnd, message, wParam, lParam);
    return velmora::framework::call_window_proc(wnd, hWnd, message, wParam, lParam);
}

// ---------------------------------------------------------------- CCmdTarget
const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }
// The root of the chain: a table holding just its end marker and no base, which is where
// find_entry stops.
const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

// Returns TRUE once an entry is found, whatever the handler does. The handler gets 0 as lParam, so
// it cannot learn the control's handle from it.
BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode) {
    const auto* entry = velmora::framework::find_entry(GetMessageMap(), WM_COMMAND, static_cast<UINT>(nCode), nID);
    if (!entry) return FALSE;
    entry->pfn(this, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(nID), static_cast<WORD>(nCode)), 0);
    return TRUE;
}

// ---------------------------------------------------------------- CMenu
CMenu* PASCAL CMenu::FromHandle(HMENU hMenu) {
    // The same handle yields the same object until the temporary ones are deleted.
    if (!hMenu) return nullptr;
    auto& temps = state().temporary_menus;
    auto it = temps.find(hMenu);
    if (it != temps.end()) return it->second;
    auto* menu = new CMenu;
    menu->m_hMenu = hMenu;
    temps[hMenu] = menu;
    return menu;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCWSTR lpszNewItem) {
    return AppendMenuW(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

// ---------------------------------------------------------------- CWnd
const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

// The one message the base class handles itself, because a wrapper has to let go of its window at
// the end. A derived class that handles it must call the base handler too.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

CWnd::~CWnd() {
    // The special insert-after markers are not windows.
    if (this == &wndTop || this == &wndBottom || this == &wndTopMost || this == &wndNoTopMost) return;
    // Done before the window is destroyed, so OnNcDestroy no longer sees the main window and posts
    // no quit message when a wrapper is deleted.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
    // The derived parts are already gone here, so messages sent during destruction reach CWnd's
    // own handlers, not those of the derived class.
    if (m_hWnd && velmora::ui::running() && IsWindow(m_hWnd)) DestroyWindow();
    if (m_hWnd) Detach();
}

// Finds only attached wrappers and creates none; null means that the window has no lasting
// wrapper.
CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd) {
    auto& map = state().permanent;
    auto it = map.find(hWnd);
    return it == map.end() ? nullptr : it->second;
}

CWnd* PASCAL CWnd::FromHandle(HWND hWnd) {
    if (!hWnd) return nullptr;
    // Looked up first, so a window attached after a temporary wrapper was made for it yields its
    // real one.
    if (CWnd* permanent = FromHandlePermanent(hWnd)) return permanent;
    auto& temps = state().temporary;
    if (auto it = temps.find(hWnd); it != temps.end()) return it->second;
    auto* wnd = new CWnd;
    wnd->m_hWnd = hWnd;
    temps[hWnd] = wnd;
    return wnd;
}

// Refuses a null handle and a wrapper that already has a window. It leaves the window procedure
// alone; SubclassWindow and the creation hook replace that.
BOOL CWnd::Attach(HWND hWnd) {
    if (!hWnd || m_hWnd) return FALSE;
    m_hWnd = hWnd;
    state().permanent[hWnd] = this;
    return TRUE;
}

// The window itself lives on and keeps its procedure; the caller gets the handle back, or null if
// there was none.
HWND CWnd::Detach() {
    HWND hwnd = m_hWnd;
    if (hwnd) state().permanent.erase(hwnd);
    m_hWnd = nullptr;
    return hwnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    // Attached before the procedure is replaced, because AfxWndProc looks the wrapper up and would
    // otherwise bypass its handlers.
    if (!Attach(hWnd)) return FALSE;
    m_pfnSuper = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    return TRUE;
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    // Kept in a local, since OnNcDestroy clears m_hWnd during the call below.
    HWND hwnd = m_hWnd;
    BOOL result = ::DestroyWindow(hwnd);
    // A window destroyed without its last message reaching us is let go here.
    if (m_hWnd == hwnd && !IsWindow(hwnd)) Detach();
    return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

// Continues with the procedure that was replaced, so a subclassed control keeps its built-in
// behaviour; without one, the system default applies.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper) return CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return DefWindowProcW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_COMMAND) {
        // A command that no entry takes is reported as unhandled, so WindowProc passes it to
        // default processing.
        if (!OnCommand(wParam, lParam)) return FALSE;
        *pResult = 1;
        return TRUE;
    }
    // The colour queries share one table entry under WM_CTLCOLOR, while the handler still receives
    // the original message and can tell them apart.
    UINT key = is_ctl_color_message(message) ? WM_CTLCOLOR : message;
    const auto* entry = velmora::framework::find_entry(GetMessageMap(), key, 0, 0);
    if (!entry) return FALSE;
    *pResult = entry->pfn(this, message, wParam, lParam);
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
    // The low word is the id and the high word the notification code: a wParam of 0x00010065 gives
    // id 101 and code 1.
    UINT id = LOWORD(wParam);
    int code = HIWORD(wParam);
    return OnCmdMsg(id, code);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

void CWnd::DoDataExchange(CDataExchange*) {}

// The direction is carried by the CDataExchange, so one DoDataExchange override serves both ways.
// An exception thrown there is not caught here.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

// Replays the innermost message with its original parameters; changes a handler made to its own
// arguments have no effect. Call it from a handler of this same window, because the message goes
// to this wrapper's window whichever window it was sent to.
LRESULT CWnd::Default() {
    const auto& messages = state().messages;
    if (messages.empty()) return 0;
    // Copied, because default processing may send further messages that push onto the same stack.
    auto current = messages.back();
    return DefWindowProc(current.message, current.wParam, current.lParam);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return SendMessageW(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return PostMessageW(m_hWnd, message, wParam, lParam);
}
// A child without a lasting wrapper yields a temporary one, and a missing child yields null.
CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(GetWindowLongPtrW(m_hWnd, GWL_STYLE)); }
void CWnd::SetWindowText(LPCWSTR lpszString) { SetWindowTextW(m_hWnd, lpszString); }
void CWnd::GetWindowText(CString& rString) const {
    int length = GetWindowTextLengthW(m_hWnd);
    // One more than the length, for the terminator: a text of 5 characters needs 6. Assigning from
    // c_str() stops at the first null, so a text that comes back shorter is still right.
    std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(m_hWnd, buffer.data(), length + 1);
    rString = buffer.c_str();
}
void CWnd::SetDlgItemText(int nID, LPCWSTR lpszString) { SetDlgItemTextW(m_hWnd, nID, lpszString); }
void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
void CWnd::GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    // A null pointer gives a null handle, which equals HWND_TOP, so the window is raised unless
    // nFlags holds SWP_NOZORDER.
    return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
}
BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const { return ::GetWindowPlacement(m_hWnd, lpwndpl); }
BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
void CWnd::ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}
BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }
CMenu* CWnd::GetSystemMenu(BOOL bRevert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert)); }
HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
    // The answer to WM_SETICON is the icon that was set before, which becomes the return value.
    return reinterpret_cast<HICON>(SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}
// Each successful call must be matched by ReleaseDC on the same window.
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* pDC) { return pDC ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0; }

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
    const DWORD style = GetStyle();
    HWND centre = pAlternateOwner ? pAlternateOwner->m_hWnd
                                  : ((style & WS_CHILD) ? ::GetParent(m_hWnd) : GetWindow(m_hWnd, GW_OWNER));
    if (style & WS_CHILD) {
        // A child is centred in its parent's client area.
        RECT mine{};
        RECT area{};
        ::GetWindowRect(m_hWnd, &mine);
        ::GetClientRect(centre, &area);
        // The screen rectangle serves for its size alone. In a client area 400 wide, a child 100
        // wide gets x = 150; one wider than the area gets a negative x and overhangs evenly on
        // both sides.
        const int x = (area.right - (mine.right - mine.left)) / 2;
        const int y = (area.bottom - (mine.bottom - mine.top)) / 2;
        ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    // Over the owner while it shows; otherwise on the work area of the main
    // window's monitor. The platform's helper does both, for every modal dialog.
    CWnd* main = AfxGetMainWnd();
    const HWND monitor_of = main && main->m_hWnd ? main->m_hWnd : centre;
    const POINT at = velmora::ui::centred_position(m_hWnd, centre, monitor_of);
    ::SetWindowPos(m_hWnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A derived dialog returns FALSE here to stop the automatic centring after WM_INITDIALOG.
BOOL CWnd::CheckAutoCenter() { return TRUE; }

// These base handlers ignore their unpacked parameters, because Default takes the raw message from
// the stack.
void CWnd::OnPaint() { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }

HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) {
    // The control would be asked first to answer its own colours; ours never
    // do, so the query goes to default processing.
    return reinterpret_cast<HBRUSH>(Default());
}

BOOL CWnd::OnHelpInfo(HELPINFO*) {
    // F1 without Shift, Ctrl or Alt becomes the help command of the main window.
    if ((GetKeyState(VK_SHIFT) | GetKeyState(VK_CONTROL) | GetKeyState(VK_MENU)) & 0x8000) return static_cast<BOOL>(Default());
    CWnd* main = AfxGetMainWnd();
    // Sent, not posted, so the help command has been handled before this returns. Without a main
    // window the key is still taken.
    if (main && main->m_hWnd) main->SendMessage(WM_COMMAND, ID_HELP, 0);
    return TRUE;
}

void CWnd::OnNcDestroy() {
    // Losing the main window ends the message loop with exit code 0.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) {
        AfxPostQuitMessage(0);
        app->m_pMainWnd = nullptr;
    }
    // Runs while m_hWnd and m_pfnSuper are still set, since default processing needs both.
    Default();
    HWND hwnd = m_hWnd;
    // The old procedure goes back only if ours is still the installed one; code that subclassed
    // the window later keeps its place.
    if (m_pfnSuper && GetWindowLongPtrW(hwnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&AfxWndProc))
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    Detach();
    // Has to stay last: an override may delete the wrapper, so no member can be used after it.
    PostNcDestroy();
}

// ---------------------------------------------------------------- data exchange
void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    // Data exchange can run many times; a control that is already attached must not be subclassed
    // again.
    if (rControl.m_hWnd) return;
    HWND control = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, nIDC);
    if (control) rControl.SubclassWindow(control);
}

// ---------------------------------------------------------------- device contexts of windows
CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd) {
    // If this throws, the destructor does not run, so EndPaint is not called for a paint that
    // never began.
    if (!Attach(BeginPaint(m_hWnd, &m_ps))) AfxThrowResourceException();
}

CPaintDC::~CPaintDC() {
    // EndPaint gives the context back; Detach then keeps the base class from holding a handle that
    // is no longer ours.
    EndPaint(m_hWnd, &m_ps);
    Detach();
}

// Without a window the handle is null, and GetDC then returns the context of the whole screen.
CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
    if (!Attach(::GetDC(m_hWnd))) AfxThrowResourceException();
}

// Detach both supplies the handle to release and removes it from the base class.
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }
