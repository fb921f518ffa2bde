#include "platform/mfc/Frame.h"

#include "platform/mfc/ControlBar.h"
#include "platform/mfc/Docking.h"
#include "platform/mfc/Document.h"
#include "platform/mfc/FrameworkStrings.h"
#include "platform/mfc/View.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Input.h"
#include "platform/ui/ResourceLoading.h"

namespace pennaro {

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_INITMENUPOPUP()
    ON_WM_MENUSELECT()
    ON_WM_DROPFILES()
    ON_WM_ACTIVATE()
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, OnToolTipText)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() {
    if (m_hAccelTable) DestroyAcceleratorTable(m_hAccelTable);
}

BOOL CFrameWnd::LoadFrame(UINT id, DWORD style, CWnd* parent, CCreateContext* context) {
    m_nIDHelp = id;
    CString title;
    title.LoadString(id);
    const int lineFeed = title.Find('\n');
    if (lineFeed >= 0) title = title.Left(lineFeed);
    LoadAccelTable(id);
    const HMENU menu = LoadMenu(AfxGetResourceHandle(), ResourceName(static_cast<int>(id)));
    if (menu) m_menu.Attach(menu);
    if (!CreateEx(0, kAfxFrameOrViewClass, title.Wide().c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                  CW_USEDEFAULT, AfxSafeHwnd(parent), menu, context))
        return FALSE;
    if (menu) m_menu.Detach();  // the window holds it now
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

BOOL CFrameWnd::Create(const char16_t* className, const char* title, DWORD style, const RECT& rect, CWnd* parent,
                       const char16_t* menuName, DWORD exStyle, CCreateContext* context) {
    HMENU menu;
    if (menuName) menu = LoadMenu(AfxGetResourceHandle(), ResourceName(menuName));
    const int width = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.right - rect.left;
    const int height = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.bottom - rect.top;
    m_strTitle = title;
    return CreateEx(exStyle, className ? className : kAfxFrameOrViewClass, CString(title).Wide().c_str(), style,
                    rect.left, rect.top, width, height, AfxSafeHwnd(parent), menu, context);
}

BOOL CFrameWnd::LoadAccelTable(const char16_t* name) {
    if (m_hAccelTable) return FALSE;
    m_hAccelTable = LoadAccelerators(AfxGetResourceHandle(), ResourceName(name));
    return m_hAccelTable ? TRUE : FALSE;
}

BOOL CFrameWnd::LoadAccelTable(UINT id) {
    if (m_hAccelTable) return FALSE;
    m_hAccelTable = LoadAccelerators(AfxGetResourceHandle(), ResourceName(static_cast<int>(id)));
    return m_hAccelTable ? TRUE : FALSE;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& create) {
    if (!create.lpszClass) create.lpszClass = kAfxFrameOrViewClass;
    if ((create.style & FWS_ADDTOTITLE) && m_strTitle.IsEmpty() && create.lpszName) m_strTitle = CString(create.lpszName);
    create.style &= ~static_cast<LONG>(FWS_ADDTOTITLE | FWS_PREFIXTITLE | FWS_SNAPTOBARS);
    return TRUE;
}

int CFrameWnd::OnCreate(CREATESTRUCT* create) {
    return OnCreateHelper(create, static_cast<CCreateContext*>(create->lpCreateParams));
}

int CFrameWnd::OnCreateHelper(CREATESTRUCT* create, CCreateContext* context) {
    if (m_strTitle.IsEmpty() && create->lpszName) m_strTitle = CString(create->lpszName);
    if (!OnCreateClient(create, context)) return -1;
    RecalcLayout();
    // The status bar starts with the idle prompt.
    PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    return 0;
}

BOOL CFrameWnd::OnCreateClient(CREATESTRUCT*, CCreateContext* context) {
    if (context && context->m_pNewViewClass) return CreateView(context, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id) {
    CObject* made = context->m_pNewViewClass->CreateObject();
    auto* view = dynamic_cast<CWnd*>(made);
    if (!view) {
        delete made;
        return nullptr;
    }
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, id, context)) return nullptr;
    return view;
}

void CFrameWnd::RepositionBars(UINT firstId, UINT lastId, UINT fillId, CRect* clientLeft) {
    AFX_SIZEPARENTPARAMS layout;
    GetClientRect(&layout.rect);
    HWND fill;
    // In the order the bars were made (a new window goes to the top of the z
    // order, so from the bottom up): the first made takes the outermost room.
    HWND last;
    if (const HWND top = ::pennaro::GetWindow(m_hWnd, GW_CHILD)) last = ::pennaro::GetWindow(top, GW_HWNDLAST);
    for (HWND child = last; child; child = ::pennaro::GetWindow(child, GW_HWNDPREV)) {
        const UINT id = static_cast<UINT>(::pennaro::GetDlgCtrlID(child));
        if (id == fillId) fill = child;
        else if (id >= firstId && id <= lastId)
            ::pennaro::SendMessage(child, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    }
    if (clientLeft) *clientLeft = layout.rect;
    if (fill) ::pennaro::MoveWindow(fill, layout.rect.left, layout.rect.top, layout.rect.Width(), layout.rect.Height(), TRUE);
}

void CFrameWnd::RecalcLayout(BOOL) {
    m_bDelayedLayout = FALSE;
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST);
}

void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL delay) {
    if (!bar) return;
    bar->DelayShow(show);
    // A floating bar shows or hides with its floating frame, at once.
    if (bar->m_pDockBar && bar->m_pDockBar->m_bFloating) {
        bar->ApplyDelayedShow();
        if (auto* floating = dynamic_cast<CMiniDockFrameWnd*>(bar->m_pDockBar->GetParent())) {
            floating->ShowWindow(floating->m_wndDockBar.GetDockedVisibleCount() > 0 ? SW_SHOWNA : SW_HIDE);
            floating->RecalcLayout();
        }
    }
    if (!delay) RecalcLayout();
    else DelayRecalcLayout();
}

void CFrameWnd::DelayRecalcLayout(BOOL notify) {
    m_bDelayedLayout = TRUE;
    m_bDelayedNotify = notify;
}

void CFrameWnd::SetActiveView(CView* view, BOOL notify) {
    CView* previous = m_pViewActive;
    if (previous == view) return;
    m_pViewActive = view;
    if (notify && previous) previous->OnActivateView(FALSE, view, previous);
    if (notify && view) view->OnActivateView(TRUE, view, previous);
}

CDocument* CFrameWnd::GetActiveDocument() { return m_pViewActive ? m_pViewActive->GetDocument() : nullptr; }

void CFrameWnd::ActivateFrame(int showCommand) {
    if (showCommand == -1) showCommand = IsIconic() ? SW_RESTORE : SW_SHOW;
    ShowWindow(showCommand);
    if (IsWindowVisible()) BringWindowToTop();
}

void CFrameWnd::InitialUpdateFrame(CDocument* document, BOOL makeVisible) {
    CView* view = m_pViewActive;
    if (!view) {
        if (CWnd* pane = GetDlgItem(AFX_IDW_PANE_FIRST)) view = dynamic_cast<CView*>(pane);
        if (view) SetActiveView(view, FALSE);
    }
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    if (makeVisible) {
        CWinApp* app = AfxGetApp();
        ActivateFrame(app && app->m_pMainWnd == this ? app->m_nCmdShow : -1);
        if (view) view->OnActivateView(TRUE, view, view);
    }
    (void)document;
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::GetMessageString(UINT id, CString& message) const {
    message.LoadString(id);
    const int lineFeed = message.Find('\n');
    if (lineFeed >= 0) message = message.Left(lineFeed);
}

CWnd* CFrameWnd::GetMessageBar() { return GetDlgItem(AFX_IDW_STATUS_BAR); }

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
    CString title = m_strTitle;
    CDocument* document = GetActiveDocument();
    if (addToTitle && document && !document->GetTitle().IsEmpty()) {
        title = document->GetTitle() + (m_strTitle.IsEmpty() ? CString() : " - " + m_strTitle);
    }
    CString shown;
    GetWindowText(shown);
    if (shown != title) SetWindowText(title.GetString());
}

BOOL CFrameWnd::PreTranslateMessage(MSG* msg) {
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && m_hAccelTable)
        return TranslateAccelerator(m_hWnd, m_hAccelTable, msg) != 0;
    return FALSE;
}

BOOL CFrameWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
    // The active view first (it passes on to its document).
    if (CView* view = GetActiveView(); view && view->OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
    if (CWnd::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
    // The application last, once, from the main frame only.
    CWinApp* app = AfxGetApp();
    return app && IsMainFrame() && app->OnCmdMsg(id, code, extra, handlerInfo);
}

BOOL CFrameWnd::IsMainFrame() const {
    CWinApp* app = AfxGetApp();
    return app && app->m_pMainWnd == this;
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // A command for the frame counts as the last prompt.
    if (lParam == 0) m_nIDLastMessage = LOWORD(wParam);
    return CWnd::OnCommand(wParam, lParam);
}

void CFrameWnd::PostNcDestroy() { delete this; }

void CFrameWnd::OnDestroy() {
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    Default();
}

void CFrameWnd::OnClose() {
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // Every document is asked to save first; a refusal keeps the frame.
        if (!app->SaveAllModified()) return;
        app->CloseAllDocuments(FALSE);
        if (!app->m_pMainWnd) return;  // closing the documents closed the frame
    } else if (CDocument* document = GetActiveDocument()) {
        if (!document->CanCloseFrame(this)) return;
        document->PreCloseFrame(this);
    }
    DestroyWindow();
}

void CFrameWnd::OnSize(UINT type, int, int) {
    if (type != 1 /* SIZE_MINIMIZED */) RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd*) {
    if (m_pViewActive && AfxSafeHwnd(m_pViewActive)) m_pViewActive->SetFocus();
}

void CFrameWnd::OnActivate(UINT state, CWnd*, BOOL) {
    Default();
    if (state != WA_INACTIVE && m_pViewActive) m_pViewActive->OnActivateFrame(state, this);
}

void CFrameWnd::OnInitMenuPopup(CMenu* popup, UINT, BOOL systemMenu) {
    if (systemMenu || !popup) return;
    CCmdUI state;
    state.m_pMenu = popup;
    state.m_nIndexMax = popup->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = popup->GetMenuItemID(static_cast<int>(state.m_nIndex));
        if (state.m_nID == 0) continue;  // a separator
        if (state.m_nID == static_cast<UINT>(-1)) {
            // A sub-menu: updated through its first item's id, never
            // disabled for want of a handler.
            state.m_pSubMenu = popup->GetSubMenu(static_cast<int>(state.m_nIndex));
            if (!state.m_pSubMenu) continue;
            state.m_nID = state.m_pSubMenu->GetMenuItemID(0);
            if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1)) continue;
            state.DoUpdate(this, FALSE);
        } else {
            state.m_pSubMenu = nullptr;
            state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
        }
        // A handler may have taken items out: step back by as many and on
        // past the item just updated, so that none is skipped (one may be
        // updated twice, which leaves it as its handler sets it).
        const UINT count = popup->GetMenuItemCount();
        if (count < state.m_nIndexMax) {
            const UINT removed = state.m_nIndexMax - count;
            state.m_nIndex = state.m_nIndex >= removed ? state.m_nIndex - removed : 0;
            while (state.m_nIndex < count && popup->GetMenuItemID(static_cast<int>(state.m_nIndex)) == state.m_nID)
                ++state.m_nIndex;
        }
        state.m_nIndexMax = count;
    }
}

void CFrameWnd::OnMenuSelect(UINT item, UINT flags, HMENU) {
    // 0xFFFF with no menu: the menu closed.
    if (flags == 0xFFFF) {
        m_nIDTracking = AFX_IDS_IDLEMESSAGE;
    } else if (item == 0 || (flags & (MF_SEPARATOR | MF_POPUP))) {
        m_nIDTracking = 0;
    } else {
        m_nIDTracking = item;
    }
    SendMessage(WM_SETMESSAGESTRING, m_nIDTracking);
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
    const UINT previous = m_nIDLastMessage;
    if (lParam) {
        m_strPrompt = reinterpret_cast<const char*>(lParam);
    } else if (wParam) {
        GetMessageString(static_cast<UINT>(wParam), m_strPrompt);
    } else {
        m_strPrompt.Empty();
    }
    m_nIDLastMessage = static_cast<UINT>(wParam);
    m_nIDTracking = static_cast<UINT>(wParam);
    if (CWnd* bar = GetMessageBar()) bar->SetWindowText(m_strPrompt.GetString());
    return previous;
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
    if (m_bDelayedLayout) RecalcLayout(m_bDelayedNotify);
    // The floating bars are not among the frame's windows: they update here.
    const std::vector<CControlBar*> bars = m_listControlBars;
    for (CControlBar* bar : bars) {
        auto* dock = dynamic_cast<CDockBar*>(bar);
        if (!dock || !dock->m_bFloating || !dock->m_hWnd) continue;
        if (CWnd* floating = dock->GetParent(); floating && floating->IsWindowVisible())
            floating->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    }
    if (GetStyle() & WS_VISIBLE) OnUpdateFrameTitle(TRUE);
    return 0;
}

void CFrameWnd::OnDropFiles(HDROP) {}

BOOL CFrameWnd::OnToolTipText(UINT, NMHDR* header, LRESULT* result) {
    auto* info = reinterpret_cast<NMTTDISPINFO*>(header);
    // The tool is a command (a control's tool is its window: its id then).
    UINT id = static_cast<UINT>(header->idFrom);
    if (info->uFlags & TTF_IDISHWND) id = static_cast<UINT>(::pennaro::GetDlgCtrlID(HWND{id}));
    if (id == 0) return FALSE;
    CString text;
    text.LoadString(id);
    const int lineFeed = text.Find('\n');
    const CString tip = lineFeed >= 0 ? text.Mid(lineFeed + 1) : CString();
    const std::u16string wide = tip.Wide();
    const std::size_t length = std::min<std::size_t>(wide.size(), 79);
    std::copy_n(wide.begin(), length, info->szText);
    info->szText[length] = u'\0';
    if (result) *result = 0;
    return TRUE;
}

}  // namespace pennaro
