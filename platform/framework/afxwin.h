// The application framework: the application object, windows and dialogs,
// controls, data exchange and message maps, over velmora's platform.
#pragma once

#include <windows.h>

#include "afx_exception.h"
#include "afx_gdi.h"
#include "afx_msgmap.h"
#include "afx_string.h"
#include "afx_types.h"

class CObject {
public:
    // The virtual destructor makes the hierarchy polymorphic, which the dialog procedure's
    // dynamic_cast from CWnd to CDialog needs.
    virtual ~CObject() = default;

protected:
    CObject() = default;
};

// Windows and the application object share this base, so CDialog::OnCmdMsg can hand a command that
// no window map handles to the application. It does so only for notification code 0.
class CCmdTarget : public CObject {
public:
    // Routes a command (WM_COMMAND id and notification code) through the message map.
    virtual BOOL OnCmdMsg(UINT nID, int nCode);

    DECLARE_MESSAGE_MAP()
    friend class CWnd;
};

class CMenu {
public:
    HMENU m_hMenu = nullptr;
    static CMenu* PASCAL FromHandle(HMENU hMenu);
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCWSTR lpszNewItem = nullptr);
};

class CDataExchange;

class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    ~CWnd() override;
    // The thread state maps handles to wrapper addresses, so a copy would hold a handle that the
    // maps give to another object.
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    WNDPROC m_pfnSuper = nullptr;

    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

    // The wrapper that owns hWnd, or a temporary one freed when the program is idle.
    static CWnd* PASCAL FromHandle(HWND hWnd);
    // The dialog procedure gets from a handle to its CDialog this way; if none is found, it
    // answers WM_INITDIALOG with TRUE.
    static CWnd* PASCAL FromHandlePermanent(HWND hWnd);
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    BOOL Attach(HWND hWnd);
    HWND Detach();
    // Attaches to an existing window and routes its messages through this wrapper.
    BOOL SubclassWindow(HWND hWnd);

    // DoModal calls this even after creation has failed, so an override must cope with a null
    // m_hWnd. A call from ~CDialog does not reach overrides in derived classes.
    virtual BOOL DestroyWindow();
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void PostNcDestroy() {}
    // FALSE fills the controls, as CDialog::OnInitDialog does. TRUE reads them back, and a FALSE
    // result then makes CDialog::OnOK leave the dialog open.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    // Hands the message being handled to default processing.
    LRESULT Default();

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    CWnd* GetDlgItem(int nID) const;
    int GetDlgCtrlID() const;
    CWnd* GetParent() const;
    DWORD GetStyle() const;
    void SetWindowText(LPCWSTR lpszString);
    void GetWindowText(CString& rString) const;
    void SetDlgItemText(int nID, LPCWSTR lpszString);
    void GetClientRect(LPRECT lpRect) const;
    void GetWindowRect(LPRECT lpRect) const;
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    BOOL GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const;
    BOOL ShowWindow(int nCmdShow);
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT lpRect);
    void UpdateWindow();
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer);
    BOOL KillTimer(UINT_PTR nIDEvent);
    CMenu* GetSystemMenu(BOOL bRevert) const;
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    CDC* GetDC();
    int ReleaseDC(CDC* pDC);
    void CenterWindow(CWnd* pAlternateOwner = nullptr);
    // Whether a dialog that initialisation left alone is centred before it shows.
    virtual BOOL CheckAutoCenter();

protected:
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg void OnNcDestroy();
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);

    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

    DECLARE_MESSAGE_MAP()

private:
    // Stores a handle value and does nothing else. Being private and explicit, it keeps a plain
    // HWND from turning into a CWnd unnoticed.
    explicit CWnd(HWND special) : m_hWnd(special) {}
};

class CButton : public CWnd {};
class CStatic : public CWnd {};

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
};

// Binds a member wrapper to the dialog's control, once.
void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

// A modal run disables the owner, creates the window and pumps messages until m_bContinueModal is
// cleared. The owner is enabled again before the dialog is destroyed, so that activation can
// return to it.
class CDialog : public CWnd {
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Returns -1 when the template or the window cannot be had, or when there is no application
    // object to pump messages. A child window given as parent is replaced by its nearest ancestor
    // that is not a child, and the owner is enabled afterwards only if this call disabled it.
    virtual INT_PTR DoModal();
    virtual BOOL OnInitDialog();
    // The first result counts: EndDialog(1) clears m_bContinueModal, so a following EndDialog(2)
    // leaves m_nModalResult at 1.
    void EndDialog(int nResult);
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Tests ContinueModal after each pumped message. Paint, timer and mouse-move messages do not
    // bring on another idle pass, so a steady stream of them does not repeat the idle work. When
    // PumpMessage reports the end, the quit message is posted again for the outer loop and -1 is
    // returned.
    int RunModalLoop(DWORD dwFlags = 0);
    BOOL ContinueModal() const;
    void EndModalLoop(int nResult);
    // Gives a useful answer only during creation, while m_lpDialogTemplate is set; otherwise it is
    // TRUE. The style is read low byte first: DS_CENTER (0x0800) in an extended template is 0x08
    // at byte 13 and gives FALSE.
    BOOL CheckAutoCenter() override;

    UINT m_nIDHelp;

protected:
    // The message map points at this virtual method, so a derived override runs without a map
    // entry of its own.
    virtual void OnOK();
    // Ends the dialog without UpdateData, so edits in the controls are not read back.
    virtual void OnCancel();
    afx_msg void OnPaint();
    // Must not call OnInitDialog itself: Default leads to the dialog procedure, which does, and a
    // second call would initialise twice.
    afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    BOOL OnCmdMsg(UINT nID, int nCode) override;

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    LPCVOID m_lpDialogTemplate = nullptr;  // the template while the dialog is being made
    int m_nModalResult = -1;
    // Set before the window is created, so that EndDialog called from OnInitDialog clears it and
    // DoModal skips the loop.
    bool m_bContinueModal = false;

    DECLARE_MESSAGE_MAP()
    friend INT_PTR AfxDlgProcImpl(HWND, UINT, WPARAM, LPARAM);
};

class CPaintDC : public CDC {
public:
    // Opens the paint cycle; throws CResourceException when it cannot be had.
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps{};

protected:
    HWND m_hWnd;
};

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

protected:
    HWND m_hWnd;
};

class CWinThread : public CCmdTarget {
public:
    CWnd* m_pMainWnd = nullptr;
    // RunModalLoop reads this after PumpMessage to decide whether the message just handled calls
    // for another idle pass.
    MSG m_msgCur{};

    virtual BOOL InitInstance() { return TRUE; }
    virtual int Run();
    virtual int ExitInstance();
    virtual BOOL PumpMessage();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL OnIdle(LONG lCount);
};

class CWinApp : public CWinThread {
public:
    explicit CWinApp(LPCWSTR lpszAppName = nullptr);
    ~CWinApp() override;

    LPCWSTR m_pszAppName = nullptr;
    LPCWSTR m_pszRegistryKey = nullptr;
    LPCWSTR m_pszProfileName = nullptr;
    LPCWSTR m_pszHelpFilePath = nullptr;
    LPCWSTR m_pszExeName = nullptr;
    HINSTANCE m_hInstance = nullptr;
    LPWSTR m_lpCmdLine = nullptr;  // the arguments after the program's name

    virtual BOOL InitApplication();
    BOOL InitInstance() override;
    int ExitInstance() override;
    void SetRegistryKey(LPCWSTR lpszRegistryKey);

    // The framework's help command. The platform has no help system, so it
    // does nothing.
    afx_msg void OnHelp();

    DECLARE_MESSAGE_MAP()

private:
    CString m_strAppName;
    CString m_strRegistryKey;
    CString m_strHelpFilePath;
    CString m_strExeName;
    friend int AFXAPI AfxWinMain();
};

// Can be null, and CDialog tests for that before it pumps messages or forwards commands.
CWinApp* AFXAPI AfxGetApp();
CWnd* AFXAPI AfxGetMainWnd();
HINSTANCE AFXAPI AfxGetResourceHandle();
HINSTANCE AFXAPI AfxGetInstanceHandle();
void AFXAPI AfxEnableControlContainer();
void AFXAPI AfxPostQuitMessage(int nExitCode);
int AFXAPI AfxMessageBox(LPCWSTR lpszText, UINT nType = MB_OK);
// The framework's entry point: runs the application object on the running platform.
int AFXAPI AfxWinMain();
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
