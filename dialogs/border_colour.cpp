// The border colour: the swatch's colour query and the Border Color button,
// which lets the user pick the outer frame's colour in the colour dialog.
#include "koravel_dlg.h"

// The colour dialog's custom colours and record live for the whole process,
// so that the custom colours the user made stay from one opening to the next.
static COLORREF s_customColors[16];
static CHOOSECOLORW s_chooseColor;

HBRUSH CKORAVELDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    HBRUSH hbr = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    // Only the swatch differs: its background is the border colour.
    if (nCtlColor == CTLCOLOR_STATIC && pWnd->GetDlgCtrlID() == IDC_SWATCH) return static_cast<HBRUSH>(m_brushSwatch.GetSafeHandle());
    return hbr;
}

void CKORAVELDlg::OnBnClickedBorderColor() {
    s_customColors[0] = RGB(0x00, 0x60, 0x80);
    s_chooseColor.lStructSize = sizeof(CHOOSECOLORW);
    s_chooseColor.hwndOwner = m_hWnd;
    s_chooseColor.hInstance = nullptr;
    s_chooseColor.rgbResult = RGB(0x80, 0x80, 0x80);
    s_chooseColor.lpCustColors = s_customColors;
    s_chooseColor.Flags = CC_RGBINIT | CC_FULLOPEN;
    s_chooseColor.lCustData = 0;
    s_chooseColor.lpfnHook = nullptr;
    s_chooseColor.lpTemplateName = nullptr;
    if (!ChooseColorW(&s_chooseColor)) return;

    m_colorBorder = s_chooseColor.rgbResult;
    if (m_brushSwatch.GetSafeHandle()) m_brushSwatch.DeleteObject();
    m_brushSwatch.Attach(::CreateSolidBrush(m_colorBorder));
    InvalidateRect(nullptr, TRUE);
}
