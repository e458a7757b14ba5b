// CDialog: dialogs built from templates and run modally.
#include <afxwin.h>

#include "afx_state.h"

namespace {
// RunModalLoop's flag: show the dialog at the first idle moment if it is hidden.
constexpr DWORD kShowOnIdle = 0x0001;
}  // namespace

INT_PTR AfxDlgProcImpl(HWND hWnd, UINT message, WPARAM, LPARAM) {
    // Initialisation reaches the dialog's virtual OnInitDialog through the
    // default dialog procedure; everything else goes through message maps.
    if (message != WM_INITDIALOG) return FALSE;
    auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hWnd));
    return dialog ? dialog->OnInitDialog() : TRUE;
}

static INT_PTR AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return AfxDlgProcImpl(hWnd, message, wParam, lParam);
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
    ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
    ON_WM_PAINT()
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() {
    if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow();
}

INT_PTR CDialog::DoModal() {
    m_nModalResult = -1;
    HINSTANCE instance = AfxGetResourceHandle();
    HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(m_nIDTemplate), RT_DIALOG);
    HGLOBAL loaded = resource ? LoadResource(instance, resource) : nullptr;
    LPCVOID dialog_template = loaded ? LockResource(loaded) : nullptr;
    if (!dialog_template) return -1;

    // The owner: the given parent, else the main window if it has a window yet.
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    HWND owner = parent ? parent->m_hWnd : nullptr;
    while (owner && (GetWindowLongPtrW(owner, GWL_STYLE) & WS_CHILD)) owner = ::GetParent(owner);
    bool enable_owner = false;
    if (owner && IsWindowEnabled(owner)) {
        ::EnableWindow(owner, FALSE);
        enable_owner = true;
    }

    m_bContinueModal = true;
    m_lpDialogTemplate = dialog_template;
    velmora::framework::hook_window_create(this);
    HWND created = CreateDialogIndirectParamW(instance, dialog_template, owner, &AfxDlgProc, 0);
    velmora::framework::state().window_being_created = nullptr;
    m_lpDialogTemplate = nullptr;
    if (created && m_hWnd) {
        if (m_bContinueModal) RunModalLoop(kShowOnIdle);
        if (m_hWnd)
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    } else {
        m_nModalResult = -1;
    }
    if (enable_owner) ::EnableWindow(owner, TRUE);
    if (owner && GetActiveWindow() == m_hWnd) SetActiveWindow(owner);
    DestroyWindow();
    return m_nModalResult;
}

int CDialog::RunModalLoop(DWORD dwFlags) {
    bool idle = true;
    bool show_on_idle = (dwFlags & kShowOnIdle) != 0 && !(GetStyle() & WS_VISIBLE);
    CWinApp* app = AfxGetApp();
    // Messages are pumped through the application object; without one there
    // is no modal run to be had.
    if (!app) {
        m_nModalResult = -1;
        return -1;
    }
    MSG peek{};
    for (;;) {
        // Idle: the first idle moment shows a dialog that is not yet visible.
        while (idle && !PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
            if (show_on_idle) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                show_on_idle = false;
            }
            AfxDeleteTempObjects();
            idle = false;
        }
        do {
            if (!app->PumpMessage()) {
                AfxPostQuitMessage(0);
                return -1;
            }
            if (!ContinueModal()) return m_nModalResult;
            UINT m = app->m_msgCur.message;
            if (m != WM_PAINT && m != WM_TIMER && m != WM_MOUSEMOVE && m != WM_NCMOUSEMOVE) idle = true;
        } while (PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CDialog::CheckAutoCenter() {
    // The template's own positioning styles win. An extended template (its
    // second word 0xFFFF) keeps the style at byte 12, a plain one at byte 0.
    if (!m_lpDialogTemplate) return TRUE;
    const auto* bytes = static_cast<const BYTE*>(m_lpDialogTemplate);
    const bool extended = bytes[2] == 0xFF && bytes[3] == 0xFF;
    const BYTE* at = bytes + (extended ? 12 : 0);
    const DWORD style = static_cast<DWORD>(at[0]) | (static_cast<DWORD>(at[1]) << 8) |
                        (static_cast<DWORD>(at[2]) << 16) | (static_cast<DWORD>(at[3]) << 24);
    return (style & (DS_CENTER | DS_CENTERMOUSE | DS_ABSALIGN)) ? FALSE : TRUE;
}

BOOL CDialog::ContinueModal() const { return m_bContinueModal ? TRUE : FALSE; }

void CDialog::EndModalLoop(int nResult) {
    m_nModalResult = nResult;
    m_bContinueModal = false;
}

void CDialog::EndDialog(int nResult) {
    if (m_bContinueModal) EndModalLoop(nResult);
    ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    // Keyboard and mouse input for the dialog goes through the dialog manager.
    bool input = (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) ||
                 (pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST);
    if (!input || !m_hWnd) return FALSE;
    return IsDialogMessageW(m_hWnd, pMsg);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return Default(); }

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::OnPaint() {
    // The dialog holds no windowless controls: the paint cycle validates and
    // erases, and default processing has nothing left to draw.
    CPaintDC dc(this);
    Default();
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode) {
    if (CWnd::OnCmdMsg(nID, nCode)) return TRUE;
    // Commands that no window handles go on to the application.
    if (nCode == 0)
        if (CWinApp* app = AfxGetApp()) return app->OnCmdMsg(nID, nCode);
    return FALSE;
}
