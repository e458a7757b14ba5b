// The application class: starts the main dialog and ends with it.
#pragma once

#include <afxwin.h>

class CKORAVELApp : public CWinApp {
public:
    CKORAVELApp();
    ~CKORAVELApp() override;

protected:
    DECLARE_MESSAGE_MAP()

public:
    BOOL InitInstance() override;
};

extern CKORAVELApp theApp;
