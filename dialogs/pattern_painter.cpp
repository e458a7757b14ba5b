// The test pattern: one-pixel columns, white on even x and black on odd x,
// under three nested one-pixel frames (border colour, white, green). While the
// window is minimised the application icon is drawn instead.
#include "koravel_dlg.h"

#include <optional>

namespace {

// Outlines the rectangle whose corner pixels are (left, top) and (right,
// bottom), both included. Each line leaves out its end pixel, which the next
// line starts on, so the path closes exactly.
void DrawFrame(CDC* dc, COLORREF color, int left, int top, int right, int bottom) {
    CPen pen(PS_SOLID, 1, color);
    CPen* previous = dc->SelectObject(&pen);
    dc->MoveTo(left, top);
    dc->LineTo(right, top);
    dc->LineTo(right, bottom);
    dc->LineTo(left, bottom);
    dc->LineTo(left, top);
    dc->SelectObject(previous);
}

// Gives the window device context back however the drawing ends.
class WindowDCLease {
public:
    explicit WindowDCLease(CWnd* wnd) : wnd_(wnd), dc_(CDC::FromHandle(::GetDC(wnd->m_hWnd))) {}
    ~WindowDCLease() {
        if (dc_) wnd_->ReleaseDC(dc_);
    }
    WindowDCLease(const WindowDCLease&) = delete;
    WindowDCLease& operator=(const WindowDCLease&) = delete;
    CDC* get() const { return dc_; }

private:
    CWnd* wnd_;
    CDC* dc_;
};

}  // namespace

void CKORAVELDlg::OnPaint() {
    if (IsIconic()) {
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
        int cxIcon = GetSystemMetrics(SM_CXICON);
        int cyIcon = GetSystemMetrics(SM_CYICON);
        CRect rect;
        GetClientRect(&rect);
        int x = (rect.Width() - cxIcon + 1) / 2;
        int y = (rect.Height() - cyIcon + 1) / 2;
        dc.DrawIcon(x, y, m_hIcon);
        return;
    }

    CDialog::OnPaint();

    // Declared before the device context so that it is released first and
    // the black pen is destroyed before the white one.
    std::optional<CPen> white;
    std::optional<CPen> black;
    WindowDCLease lease(this);
    CDC* dc = lease.get();
    if (!dc) return;  // no device context: this paint draws nothing more
    CRect rect;
    GetClientRect(&rect);
    const int width = rect.right;
    const int height = rect.bottom;

    CPen* original = CPen::FromHandle(static_cast<HPEN>(dc->GetCurrentObject(OBJ_PEN)));
    white.emplace(PS_SOLID, 1, RGB(255, 255, 255));
    black.emplace(PS_SOLID, 1, RGB(0, 0, 0));
    dc->MoveTo(0, 0);
    for (int x = 0; x < width; x += 2) {
        dc->SelectObject(&*white);
        dc->MoveTo(x, 0);
        dc->LineTo(x, height);
        dc->SelectObject(&*black);
        dc->MoveTo(x + 1, 0);
        dc->LineTo(x + 1, height);
    }
    dc->SelectObject(original);

    DrawFrame(dc, m_colorBorder, rect.left, rect.top, rect.right - 1, rect.bottom - 1);
    DrawFrame(dc, RGB(255, 255, 255), rect.left + 1, rect.top + 1, rect.right - 2, rect.bottom - 2);
    DrawFrame(dc, RGB(0, 255, 0), rect.left + 2, rect.top + 2, rect.right - 3, rect.bottom - 3);
}

HCURSOR CKORAVELDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }
