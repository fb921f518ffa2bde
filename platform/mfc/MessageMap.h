#pragma once
// Message maps: each class of the framework lists the messages, commands
// and notifications it handles, and a message goes to the first entry that
// matches in the class's map, then its base class's, and so on.
//
//   class CMyView : public CView {
//       DECLARE_MESSAGE_MAP()
//       afx_msg void OnEditCopy();
//       afx_msg void OnUpdateEditCopy(CCmdUI* ui);
//   };
//   BEGIN_MESSAGE_MAP(CMyView, CView)
//       ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
//       ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
//       ON_WM_SIZE()
//   END_MESSAGE_MAP()
//
// An entry holds a thunk made for the handler at compile time: it finds the
// object of the handler's class (which may be any base of the target) and
// calls the handler with the message's parameters cracked as the handler's
// signature says.
#include <type_traits>

#include "platform/sync/WinTypes.h"
#include "platform/ui/WindowTypes.h"

#define afx_msg

namespace pennaro {

class CCmdTarget;

// Codes of OnCmdMsg: a command, an update of its user-interface item; a
// control notification passes its code; a WM_NOTIFY notification
// MAKELONG(code, WM_NOTIFY); a reflected one MAKELONG(code, WM_REFLECT_BASE + message).
inline constexpr int CN_COMMAND = 0;
inline constexpr int CN_UPDATE_COMMAND_UI = -1;
inline constexpr UINT WM_REFLECT_BASE = 0xBC00;

// The parameters of a message or command as a thunk sees them.
struct AfxCall {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    UINT id = 0;
    void* extra = nullptr;  // CCmdUI* for updates, AFX_NOTIFY* for notifications
};

// A notification's parts, handed to its handler.
struct NMHDR;
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

using AfxThunk = LRESULT (*)(CCmdTarget* target, const AfxCall& call);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // 0 ends the map
    UINT nCode;     // the control or notification code (low word), or CN_UPDATE_COMMAND_UI
    UINT nID;
    UINT nLastID;
    const UINT* pRegisteredMessage;  // ON_REGISTERED_MESSAGE: where the number is kept
    AfxThunk pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

namespace afx {

template <class C, class R, class... A>
C* ClassOfHelper(R (C::*)(A...));
template <class C, class R, class... A>
C* ClassOfHelper(R (C::*)(A...) const);
template <auto M>
using ClassOf = std::remove_pointer_t<decltype(ClassOfHelper(M))>;

// The object of the handler's class; null when the target is of another
// kind (a map entry of a class the object is not of).
template <auto M>
ClassOf<M>* Self(CCmdTarget* target);

}  // namespace afx

}  // namespace pennaro

#define DECLARE_MESSAGE_MAP()                                        \
protected:                                                           \
    static const ::pennaro::AFX_MSGMAP* GetThisMessageMap();         \
    const ::pennaro::AFX_MSGMAP* GetMessageMap() const override;     \
                                                                     \
private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                         \
    const ::pennaro::AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }       \
    const ::pennaro::AFX_MSGMAP* theClass::GetThisMessageMap() {                                       \
        using ThisClass [[maybe_unused]] = theClass;                                                               \
        using TheBaseClass = baseClass;                                                                \
        static const ::pennaro::AFX_MSGMAP_ENTRY entries[] = {

#define END_MESSAGE_MAP()                                                                    \
    {0, 0, 0, 0, nullptr, nullptr}};                                                         \
    static const ::pennaro::AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, &entries[0]}; \
    return &map;                                                                             \
    }

#define PENNARO_MAP_ENTRY(message, code, id, lastId, thunk) \
    {static_cast<::pennaro::UINT>(message), static_cast<::pennaro::UINT>(code), static_cast<::pennaro::UINT>(id), \
     static_cast<::pennaro::UINT>(lastId), nullptr, thunk},

// Commands and their user-interface updates.
#define ON_COMMAND(id, fn) PENNARO_MAP_ENTRY(0x0111, 0, id, id, &::pennaro::afx::CommandThunk<&ThisClass::fn>)
#define ON_COMMAND_EX(id, fn) PENNARO_MAP_ENTRY(0x0111, 0, id, id, &::pennaro::afx::CommandExThunk<&ThisClass::fn>)
#define ON_COMMAND_RANGE(id, lastId, fn) \
    PENNARO_MAP_ENTRY(0x0111, 0, id, lastId, &::pennaro::afx::CommandRangeThunk<&ThisClass::fn>)
#define ON_COMMAND_EX_RANGE(id, lastId, fn) \
    PENNARO_MAP_ENTRY(0x0111, 0, id, lastId, &::pennaro::afx::CommandExThunk<&ThisClass::fn>)
#define ON_UPDATE_COMMAND_UI(id, fn) \
    PENNARO_MAP_ENTRY(0x0111, 0xFFFFFFFFu, id, id, &::pennaro::afx::UpdateThunk<&ThisClass::fn>)
#define ON_UPDATE_COMMAND_UI_RANGE(id, lastId, fn) \
    PENNARO_MAP_ENTRY(0x0111, 0xFFFFFFFFu, id, lastId, &::pennaro::afx::UpdateThunk<&ThisClass::fn>)

// Control notifications (WM_COMMAND with a code) and WM_NOTIFY.
#define ON_CONTROL(code, id, fn) \
    PENNARO_MAP_ENTRY(0x0111, (code) & 0xFFFF, id, id, &::pennaro::afx::CommandThunk<&ThisClass::fn>)
#define ON_CONTROL_RANGE(code, id, lastId, fn) \
    PENNARO_MAP_ENTRY(0x0111, (code) & 0xFFFF, id, lastId, &::pennaro::afx::CommandRangeThunk<&ThisClass::fn>)
#define ON_NOTIFY(code, id, fn) \
    PENNARO_MAP_ENTRY(0x004E, (code) & 0xFFFF, id, id, &::pennaro::afx::NotifyThunk<&ThisClass::fn>)
#define ON_NOTIFY_RANGE(code, id, lastId, fn) \
    PENNARO_MAP_ENTRY(0x004E, (code) & 0xFFFF, id, lastId, &::pennaro::afx::NotifyRangeThunk<&ThisClass::fn>)
#define ON_NOTIFY_EX(code, id, fn) \
    PENNARO_MAP_ENTRY(0x004E, (code) & 0xFFFF, id, id, &::pennaro::afx::NotifyExThunk<&ThisClass::fn>)
#define ON_NOTIFY_EX_RANGE(code, id, lastId, fn) \
    PENNARO_MAP_ENTRY(0x004E, (code) & 0xFFFF, id, lastId, &::pennaro::afx::NotifyExThunk<&ThisClass::fn>)
// Handled by the control itself (the parent sends them back to it first).
#define ON_CONTROL_REFLECT(code, fn) \
    PENNARO_MAP_ENTRY(0xBC00 + 0x0111, (code) & 0xFFFF, 0, 0, &::pennaro::afx::CommandThunk<&ThisClass::fn>)
#define ON_CONTROL_REFLECT_EX(code, fn) \
    PENNARO_MAP_ENTRY(0xBC00 + 0x0111, (code) & 0xFFFF, 0, 0, &::pennaro::afx::ReflectExThunk<&ThisClass::fn>)
#define ON_NOTIFY_REFLECT(code, fn) \
    PENNARO_MAP_ENTRY(0xBC00 + 0x004E, (code) & 0xFFFF, 0, 0, &::pennaro::afx::NotifyThunk<&ThisClass::fn>)
#define ON_NOTIFY_REFLECT_EX(code, fn) \
    PENNARO_MAP_ENTRY(0xBC00 + 0x004E, (code) & 0xFFFF, 0, 0, &::pennaro::afx::NotifyReflectExThunk<&ThisClass::fn>)

// Any message, as LRESULT fn(WPARAM, LPARAM).
#define ON_MESSAGE(message, fn) PENNARO_MAP_ENTRY(message, 0, 0, 0, &::pennaro::afx::MessageThunk<&ThisClass::fn>)
#define ON_THREAD_MESSAGE(message, fn) \
    PENNARO_MAP_ENTRY(message, 0, 0, 0, &::pennaro::afx::ThreadMessageThunk<&ThisClass::fn>)
#define ON_REGISTERED_MESSAGE(variable, fn) \
    {0xC000u, 0, 0, 0, &variable, &::pennaro::afx::MessageThunk<&ThisClass::fn>},

// Window messages with their handlers' usual names and signatures.
#define PENNARO_WM(message, fn, thunk) PENNARO_MAP_ENTRY(message, 0, 0, 0, &::pennaro::afx::thunk<&ThisClass::fn>)
#define ON_WM_CREATE() PENNARO_WM(0x0001, OnCreate, CreateThunk)
#define ON_WM_DESTROY() PENNARO_WM(0x0002, OnDestroy, VoidThunk)
#define ON_WM_MOVE() PENNARO_WM(0x0003, OnMove, MoveThunk)
#define ON_WM_SIZE() PENNARO_WM(0x0005, OnSize, SizeThunk)
#define ON_WM_ACTIVATE() PENNARO_WM(0x0006, OnActivate, ActivateThunk)
#define ON_WM_SETFOCUS() PENNARO_WM(0x0007, OnSetFocus, WindowThunk)
#define ON_WM_KILLFOCUS() PENNARO_WM(0x0008, OnKillFocus, WindowThunk)
#define ON_WM_ENABLE() PENNARO_WM(0x000A, OnEnable, BoolThunk)
#define ON_WM_PAINT() PENNARO_WM(0x000F, OnPaint, VoidThunk)
#define ON_WM_CLOSE() PENNARO_WM(0x0010, OnClose, VoidThunk)
#define ON_WM_QUERYENDSESSION() PENNARO_WM(0x0011, OnQueryEndSession, BoolResultThunk)
#define ON_WM_ERASEBKGND() PENNARO_WM(0x0014, OnEraseBkgnd, DeviceContextThunk)
#define ON_WM_SYSCOLORCHANGE() PENNARO_WM(0x0015, OnSysColorChange, VoidThunk)
#define ON_WM_ENDSESSION() PENNARO_WM(0x0016, OnEndSession, BoolThunk)
#define ON_WM_SHOWWINDOW() PENNARO_WM(0x0018, OnShowWindow, ShowWindowThunk)
#define ON_WM_SETTINGCHANGE() PENNARO_WM(0x001A, OnSettingChange, SettingChangeThunk)
#define ON_WM_ACTIVATEAPP() PENNARO_WM(0x001C, OnActivateApp, ActivateAppThunk)
#define ON_WM_CANCELMODE() PENNARO_WM(0x001F, OnCancelMode, VoidThunk)
#define ON_WM_SETCURSOR() PENNARO_WM(0x0020, OnSetCursor, SetCursorThunk)
#define ON_WM_MOUSEACTIVATE() PENNARO_WM(0x0021, OnMouseActivate, MouseActivateThunk)
#define ON_WM_GETMINMAXINFO() PENNARO_WM(0x0024, OnGetMinMaxInfo, MinMaxThunk)
#define ON_WM_DRAWITEM() PENNARO_WM(0x002B, OnDrawItem, DrawItemThunk)
#define ON_WM_MEASUREITEM() PENNARO_WM(0x002C, OnMeasureItem, MeasureItemThunk)
#define ON_WM_WINDOWPOSCHANGING() PENNARO_WM(0x0046, OnWindowPosChanging, WindowPosThunk)
#define ON_WM_WINDOWPOSCHANGED() PENNARO_WM(0x0047, OnWindowPosChanged, WindowPosThunk)
#define ON_WM_CONTEXTMENU() PENNARO_WM(0x007B, OnContextMenu, ContextMenuThunk)
#define ON_WM_NCCREATE() PENNARO_WM(0x0081, OnNcCreate, NcCreateThunk)
#define ON_WM_NCDESTROY() PENNARO_WM(0x0082, OnNcDestroy, VoidThunk)
#define ON_WM_NCHITTEST() PENNARO_WM(0x0084, OnNcHitTest, HitTestThunk)
#define ON_WM_NCPAINT() PENNARO_WM(0x0085, OnNcPaint, VoidThunk)
#define ON_WM_NCACTIVATE() PENNARO_WM(0x0086, OnNcActivate, BoolResultFromBoolThunk)
#define ON_WM_GETDLGCODE() PENNARO_WM(0x0087, OnGetDlgCode, UintResultThunk)
#define ON_WM_KEYDOWN() PENNARO_WM(0x0100, OnKeyDown, KeyThunk)
#define ON_WM_KEYUP() PENNARO_WM(0x0101, OnKeyUp, KeyThunk)
#define ON_WM_CHAR() PENNARO_WM(0x0102, OnChar, KeyThunk)
#define ON_WM_SYSKEYDOWN() PENNARO_WM(0x0104, OnSysKeyDown, KeyThunk)
#define ON_WM_SYSKEYUP() PENNARO_WM(0x0105, OnSysKeyUp, KeyThunk)
#define ON_WM_SYSCHAR() PENNARO_WM(0x0106, OnSysChar, KeyThunk)
#define ON_WM_INITDIALOG() PENNARO_WM(0x0110, OnInitDialog, InitDialogThunk)
#define ON_WM_SYSCOMMAND() PENNARO_WM(0x0112, OnSysCommand, SysCommandThunk)
#define ON_WM_TIMER() PENNARO_WM(0x0113, OnTimer, TimerThunk)
#define ON_WM_HSCROLL() PENNARO_WM(0x0114, OnHScroll, ScrollThunk)
#define ON_WM_VSCROLL() PENNARO_WM(0x0115, OnVScroll, ScrollThunk)
#define ON_WM_INITMENU() PENNARO_WM(0x0116, OnInitMenu, MenuThunk)
#define ON_WM_INITMENUPOPUP() PENNARO_WM(0x0117, OnInitMenuPopup, InitMenuPopupThunk)
#define ON_WM_MENUSELECT() PENNARO_WM(0x011F, OnMenuSelect, MenuSelectThunk)
#define ON_WM_CTLCOLOR() PENNARO_WM(0x0019, OnCtlColor, CtlColorThunk)
#define ON_WM_MOUSEMOVE() PENNARO_WM(0x0200, OnMouseMove, MouseThunk)
#define ON_WM_LBUTTONDOWN() PENNARO_WM(0x0201, OnLButtonDown, MouseThunk)
#define ON_WM_LBUTTONUP() PENNARO_WM(0x0202, OnLButtonUp, MouseThunk)
#define ON_WM_LBUTTONDBLCLK() PENNARO_WM(0x0203, OnLButtonDblClk, MouseThunk)
#define ON_WM_RBUTTONDOWN() PENNARO_WM(0x0204, OnRButtonDown, MouseThunk)
#define ON_WM_RBUTTONUP() PENNARO_WM(0x0205, OnRButtonUp, MouseThunk)
#define ON_WM_RBUTTONDBLCLK() PENNARO_WM(0x0206, OnRButtonDblClk, MouseThunk)
#define ON_WM_MOUSEWHEEL() PENNARO_WM(0x020A, OnMouseWheel, WheelThunk)
#define ON_WM_MDIACTIVATE() PENNARO_WM(0x0222, OnMDIActivate, MdiActivateThunk)
#define ON_WM_CAPTURECHANGED() PENNARO_WM(0x0215, OnCaptureChanged, WindowThunk)
#define ON_WM_DROPFILES() PENNARO_WM(0x0233, OnDropFiles, DropFilesThunk)
#define ON_WM_DRAWCLIPBOARD() PENNARO_WM(0x0308, OnDrawClipboard, VoidThunk)
#define ON_WM_CHANGECBCHAIN() PENNARO_WM(0x030D, OnChangeCbChain, ChangeChainThunk)

#include "platform/mfc/detail/MessageThunks.h"
