// The about box: the application icon, a name-and-version line and a legal
// notice, run modally from the main dialog's system menu.
#pragma once

#include <afxwin.h>

#include "resource.h"

class CAboutDlg : public CDialog {
public:
    // Template IDD_ABOUTBOX and no parent: the framework makes the main window its owner.
    CAboutDlg();
};
