/*
 * Supplies the text and display of the framework's failures. GetErrorMessage and ReportError both
 * draw on the virtual Description(), so a new exception type needs only to override that. The two
 * throw helpers allocate with new, which matches the default m_bAutoDelete and lets Delete() free
 * the object.
 */
#include "afx_exception.h"

#include <afxwin.h>

#include <algorithm>
#include <cwchar>

#include "afx_string.h"

void CException::Delete() {
    if (m_bAutoDelete) {
        delete this;
    }
}

BOOL CException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
    if (pnHelpContext != nullptr) {
        *pnHelpContext = 0;
    }
    const LPCWSTR text = Description();
    // Rejecting nMaxError 0 here keeps nMaxError - 1 below from wrapping to a huge unsigned value.
    if (text == nullptr || lpszError == nullptr || nMaxError == 0) {
        if (lpszError != nullptr && nMaxError != 0) {
            lpszError[0] = L'\0';
        }
        return FALSE;
    }
    // Truncating here is the documented contract: the caller gives the room.
    const std::size_t count = std::min<std::size_t>(std::wcslen(text), nMaxError - 1);
    // With nMaxError 5, "Out of memory." gives count 4: "Out " is copied and the terminator takes
    // the fifth place.
    std::wmemcpy(lpszError, text, count);
    lpszError[count] = L'\0';
    return TRUE;
}

int CException::ReportError(UINT nType, UINT nMessageID) const {
    CString message;
    if (const LPCWSTR text = Description()) {
        message = text;
    } else if (nMessageID == 0 || !message.LoadString(nMessageID)) {
        message = L"No error message is available.";
    }
    // The framework's error box: the application's name as its caption, over the main window.
    return AfxMessageBox(message, nType);
}

LPCWSTR CResourceException::Description() const { return L"A required resource was unavailable."; }

LPCWSTR CMemoryException::Description() const { return L"Out of memory."; }

void AFXAPI AfxThrowResourceException() { throw new CResourceException; }

void AFXAPI AfxThrowMemoryException() { throw new CMemoryException; }
