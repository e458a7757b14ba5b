// Message maps: tables that route window messages and commands to member
// functions. Each entry carries a small function that unpacks the message
// into the handler's own arguments, so no member pointer is ever cast.
#pragma once

#include <windows.h>

// A forward declaration is enough for the pointer in AFX_HANDLER. The entry macros cast that
// pointer down, so wherever a map is written the full classes must be visible, as must CPoint, CDC
// and CWnd for the macros that name them.
class CCmdTarget;

using AFX_HANDLER = LRESULT (*)(CCmdTarget* target, UINT message, WPARAM wParam, LPARAM lParam);

// One row of a map. Window-message rows leave the code and ids at 0; command rows put WM_COMMAND
// in nMessage and tell handlers apart by nCode and the inclusive range nID to nLastID. The command
// macros here set both ids alike, so each row covers one id.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // window message, or WM_COMMAND for commands
    UINT nCode;     // notification code for commands
    UINT nID;       // first command id
    UINT nLastID;   // last command id
    AFX_HANDLER pfn;
};

// Links a class's rows to those of its base. The base is reached by a call, so its table need not
// exist until somebody asks for it.
struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// All control-colour messages reach one entry under this message number.
constexpr UINT WM_CTLCOLOR = 0x0019;
// The help command.
constexpr UINT ID_HELP = 0xE146;

// Leaves the class in its protected section, so members declared after it need their own access
// label. The virtual function yields the map of the object's real class, while the static one
// names the map of one given class, which the link to the base needs.
#define DECLARE_MESSAGE_MAP()                               \
protected:                                                  \
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();    \
    virtual const AFX_MSGMAP* GetMessageMap() const;

// Opens a function and an array that only END_MESSAGE_MAP closes, so nothing but entry macros may
// stand between them. The ThisClass alias is what those entries cast to.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                        \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap() {                          \
        using ThisClass = theClass;                                                   \
        using TheBaseClass = baseClass;                                               \
        static_assert(sizeof(ThisClass) > 0);                                         \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// The all-zero row with a null pfn marks the end, as no row count is stored. Both tables are
// static, so the returned address stays valid after the function returns.
#define END_MESSAGE_MAP()                                                                       \
    {0, 0, 0, 0, nullptr}};                                                                     \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                                         \
    }

#define afx_msg

// The lambda captures nothing, so it converts to a plain AFX_HANDLER, and being written inside a
// member function it may call protected and private handlers. A comma in body must sit inside
// parentheses, because angle brackets do not stop the preprocessor from splitting the argument
// there.
#define VELMORA_MSG_ENTRY(message, body) \
    {message, 0, 0, 0, [](CCmdTarget* t, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT { \
         auto* self = static_cast<ThisClass*>(t);                                   \
         (void)msg;                                                                 \
         (void)wp;                                                                  \
         (void)lp;                                                                  \
         body                                                                       \
     }},

#define ON_WM_PAINT() VELMORA_MSG_ENTRY(WM_PAINT, self->OnPaint(); return 0;)
#define ON_WM_TIMER() VELMORA_MSG_ENTRY(WM_TIMER, self->OnTimer(static_cast<UINT_PTR>(wp)); return 0;)
#define ON_WM_DESTROY() VELMORA_MSG_ENTRY(WM_DESTROY, self->OnDestroy(); return 0;)
#define ON_WM_NCDESTROY() VELMORA_MSG_ENTRY(WM_NCDESTROY, self->OnNcDestroy(); return 0;)
#define ON_WM_SYSCOMMAND() \
    VELMORA_MSG_ENTRY(WM_SYSCOMMAND, self->OnSysCommand(static_cast<UINT>(wp), lp); return 0;)
#define ON_WM_QUERYDRAGICON() \
    VELMORA_MSG_ENTRY(WM_QUERYDRAGICON, return reinterpret_cast<LRESULT>(self->OnQueryDragIcon());)
// The low word is the width and the high word the height: lp 0x01E00280 calls OnSize with 640 and
// 480.
#define ON_WM_SIZE()                                                                                  \
    VELMORA_MSG_ENTRY(WM_SIZE, self->OnSize(static_cast<UINT>(wp), static_cast<int>(static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lp)))), \
                                            static_cast<int>(static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lp))))); return 0;)
// The coordinates are signed 16-bit values, so a window left of or above the primary monitor's
// origin gets negative ones: a low word of 0xFFFF means x is -1.
#define ON_WM_MOVE() VELMORA_MSG_ENTRY(WM_MOVE, self->OnMove(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); return 0;)
#define ON_WM_WINDOWPOSCHANGED() \
    VELMORA_MSG_ENTRY(WM_WINDOWPOSCHANGED, self->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lp)); return 0;)
#define ON_WM_LBUTTONDOWN() \
    VELMORA_MSG_ENTRY(WM_LBUTTONDOWN, self->OnLButtonDown(static_cast<UINT>(wp), CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp))); return 0;)
#define ON_WM_LBUTTONDBLCLK() \
    VELMORA_MSG_ENTRY(WM_LBUTTONDBLCLK, self->OnLButtonDblClk(static_cast<UINT>(wp), CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp))); return 0;)
// The subtraction needs the original message in msg, not WM_CTLCOLOR. WM_CTLCOLORSTATIC, for
// example, gives 0x0138 - 0x0132 = 6, which is CTLCOLOR_STATIC. The CDC and CWnd passed may be
// temporaries, so the handler must not keep them.
#define ON_WM_CTLCOLOR()                                                                                    \
    VELMORA_MSG_ENTRY(WM_CTLCOLOR,                                                                          \
                      return reinterpret_cast<LRESULT>(self->OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wp)), \
                                                                        CWnd::FromHandle(reinterpret_cast<HWND>(lp)), \
                                                                        msg - WM_CTLCOLORMSGBOX));)
#define ON_WM_HELPINFO() \
    VELMORA_MSG_ENTRY(WM_HELP, return self->OnHelpInfo(reinterpret_cast<HELPINFO*>(lp));)
// The handler gets both parameters undecoded, and its return value becomes the result of the
// message.
#define ON_MESSAGE(message, memberFxn) VELMORA_MSG_ENTRY(message, return (self->*(memberFxn))(wp, lp);)

// Commands: the handler takes no arguments.
#define ON_COMMAND(id, memberFxn)                                                       \
    {WM_COMMAND, 0, static_cast<UINT>(id), static_cast<UINT>(id),                       \
     [](CCmdTarget* t, UINT, WPARAM, LPARAM) -> LRESULT {                               \
         (static_cast<ThisClass*>(t)->*(memberFxn))();                                 \
         return 1;                                                                      \
     }},
// The handler's own result is dropped and the entry reports 1.
#define ON_CONTROL(code, id, memberFxn)                                                 \
    {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), \
     [](CCmdTarget* t, UINT, WPARAM, LPARAM) -> LRESULT {                               \
         (static_cast<ThisClass*>(t)->*(memberFxn))();                                 \
         return 1;                                                                      \
     }},
// BN_CLICKED is 0, so this builds the same row as ON_COMMAND for that id.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
