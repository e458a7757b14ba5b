// The main dialog: the test-pattern surface with its panel of controls.
#pragma once

#include <afxwin.h>

#include "resource.h"

// OnInitDialog starts the timer with this id, OnTimer then invalidates the controls every 5000 ms,
// and OnDestroy stops it. OnPaint takes the outer frame from the border colour, which the colour
// button replaces together with the swatch brush before invalidating the window.
constexpr UINT_PTR ID_TIMER_REFRESH = 1;

class CKORAVELDlg : public CDialog {
public:
    CKORAVELDlg();
    ~CKORAVELDlg() override;

protected:
    DECLARE_MESSAGE_MAP()

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg void OnBnClickedMaximize();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnBnClickedBorderColor();

    HICON m_hIcon;
    // OnCtlColor returns this brush's handle without giving up ownership; it must match
    // m_colorBorder.
    CBrush m_brushSwatch;
    COLORREF m_colorBorder;
    // DoDataExchange binds this and the other controls during CDialog::OnInitDialog; before that
    // they have no window.
    CButton m_btnMaximize;
    CStatic m_stcSize;
    CStatic m_stcInfo;
    CButton m_btnExit;
    CStatic m_stcIcon;
    CStatic m_stcPanel;
    CStatic m_stcFrame;
    CStatic m_stcSwatch;
    CButton m_btnBorderColor;
};
