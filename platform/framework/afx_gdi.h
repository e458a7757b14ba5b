// The framework's drawing wrappers: CGdiObject and its pens, brushes and
// fonts, and the device context CDC.
//
// Ownership. A wrapper that made or was given a handle (a constructor, a
// Create... call, Attach) owns it and deletes it when destroyed; Detach only
// forgets it. FromHandle finds the wrapper that owns a handle, or else makes a
// temporary one that the framework owns and frees in AfxDeleteTempObjects(),
// which the message loop calls when it goes idle: a temporary pointer must not
// be kept past the message that obtained it. A temporary never deletes its
// handle. All of this belongs to the one user-interface thread.
#pragma once

#include <windows.h>

#include "afx_exception.h"
#include "afx_string.h"
#include "afx_types.h"

class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject();
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ m_hObject = nullptr;

    // The wrapper that owns hObject, or a temporary one of the class that
    // matches the object's type (a CPen for a pen ...); nullptr for nullptr.
    static CGdiObject* PASCAL FromHandle(HGDIOBJ hObject);

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }

    // Takes ownership of hObject. Fails, owning nothing new, when hObject is
    // null or this wrapper already holds an object.
    BOOL Attach(HGDIOBJ hObject);
    // Gives up the handle without deleting it; the caller owns it afterwards.
    HGDIOBJ Detach();
    // Deletes the held object and forgets it; FALSE when there was none or
    // the platform refused (the handle is forgotten either way).
    BOOL DeleteObject();
    // Holds a stock object; stock objects are never really deleted.
    BOOL CreateStockObject(int nIndex);
    UINT GetObjectType() const;
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    // Throws CResourceException (as CResourceException*) when the platform
    // cannot make the pen.
    CPen(int nPenStyle, int nWidth, COLORREF crColor);

    static CPen* PASCAL FromHandle(HPEN hPen);
    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    // Throws CResourceException (as CResourceException*) when the platform
    // cannot make the brush.
    explicit CBrush(COLORREF crColor);

    static CBrush* PASCAL FromHandle(HBRUSH hBrush);
    BOOL CreateSolidBrush(COLORREF crColor);
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
};

class CFont : public CGdiObject {
public:
    CFont() = default;

    static CFont* PASCAL FromHandle(HFONT hFont);
    BOOL CreateFontIndirect(const LOGFONTW* lpLogFont);
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
};

// A device context. A plain CDC never makes, releases or deletes a device
// context: it only wraps one that it was attached to, and its destructor
// merely forgets it. Classes that obtain a device context (CPaintDC,
// CClientDC) give it back in their own destructors.
class CDC {
public:
    CDC() = default;
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;

    // The wrapper attached to hDC, or a temporary one; nullptr for nullptr.
    static CDC* PASCAL FromHandle(HDC hDC);

    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    // Fails when hDC is null or this wrapper already holds a device context.
    BOOL Attach(HDC hDC);
    HDC Detach();

    // Selection: each returns the object that was selected before, as its
    // owning wrapper or a temporary one, or nullptr when the platform refused.
    CPen* SelectObject(CPen* pPen);
    CBrush* SelectObject(CBrush* pBrush);
    CFont* SelectObject(CFont* pFont);
    CGdiObject* SelectObject(CGdiObject* pObject);
    HGDIOBJ SelectObject(HGDIOBJ hObject);
    CGdiObject* SelectStockObject(int nIndex);
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    HGDIOBJ GetCurrentObject(UINT uObjectType) const;

    // Lines: MoveTo returns the previous current position.
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point);
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT point);
    CPoint GetCurrentPosition() const;

    // Fills and outlines.
    void FillRect(LPCRECT lpRect, CBrush* pBrush);
    void FrameRect(LPCRECT lpRect, CBrush* pBrush);
    // Fills with a colour without touching the selected objects; nothing is
    // drawn when no brush can be made for it.
    void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
    void DrawFocusRect(LPCRECT lpRect);
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT point) const;
    COLORREF SetPixel(int x, int y, COLORREF crColor);
    COLORREF SetPixel(POINT point, COLORREF crColor);

    // Text.
    COLORREF SetTextColor(COLORREF crColor);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF crColor);
    COLORREF GetBkColor() const;
    int SetBkMode(int nBkMode);
    int GetBkMode() const;
    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat);
    int DrawText(LPCWSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
    CSize GetTextExtent(const CString& str) const;
    CSize GetTextExtent(LPCWSTR lpszString, int nCount) const;
    BOOL GetTextMetrics(TEXTMETRICW* lpMetrics) const;

    // Icons.
    BOOL DrawIcon(int x, int y, HICON hIcon);
    BOOL DrawIcon(POINT point, HICON hIcon);
};

// Frees every temporary wrapper made by FromHandle (device contexts, drawing
// objects, windows and menus). The handles themselves are left alone.
void AFXAPI AfxDeleteTempObjects();
