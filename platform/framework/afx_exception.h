// The framework's exceptions. They are thrown as heap pointers
// (`throw new CResourceException`), and whoever catches one calls Delete():
//
//     try { CPen pen(PS_SOLID, 1, color); ... }
//     catch (CException* e) { e->Delete(); }
#pragma once

#include <windows.h>

#include "afx_types.h"

class CException {
public:
    // bAutoDelete FALSE marks an exception that is not on the heap (a static
    // or a local); Delete() then leaves it alone.
    explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}
    virtual ~CException() = default;
    CException(const CException&) = delete;
    CException& operator=(const CException&) = delete;

    // Ends the life of a caught exception: deletes it when it is on the heap.
    void Delete();

    // Writes a description of the failure into lpszError (at most nMaxError
    // characters, terminator included) and returns whether there was room
    // for any of it. pnHelpContext, when given, receives 0.
    virtual BOOL GetErrorMessage(LPWSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;
    // Shows the description in a message box; nMessageID is the string to
    // show when the exception has no description of its own.
    virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0) const;

    BOOL m_bAutoDelete;

protected:
    // The user-readable text of this kind of failure, or nullptr.
    virtual LPCWSTR Description() const { return nullptr; }
};

// A drawing object, device context or other system resource could not be had.
class CResourceException : public CException {
public:
    CResourceException() = default;

protected:
    LPCWSTR Description() const override;
};

// Memory ran out.
class CMemoryException : public CException {
public:
    CMemoryException() = default;

protected:
    LPCWSTR Description() const override;
};

[[noreturn]] void AFXAPI AfxThrowResourceException();
[[noreturn]] void AFXAPI AfxThrowMemoryException();
