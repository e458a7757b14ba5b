/*
 * Wraps GDI handles and device contexts in C++ objects and keeps process-wide maps from handle to
 * wrapper. Attach and Detach maintain the permanent entries, which point at wrappers owned
 * elsewhere, while FromHandle fills the temporary entries, which the map itself owns. Selection
 * calls hand m_hDC and a handle to GDI, then turn the handle that comes back into a wrapper
 * through FromHandle. AfxDeleteTempObjects empties the temporary maps, after which those pointers
 * are dead. The maps take no lock, so they rely on a single thread.
 */
#include "afx_gdi.h"

#include "afx_state.h"

#include <memory>
#include <unordered_map>
#include <utility>

namespace {

// Which wrapper stands for a handle: the one that owns it (permanent), or
// one made on demand (temporary, freed by AfxDeleteTempObjects).
template <class Handle, class Wrapper>
struct HandleMap {
    // These pointers are not owned. A wrapper must leave the map before it dies, which the
    // destructors ensure by way of Detach.
    std::unordered_map<Handle, Wrapper*> permanent;
    std::unordered_map<Handle, std::unique_ptr<Wrapper>> temporary;

    Wrapper* Lookup(Handle handle) const {
        // The permanent map is searched first because Attach leaves an earlier temporary for the
        // same handle in place; when both exist, the owner must win.
        if (const auto it = permanent.find(handle); it != permanent.end()) {
            return it->second;
        }
        if (const auto it = temporary.find(handle); it != temporary.end()) {
            return it->second.get();
        }
        return nullptr;
    }
    // Two wrappers can hold one handle, for instance after both call CreateStockObject with the
    // same index. The second Attach overwrites the entry, and destroying the first wrapper must
    // then leave the second's entry alone.
    void Forget(Handle handle, const Wrapper* owner) {
        // Only the registered owner may remove the entry.
        if (const auto it = permanent.find(handle); it != permanent.end() && it->second == owner) {
            permanent.erase(it);
        }
    }
};

struct HandleMaps {
    HandleMap<HGDIOBJ, CGdiObject> objects;
    HandleMap<HDC, CDC> dcs;
};

// Never destroyed: wrappers with static storage may outlive any static map
// and still unregister themselves at exit.
HandleMaps& Maps() {
    static auto* const maps = new HandleMaps;
    return *maps;
}

// A temporary wrapper of the class that matches the object's type, so that
// CPen::FromHandle and the like give a real CPen.
std::unique_ptr<CGdiObject> MakeTemporary(HGDIOBJ hObject) {
    std::unique_ptr<CGdiObject> wrapper;
    switch (::GetObjectType(hObject)) {
    case OBJ_PEN:
        wrapper = std::make_unique<CPen>();
        break;
    case OBJ_BRUSH:
        wrapper = std::make_unique<CBrush>();
        break;
    case OBJ_FONT:
        wrapper = std::make_unique<CFont>();
        break;
    // Bitmaps, regions and handles the platform does not recognise end up here. The typed
    // FromHandle calls turn such a plain wrapper into nullptr.
    default:
        wrapper = std::make_unique<CGdiObject>();
        break;
    }
    // Set directly, because Attach would register this wrapper as the permanent owner.
    wrapper->m_hObject = hObject;
    return wrapper;
}

}  // namespace

// ------------------------------------------------------------- CGdiObject

CGdiObject::~CGdiObject() { DeleteObject(); }

CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ hObject) {
    if (hObject == nullptr) {
        return nullptr;
    }
    auto& map = Maps().objects;
    if (CGdiObject* found = map.Lookup(hObject)) {
        return found;
    }
    auto temporary = MakeTemporary(hObject);
    // Read before the move empties the unique_ptr. The map stores only a pointer to the wrapper,
    // so the address stays good when the map grows.
    CGdiObject* result = temporary.get();
    map.temporary.emplace(hObject, std::move(temporary));
    return result;
}

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
    // Refusing an occupied wrapper keeps its present handle from being overwritten and lost. On
    // FALSE the caller still owns hObject.
    if (hObject == nullptr || m_hObject != nullptr) {
        return FALSE;
    }
    m_hObject = hObject;
    // Assignment replaces an entry left by another wrapper of the same handle, so the latest one
    // to attach is what FromHandle finds.
    Maps().objects.permanent[hObject] = this;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    const HGDIOBJ hObject = m_hObject;
    if (hObject != nullptr) {
        Maps().objects.Forget(hObject, this);
        m_hObject = nullptr;
    }
    return hObject;
}

BOOL CGdiObject::DeleteObject() {
    if (m_hObject == nullptr) {
        return FALSE;
    }
    // Detach runs first, so the map no longer names this handle by the time the platform is free
    // to reuse its value for a new object.
    return ::DeleteObject(Detach());
}

BOOL CGdiObject::CreateStockObject(int nIndex) {
    if (m_hObject != nullptr) {
        return FALSE;
    }
    // An unknown index yields a null handle, which Attach refuses, so the result is FALSE.
    return Attach(::GetStockObject(nIndex));
}

UINT CGdiObject::GetObjectType() const { return m_hObject == nullptr ? 0 : ::GetObjectType(m_hObject); }

// ------------------------------------------------------------- CPen, CBrush, CFont

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) {
    // A constructor has no return value to report failure with, so it throws. The base destructor
    // still runs, but finds no handle to delete.
    if (!CreatePen(nPenStyle, nWidth, crColor)) {
        AfxThrowResourceException();
    }
}

// The cast gives nullptr when the handle's wrapper is not a CPen, as when a pen was attached to a
// plain CGdiObject.
CPen* PASCAL CPen::FromHandle(HPEN hPen) { return dynamic_cast<CPen*>(CGdiObject::FromHandle(hPen)); }

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
    // Checked first so that a pen made for an occupied wrapper is not lost.
    if (m_hObject != nullptr) {
        return FALSE;
    }
    // If the platform makes no pen, Attach receives null and returns FALSE, so this one result
    // covers both steps.
    return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}

CBrush::CBrush(COLORREF crColor) {
    if (!CreateSolidBrush(crColor)) {
        AfxThrowResourceException();
    }
}

CBrush* PASCAL CBrush::FromHandle(HBRUSH hBrush) {
    return dynamic_cast<CBrush*>(CGdiObject::FromHandle(hBrush));
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor) {
    if (m_hObject != nullptr) {
        return FALSE;
    }
    return Attach(::CreateSolidBrush(crColor));
}

CFont* PASCAL CFont::FromHandle(HFONT hFont) { return dynamic_cast<CFont*>(CGdiObject::FromHandle(hFont)); }

BOOL CFont::CreateFontIndirect(const LOGFONTW* lpLogFont) {
    if (m_hObject != nullptr || lpLogFont == nullptr) {
        return FALSE;
    }
    return Attach(::CreateFontIndirectW(lpLogFont));
}

// ------------------------------------------------------------- CDC

CDC::~CDC() { Detach(); }

CDC* PASCAL CDC::FromHandle(HDC hDC) {
    if (hDC == nullptr) {
        return nullptr;
    }
    auto& map = Maps().dcs;
    if (CDC* found = map.Lookup(hDC)) {
        return found;
    }
    auto temporary = std::make_unique<CDC>();
    // Bypasses Attach for the same reason as in MakeTemporary: a temporary must not appear in the
    // permanent map.
    temporary->m_hDC = hDC;
    CDC* result = temporary.get();
    map.temporary.emplace(hDC, std::move(temporary));
    return result;
}

BOOL CDC::Attach(HDC hDC) {
    if (hDC == nullptr || m_hDC != nullptr) {
        return FALSE;
    }
    m_hDC = hDC;
    Maps().dcs.permanent[hDC] = this;
    return TRUE;
}

HDC CDC::Detach() {
    const HDC hDC = m_hDC;
    if (hDC != nullptr) {
        Maps().dcs.Forget(hDC, this);
        m_hDC = nullptr;
    }
    return hDC;
}

CPen* CDC::SelectObject(CPen* pPen) {
    if (pPen == nullptr) {
        return nullptr;
    }
    // The result is the pen that was selected before: its own CPen if one is attached, otherwise a
    // temporary, as for the default pen of a fresh device context. Select it back before pPen is
    // destroyed, since GDI objects must not be deleted while selected.
    return CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, pPen->m_hObject)));
}

CBrush* CDC::SelectObject(CBrush* pBrush) {
    if (pBrush == nullptr) {
        return nullptr;
    }
    return CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, pBrush->m_hObject)));
}

CFont* CDC::SelectObject(CFont* pFont) {
    if (pFont == nullptr) {
        return nullptr;
    }
    return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, pFont->m_hObject)));
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject) {
    if (pObject == nullptr) {
        return nullptr;
    }
    return CGdiObject::FromHandle(::SelectObject(m_hDC, pObject->m_hObject));
}

// Works on raw handles: no wrapper is looked up or made, and a null hObject goes straight to GDI.
HGDIOBJ CDC::SelectObject(HGDIOBJ hObject) { return ::SelectObject(m_hDC, hObject); }

CGdiObject* CDC::SelectStockObject(int nIndex) {
    const HGDIOBJ hObject = ::GetStockObject(nIndex);
    if (hObject == nullptr) {
        return nullptr;
    }
    // The wrapper returned is for the object that was replaced, not for the stock object, which is
    // selected without being wrapped.
    return CGdiObject::FromHandle(::SelectObject(m_hDC, hObject));
}

CPen* CDC::GetCurrentPen() const { return CPen::FromHandle(static_cast<HPEN>(GetCurrentObject(OBJ_PEN))); }

CBrush* CDC::GetCurrentBrush() const {
    return CBrush::FromHandle(static_cast<HBRUSH>(GetCurrentObject(OBJ_BRUSH)));
}

CFont* CDC::GetCurrentFont() const { return CFont::FromHandle(static_cast<HFONT>(GetCurrentObject(OBJ_FONT))); }

HGDIOBJ CDC::GetCurrentObject(UINT uObjectType) const { return ::GetCurrentObject(m_hDC, uObjectType); }

CPoint CDC::MoveTo(int x, int y) {
    // The zeros keep the result defined if the platform call fails.
    POINT previous{0, 0};
    ::MoveToEx(m_hDC, x, y, &previous);
    return CPoint(previous);
}

CPoint CDC::MoveTo(POINT point) { return MoveTo(point.x, point.y); }

BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }

BOOL CDC::LineTo(POINT point) { return LineTo(point.x, point.y); }

CPoint CDC::GetCurrentPosition() const {
    POINT point{0, 0};
    ::GetCurrentPositionEx(m_hDC, &point);
    return CPoint(point);
}

// The null test is needed because converting *pBrush to HBRUSH requires an object; a null pBrush
// is passed on as a null brush.
void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) {
    ::FillRect(m_hDC, lpRect, pBrush == nullptr ? nullptr : static_cast<HBRUSH>(*pBrush));
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush) {
    ::FrameRect(m_hDC, lpRect, pBrush == nullptr ? nullptr : static_cast<HBRUSH>(*pBrush));
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
    // Uses a raw brush because the CBrush constructor would throw on failure, while this method
    // returns quietly. It must therefore delete the brush itself after the fill.
    const HBRUSH brush = ::CreateSolidBrush(clr);
    if (brush == nullptr) {
        return;
    }
    ::FillRect(m_hDC, lpRect, brush);
    ::DeleteObject(brush);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
    // Turns a size into edges: x 10, y 20, cx 30, cy 5 gives {10, 20, 40, 25}. GDI leaves out the
    // right and bottom edges, so columns 10 to 39 are filled.
    const RECT rect{x, y, x + cx, y + cy};
    FillSolidRect(&rect, clr);
}

void CDC::DrawFocusRect(LPCRECT lpRect) { ::DrawFocusRect(m_hDC, lpRect); }

COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }

COLORREF CDC::GetPixel(POINT point) const { return GetPixel(point.x, point.y); }

// Returns the colour really painted, which can differ from crColor on a limited device, whereas
// SetTextColor and SetBkColor return the previous colour.
COLORREF CDC::SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }

COLORREF CDC::SetPixel(POINT point, COLORREF crColor) { return SetPixel(point.x, point.y, crColor); }

COLORREF CDC::SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }

COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hDC); }

COLORREF CDC::SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }

COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hDC); }

int CDC::SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }

int CDC::GetBkMode() const { return ::GetBkMode(m_hDC); }

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat) {
    return ::DrawTextW(m_hDC, str.GetString(), str.GetLength(), lpRect, nFormat);
}

// An nCount of -1 tells the platform that the string is null-terminated. With DT_CALCRECT in
// nFormat, lpRect is resized to fit and nothing is drawn.
int CDC::DrawText(LPCWSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
    return ::DrawTextW(m_hDC, lpszString, nCount, lpRect, nFormat);
}

CSize CDC::GetTextExtent(const CString& str) const { return GetTextExtent(str.GetString(), str.GetLength()); }

CSize CDC::GetTextExtent(LPCWSTR lpszString, int nCount) const {
    SIZE size{0, 0};
    ::GetTextExtentPoint32W(m_hDC, lpszString, nCount, &size);
    return CSize(size);
}

BOOL CDC::GetTextMetrics(TEXTMETRICW* lpMetrics) const { return ::GetTextMetricsW(m_hDC, lpMetrics); }

BOOL CDC::DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }

BOOL CDC::DrawIcon(POINT point, HICON hIcon) { return DrawIcon(point.x, point.y, hIcon); }

// ------------------------------------------------------------- temporaries

void AFXAPI AfxDeleteTempObjects() {
    // Taken out of the maps first, so that the maps are consistent while the
    // wrappers are destroyed.
    auto objects = std::move(Maps().objects.temporary);
    // A moved-from map is valid but its contents are unspecified; clear() makes sure that it is
    // empty.
    Maps().objects.temporary.clear();
    auto dcs = std::move(Maps().dcs.temporary);
    Maps().dcs.temporary.clear();
    // A temporary never deletes or releases its handle: forget it first.
    for (auto& [handle, wrapper] : objects) {
        // The destructor deletes whatever handle it still finds, so without this a pen or font
        // belonging to someone else would be destroyed along with its temporary wrapper.
        wrapper->m_hObject = nullptr;
    }
    for (auto& [handle, wrapper] : dcs) {
        // With m_hDC null, the destructor's Detach does nothing and leaves the maps alone.
        wrapper->m_hDC = nullptr;
    }
    // The wrappers moved into the two local maps are still alive during this call; they are
    // destroyed when the function returns.
    velmora::framework::delete_temporary_windows();
}
