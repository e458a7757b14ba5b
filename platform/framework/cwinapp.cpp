// CWinApp and CWinThread: the application object, its message pump and the
// framework's entry point.
#include <afxwin.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "afx_state.h"
#include "gdi/text_encoding.h"

using velmora::framework::state;

namespace {

std::filesystem::path executable_path() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path("velmora") : path;
}

CString to_cstring(const std::string& utf8) { return CString(velmora::gdi::wide_from_utf8(utf8).c_str()); }

}  // namespace

// ---------------------------------------------------------------- CWinThread
int CWinThread::Run() {
    while (PumpMessage()) {
    }
    return ExitInstance();
}

int CWinThread::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

BOOL CWinThread::PumpMessage() {
    if (!GetMessageW(&m_msgCur, nullptr, 0, 0)) return FALSE;
    if (!PreTranslateMessage(&m_msgCur)) {
        TranslateMessage(&m_msgCur);
        DispatchMessageW(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
    // Offered to each wrapped window from the target up to its top-level window.
    for (HWND hwnd = pMsg->hwnd; hwnd; hwnd = (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : nullptr) {
        if (CWnd* wnd = CWnd::FromHandlePermanent(hwnd); wnd && wnd->PreTranslateMessage(pMsg)) return TRUE;
    }
    return FALSE;
}

BOOL CWinThread::OnIdle(LONG) {
    AfxDeleteTempObjects();
    return FALSE;
}

// ---------------------------------------------------------------- CWinApp
BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCWSTR lpszAppName) {
    if (lpszAppName) {
        m_strAppName = lpszAppName;
        m_pszAppName = m_strAppName;
    }
    state().app = this;
}

CWinApp::~CWinApp() {
    if (state().app == this) state().app = nullptr;
}

BOOL CWinApp::InitApplication() { return TRUE; }
BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() {
    // The standard profile settings are the recent-file list and the preview
    // page count; without either there is nothing to save.
    return CWinThread::ExitInstance();
}

void CWinApp::SetRegistryKey(LPCWSTR lpszRegistryKey) {
    // Only names where profile values would go; nothing is read or written.
    m_strRegistryKey = lpszRegistryKey ? lpszRegistryKey : L"";
    m_pszRegistryKey = m_strRegistryKey;
    m_pszProfileName = m_pszAppName;
}

// The platform has no help system and no help file accompanies the program:
// the help command is taken and does nothing.
void CWinApp::OnHelp() {}

CWinApp* AFXAPI AfxGetApp() { return state().app; }
CWnd* AFXAPI AfxGetMainWnd() { return state().app ? state().app->m_pMainWnd : nullptr; }
HINSTANCE AFXAPI AfxGetResourceHandle() { return GetModuleHandleW(nullptr); }
HINSTANCE AFXAPI AfxGetInstanceHandle() { return GetModuleHandleW(nullptr); }
void AFXAPI AfxEnableControlContainer() {}
void AFXAPI AfxPostQuitMessage(int nExitCode) { PostQuitMessage(nExitCode); }

int AFXAPI AfxMessageBox(LPCWSTR lpszText, UINT nType) {
    CWinApp* app = AfxGetApp();
    CWnd* main = AfxGetMainWnd();
    // Owned by the main window, or else by whatever window is active.
    HWND owner = (main && main->m_hWnd) ? main->m_hWnd : GetActiveWindow();
    return MessageBoxW(owner, lpszText, (app && app->m_pszAppName) ? app->m_pszAppName : L"", nType);
}

int AFXAPI AfxWinMain() {
    CWinApp* app = AfxGetApp();
    if (!app) return -1;
    app->m_hInstance = GetModuleHandleW(nullptr);
    app->m_pMainWnd = nullptr;
    app->m_msgCur = MSG{};
    app->m_lpCmdLine = state().command_line.data();
    // The application name defaults to the executable's name without its extension.
    auto exe = executable_path();
    if (!app->m_pszAppName) {
        app->m_strAppName = to_cstring(exe.stem().string());
        app->m_pszAppName = app->m_strAppName;
    }
    app->m_strExeName = to_cstring(exe.stem().string());
    app->m_pszExeName = app->m_strExeName;
    auto help = exe;
    help.replace_extension(".HLP");
    app->m_strHelpFilePath = to_cstring(help.string());
    app->m_pszHelpFilePath = app->m_strHelpFilePath;

    int code = -1;
    if (app->InitApplication()) {
        if (!app->InitInstance()) {
            if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd) app->m_pMainWnd->DestroyWindow();
            // Ended through its main dialog, the program exits with 0 however the
            // dialog was closed, not with whatever the last input message carried.
            app->m_msgCur = MSG{};
            code = app->ExitInstance();
        } else {
            code = app->Run();
        }
    }
    AfxDeleteTempObjects();
    return code;
}
