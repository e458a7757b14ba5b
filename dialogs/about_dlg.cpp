// The about box adds nothing to CDialog: its initialisation, OK and Cancel
// are the framework's own.
#include "about_dlg.h"

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX, nullptr) {}
