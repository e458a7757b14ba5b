// The main dialog's life: construction, data exchange, initialisation (with
// the about entry of the system menu), the system commands that open the
// about box, the periodic refresh of the controls and the end of the window.
#include "koravel_dlg.h"

#include "about_dlg.h"

BEGIN_MESSAGE_MAP(CKORAVELDlg, CDialog)
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_WM_SIZE()
    ON_WM_WINDOWPOSCHANGED()
    ON_BN_CLICKED(IDC_MAXIMIZE, &CKORAVELDlg::OnBnClickedMaximize)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOVE()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_WM_CTLCOLOR()
    ON_BN_CLICKED(IDC_BORDER_COLOR, &CKORAVELDlg::OnBnClickedBorderColor)
END_MESSAGE_MAP()

CKORAVELDlg::CKORAVELDlg() : CDialog(IDD_KORAVEL_DIALOG, nullptr) {
    m_hIcon = LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME));
}

CKORAVELDlg::~CKORAVELDlg() = default;

void CKORAVELDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MAXIMIZE, m_btnMaximize);
    DDX_Control(pDX, IDC_SIZE_TEXT, m_stcSize);
    DDX_Control(pDX, IDC_INFO_TEXT, m_stcInfo);
    DDX_Control(pDX, IDOK, m_btnExit);
    DDX_Control(pDX, IDC_PANEL_ICON, m_stcIcon);
    DDX_Control(pDX, IDC_PANEL, m_stcPanel);
    DDX_Control(pDX, IDC_FRAME, m_stcFrame);
    DDX_Control(pDX, IDC_SWATCH, m_stcSwatch);
    DDX_Control(pDX, IDC_BORDER_COLOR, m_btnBorderColor);
}

BOOL CKORAVELDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    // The about entry goes at the end of the system menu, when there is one.
    static_assert((IDM_ABOUTBOX & 0xFFF0) == IDM_ABOUTBOX && IDM_ABOUTBOX < 0xF000);
    if (CMenu* system_menu = GetSystemMenu(FALSE)) {
        CString about;
        about.LoadString(IDS_ABOUTBOX);
        if (!about.IsEmpty()) {
            system_menu->AppendMenu(MF_SEPARATOR);
            system_menu->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
        }
    }

    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

    // One string carries the three captions; a load that finds no text keeps the previous one.
    CString caption;
    caption.LoadString(IDS_EXIT);
    m_btnExit.SetWindowText(caption);
    caption.LoadString(IDS_MAXIMIZE);
    m_btnMaximize.SetWindowText(caption);
    caption.LoadString(IDS_BORDER_COLOR);
    m_btnBorderColor.SetWindowText(caption);

    CRect client;
    GetClientRect(&client);
    CString readout;
    readout.Format(L"Size: X = %d, Y = %d", client.right - client.left, client.bottom - client.top);
    SetDlgItemText(IDC_SIZE_TEXT, readout);

    // The normal placement: 400 x 240 at the screen origin, at 96 dpi, and
    // as much larger as the monitor's scale makes the panel. The toggle then
    // maximises the window, before anything of it is shown.
    const UINT dpi = GetDpiForWindow(m_hWnd);
    MoveWindow(0, 0, MulDiv(400, static_cast<int>(dpi), 96), MulDiv(240, static_cast<int>(dpi), 96), TRUE);
    OnBnClickedMaximize();

    m_colorBorder = RGB(255, 0, 0);
    m_brushSwatch.CreateSolidBrush(m_colorBorder);

    SetTimer(ID_TIMER_REFRESH, 5000, nullptr);
    return TRUE;
}

void CKORAVELDlg::OnSysCommand(UINT nID, LPARAM lParam) {
    // The platform keeps the low four bits of a system command for itself.
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg dlgAbout;
        dlgAbout.DoModal();
    } else {
        CDialog::OnSysCommand(nID, lParam);
    }
}

void CKORAVELDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == ID_TIMER_REFRESH) {
        // The controls repaint over the pattern; the pattern itself stays.
        m_btnMaximize.InvalidateRect(nullptr, TRUE);
        m_stcIcon.InvalidateRect(nullptr, TRUE);
        m_btnExit.InvalidateRect(nullptr, TRUE);
        m_stcSize.InvalidateRect(nullptr, TRUE);
        m_stcFrame.InvalidateRect(nullptr, TRUE);
        m_stcInfo.InvalidateRect(nullptr, TRUE);
        m_stcPanel.InvalidateRect(nullptr, TRUE);
        m_stcSwatch.InvalidateRect(nullptr, TRUE);
        m_btnBorderColor.InvalidateRect(nullptr, TRUE);
    }
    CDialog::OnTimer(nIDEvent);
}

void CKORAVELDlg::OnDestroy() {
    CDialog::OnDestroy();
    KillTimer(ID_TIMER_REFRESH);
}
