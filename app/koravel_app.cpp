#include "koravel_app.h"

#include "koravel_dlg.h"

BEGIN_MESSAGE_MAP(CKORAVELApp, CWinApp)
    ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CKORAVELApp::CKORAVELApp() : CWinApp(nullptr) {}

CKORAVELApp::~CKORAVELApp() = default;

// The one application object.
CKORAVELApp theApp;

BOOL CKORAVELApp::InitInstance() {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);

    CWinApp::InitInstance();
    AfxEnableControlContainer();

    // Only names where profile values would be kept; the program keeps none.
    SetRegistryKey(L"アプリケーション ウィザードで生成されたローカル アプリケーション");

    CKORAVELDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();

    // The dialog has closed: returning FALSE ends the program without a message loop.
    return FALSE;
}
