#pragma once
// Windows as objects. A CWnd is attached to its window from the window's
// first message on (CreateEx) or when it subclasses an existing window;
// from then on messages reach WindowProc, which dispatches them through the
// message maps: commands and notifications to OnCommand and OnNotify (which
// first let the control that sent them handle them itself, reflected), the
// rest to the ON_WM_* and ON_MESSAGE entries; what no entry takes goes to
// DefWindowProc (the window's original procedure).
//
// An exception by pointer that leaves a handler reaches the thread's
// ProcessWndProcException, whose answer the message gets.
#include <cstdint>

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Geometry.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/String.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Regions.h"
#include "platform/ui/Timers.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/Windows.h"

namespace pennaro {

class CDC;
class CFrameWnd;
class CScrollBar;
class CDataExchange;
struct CCreateContext;
struct NMHDR;
struct MINMAXINFO;
struct DRAWITEMSTRUCT;
struct MEASUREITEMSTRUCT;
struct WINDOWPOS;

// The framework's own messages.
inline constexpr UINT WM_QUERYAFXWNDPROC = 0x0360;
inline constexpr UINT WM_SIZEPARENT = 0x0361;
inline constexpr UINT WM_SETMESSAGESTRING = 0x0362;
inline constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;
inline constexpr UINT WM_INITIALUPDATE = 0x0364;
inline constexpr UINT WM_COMMANDHELP = 0x0365;
inline constexpr UINT WM_HELPHITTEST = 0x0366;
inline constexpr UINT WM_EXITHELPMODE = 0x0367;
inline constexpr UINT WM_RECALCPARENT = 0x0368;
inline constexpr UINT WM_KICKIDLE = 0x036A;
inline constexpr UINT WM_FLOATSTATUS = 0x036D;
inline constexpr UINT WM_ACTIVATETOPLEVEL = 0x036E;

// The framework's window classes (static-link names, which other programs
// of the suite look for).
inline constexpr const char16_t* kAfxWndClass = u"AfxWnd42s";
inline constexpr const char16_t* kAfxFrameOrViewClass = u"AfxFrameOrView42s";
inline constexpr const char16_t* kAfxMdiFrameClass = u"AfxMDIFrame42s";
inline constexpr const char16_t* kAfxControlBarClass = u"AfxControlBar42s";

// Child window ids of the framework.
inline constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
inline constexpr UINT AFX_IDW_PANE_LAST = 0xE9FF;
inline constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
inline constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
inline constexpr UINT AFX_IDM_FIRST_MDICHILD = 0xFF00;
inline constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;

class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
public:
    CWnd();
    ~CWnd() override;  // destroys its window when it still has one

    HWND m_hWnd;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    friend bool operator==(const CWnd& a, const CWnd& b) { return &a == &b; }

    // The object of a handle: its own (permanent) object, else a temporary
    // one until the thread's next idle time. Null for a null handle.
    static CWnd* FromHandle(HWND window);
    static CWnd* FromHandlePermanent(HWND window);
    BOOL Attach(HWND window);
    HWND Detach();
    // Takes over an existing window's procedure (the old one becomes
    // DefWindowProc's).
    BOOL SubclassWindow(HWND window);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();

    // Creation. PreCreateWindow may change the CREATESTRUCT first.
    virtual BOOL Create(const char16_t* className, const char16_t* windowName, DWORD style, const RECT& rect,
                        CWnd* parent, UINT id, CCreateContext* context = nullptr);
    BOOL CreateEx(DWORD exStyle, const char16_t* className, const char16_t* windowName, DWORD style, int x, int y,
                  int width, int height, HWND parent, HMENU menuOrId, void* param = nullptr);
    BOOL CreateEx(DWORD exStyle, const char16_t* className, const char16_t* windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id, void* param = nullptr);
    virtual BOOL PreCreateWindow(CREATESTRUCT& create);
    virtual BOOL DestroyWindow();
    // After the window's last message; frames and views delete themselves here.
    virtual void PostNcDestroy();

    // Messages.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // DefWindowProc with the message being handled now.
    LRESULT Default();
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A notification the parent passes back to the control that sent it;
    // TRUE when the control handled it (the parent then does not).
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    static BOOL ReflectLastMsg(HWND child, LRESULT* result = nullptr);
    // Called for each message before it is dispatched (the focus window,
    // then its parents); TRUE when it was handled.
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Commands and user-interface updates through the message map.
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

    // Data exchange (dialogs and form views).
    virtual void DoDataExchange(CDataExchange* exchange);
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    // Runs the update handlers of the child controls (buttons of a bar or
    // dialog) through `target`.
    void UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler);

    // Relations.
    CWnd* GetParent() const;
    CWnd* SetParent(CWnd* parent);
    CWnd* GetOwner() const;
    void SetOwner(CWnd* owner) { m_hWndOwner = owner ? owner->m_hWnd : HWND{}; }
    CWnd* GetTopLevelParent() const;
    CFrameWnd* GetParentFrame() const;
    CFrameWnd* GetTopLevelFrame() const;
    // The window that should own a message box: the top-level parent of
    // `parent` (or of the main window), its last active popup.
    static CWnd* GetSafeOwner(CWnd* parent = nullptr, HWND* topLevel = nullptr);
    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int id);
    CWnd* GetWindow(UINT relation) const;
    CWnd* GetTopWindow() const;
    CWnd* GetNextWindow(UINT relation = GW_HWNDNEXT) const;
    BOOL IsChild(const CWnd* other) const;
    // Sends to every child (and, when `deep`, their children).
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL deep = TRUE,
                                  BOOL permanentOnly = FALSE);

    // Wrappers of the window calls.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL ShowWindow(int command);
    void UpdateWindow();
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
    void ValidateRect(const RECT* rect);
    BOOL RedrawWindow(const RECT* rect = nullptr, HRGN region = {}, UINT flags = 0x0105);
    void GetClientRect(RECT* rect) const;
    void GetWindowRect(RECT* rect) const;
    void ClientToScreen(POINT* point) const;
    void ClientToScreen(RECT* rect) const;
    void ScreenToClient(POINT* point) const;
    void ScreenToClient(RECT* rect) const;
    void MapWindowPoints(CWnd* to, RECT* rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT& rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags);
    void CenterWindow(CWnd* alternateOwner = nullptr);
    void SetWindowText(const char* text);
    void SetWindowText(const char16_t* text);
    int GetWindowText(CString& text) const;
    int GetWindowTextLength() const;
    void SetDlgItemText(int id, const char* text);
    int GetDlgItemText(int id, CString& text) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int first, int last, int check);
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsWindowVisible() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    CWnd* SetFocus();
    static CWnd* GetFocus();
    static CWnd* GetActiveWindow();
    CWnd* SetActiveWindow();
    BOOL SetForegroundWindow();
    void BringWindowToTop();
    CWnd* SetCapture();
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC procedure = nullptr);
    BOOL KillTimer(UINT_PTR id);
    CMenu* GetMenu() const;
    BOOL SetMenu(CMenu* menu);
    void DrawMenuBar();
    CMenu* GetSystemMenu(BOOL revert) const;
    int MessageBox(const char* text, const char* caption = nullptr, UINT type = 0);
    void SetRedraw(BOOL redraw = TRUE);
    // Recorded: whether the window takes dropped files.
    void DragAcceptFiles(BOOL accept = TRUE);
    BOOL AcceptsDroppedFiles() const { return m_bAcceptFiles; }
    // Tool tips for the window's children (recorded; the bars of the
    // framework show them).
    BOOL EnableToolTips(BOOL enable = TRUE);
    virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFO* info) const;

    // Default handlers of the ON_WM_* entries: each lets the window's
    // default procedure have the message.
    afx_msg int OnCreate(CREATESTRUCT* create);
    afx_msg BOOL OnNcCreate(CREATESTRUCT* create);
    afx_msg void OnDestroy();
    afx_msg void OnNcDestroy();
    afx_msg void OnMove(int x, int y);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
    afx_msg void OnActivateApp(BOOL active, DWORD thread);
    afx_msg void OnSetFocus(CWnd* old);
    afx_msg void OnKillFocus(CWnd* next);
    afx_msg void OnEnable(BOOL enable);
    afx_msg void OnPaint();
    afx_msg void OnNcPaint();
    afx_msg void OnClose();
    afx_msg BOOL OnQueryEndSession();
    afx_msg void OnEndSession(BOOL ending);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnSysColorChange();
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg void OnSettingChange(UINT flags, const char* section);
    afx_msg void OnCancelMode();
    afx_msg BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    afx_msg int OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg void OnDrawItem(int id, DRAWITEMSTRUCT* item);
    afx_msg void OnMeasureItem(int id, MEASUREITEMSTRUCT* item);
    afx_msg void OnWindowPosChanging(WINDOWPOS* pos);
    afx_msg void OnWindowPosChanged(WINDOWPOS* pos);
    afx_msg void OnContextMenu(CWnd* window, CPoint point);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg BOOL OnNcActivate(BOOL active);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg void OnKeyUp(UINT key, UINT repeat, UINT flags);
    afx_msg void OnChar(UINT key, UINT repeat, UINT flags);
    afx_msg void OnSysKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg void OnSysKeyUp(UINT key, UINT repeat, UINT flags);
    afx_msg void OnSysChar(UINT key, UINT repeat, UINT flags);
    afx_msg void OnSysCommand(UINT id, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    afx_msg void OnVScroll(UINT code, UINT position, CScrollBar* bar);
    afx_msg void OnInitMenu(CMenu* menu);
    afx_msg void OnInitMenuPopup(CMenu* popup, UINT index, BOOL systemMenu);
    afx_msg void OnMenuSelect(UINT item, UINT flags, HMENU menu);
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT kind);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonUp(UINT flags, CPoint point);
    afx_msg void OnRButtonDblClk(UINT flags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated);
    afx_msg void OnCaptureChanged(CWnd* window);
    afx_msg void OnDropFiles(HDROP drop);
    afx_msg void OnDrawClipboard();
    afx_msg void OnChangeCbChain(HWND removed, HWND after);

    DECLARE_MESSAGE_MAP()

protected:
    friend LRESULT AfxCallWndProc(CWnd* window, HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
    // Hooks the next window this thread creates to this object.
    void HookNextCreation();

    WNDPROC m_pfnSuper;  // the procedure the window had before this object took it
    HWND m_hWndOwner;    // the owner set by SetOwner (for command routing)
    BOOL m_bAcceptFiles = FALSE;
    BOOL m_bToolTips = FALSE;

private:
    void Attached(HWND window, WNDPROC previous);
};

// The handle of a window object that may be null.
inline HWND AfxSafeHwnd(const CWnd* window) { return window ? window->m_hWnd : HWND{}; }

// The procedure of windows attached to objects.
LRESULT AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT AfxCallWndProc(CWnd* window, HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
// Registers the framework's window classes (once); they use AfxWndProc.
void AfxRegisterFrameworkClasses();
// The message being handled by the calling thread's innermost WindowProc.
const MSG* AfxGetCurrentMessage();

}  // namespace pennaro
