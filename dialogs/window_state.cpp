// The two window states and the size readout: the Maximize/Restore toggle (also
// by double-click), the readout after every size change, dragging the
// borderless window with the mouse, and what follows a move.
#include "koravel_dlg.h"

void CKORAVELDlg::OnBnClickedMaximize() {
    CString caption;
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(WINDOWPLACEMENT);
    GetWindowPlacement(&placement);
    // The command is sent, so the window has its new state and size before the caption follows.
    if (placement.showCmd == SW_SHOWMAXIMIZED) {
        SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
        caption.LoadString(IDS_MAXIMIZE);
    } else {
        SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        caption.LoadString(IDS_RESTORE);
    }
    m_btnMaximize.SetWindowText(caption);
    UpdateData(FALSE);
    InvalidateRect(nullptr, TRUE);
}

void CKORAVELDlg::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    CString readout;
    readout.Format(L"Size: X = %d, Y = %d", cx, cy);
    if (CWnd* size_text = GetDlgItem(IDC_SIZE_TEXT)) size_text->SetWindowText(readout);
}

void CKORAVELDlg::OnWindowPosChanged(WINDOWPOS* lpwndpos) { CDialog::OnWindowPosChanged(lpwndpos); }

void CKORAVELDlg::OnLButtonDown(UINT nFlags, CPoint point) {
    // The platform takes the posted press as one on a caption and drags the window.
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
    CDialog::OnLButtonDown(nFlags, point);
}

void CKORAVELDlg::OnLButtonDblClk(UINT nFlags, CPoint point) {
    OnBnClickedMaximize();
    CDialog::OnLButtonDblClk(nFlags, point);
}

void CKORAVELDlg::OnMove(int x, int y) {
    CDialog::OnMove(x, y);
    if (m_btnMaximize.GetSafeHwnd())
        m_btnMaximize.SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    InvalidateRect(nullptr, TRUE);
}
