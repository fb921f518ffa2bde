#include "platform/mfc/MdiFrame.h"

#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/Document.h"
#include "platform/mfc/View.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/ResourceLoading.h"
#include "platform/ui/SessionDesktop.h"

namespace pennaro {

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_COMMAND_EX(ID_WINDOW_ARRANGE, OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_CASCADE, OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_TILE_HORZ, OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_TILE_VERT, OnMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_VERT, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_NEW, OnUpdateMDIWindowCmd)
    ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

BOOL CMDIFrameWnd::LoadFrame(UINT id, DWORD style, CWnd* parent, CCreateContext* context) {
    if (!CFrameWnd::LoadFrame(id, style, parent, context)) return FALSE;
    m_hMenuDefault = ::pennaro::GetMenu(m_hWnd);
    return TRUE;
}

BOOL CMDIFrameWnd::OnCreateClient(CREATESTRUCT* create, CCreateContext*) {
    const HMENU bar = ::pennaro::GetMenu(m_hWnd);
    const HMENU windowMenu = bar ? GetWindowMenuPopup(bar) : HMENU{};
    return CreateClient(create, windowMenu ? CMenu::FromHandle(windowMenu) : nullptr);
}

BOOL CMDIFrameWnd::CreateClient(CREATESTRUCT*, CMenu* windowMenu) {
    CLIENTCREATESTRUCT ccs;
    ccs.hWindowMenu = windowMenu ? windowMenu->m_hMenu : HMENU{};
    ccs.idFirstChild = AFX_IDM_FIRST_MDICHILD;
    RECT area;
    GetClientRect(&area);
    m_hWndMDIClient = ::pennaro::CreateWindowEx(0, kMdiClientClassName, u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                                                0, area.right, area.bottom, m_hWnd, HMENU{AFX_IDW_PANE_FIRST},
                                                AfxGetInstanceHandle(), &ccs);
    return m_hWndMDIClient ? TRUE : FALSE;
}

HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU menuBar) {
    const int count = GetMenuItemCount(menuBar);
    for (int i = count - 1; i >= 0; --i) {
        const HMENU popup = GetSubMenu(menuBar, i);
        if (!popup) continue;
        for (int j = 0; j < GetMenuItemCount(popup); ++j) {
            const UINT id = GetMenuItemID(popup, j);
            if (id >= ID_WINDOW_NEW && id <= ID_WINDOW_SPLIT) return popup;
        }
    }
    return {};
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const {
    if (maximized) *maximized = FALSE;
    if (!m_hWndMDIClient) return nullptr;
    BOOL isMaximized = FALSE;
    const HWND active{static_cast<std::uint64_t>(
        ::pennaro::SendMessage(m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&isMaximized)))};
    if (maximized) *maximized = isMaximized;
    return dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(active));
}

void CMDIFrameWnd::MDIActivate(CWnd* child) {
    ::pennaro::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE, AfxSafeHwnd(child).Value(), 0);
}
void CMDIFrameWnd::MDIMaximize(CWnd* child) {
    ::pennaro::SendMessage(m_hWndMDIClient, WM_MDIMAXIMIZE, AfxSafeHwnd(child).Value(), 0);
}
void CMDIFrameWnd::MDIRestore(CWnd* child) {
    ::pennaro::SendMessage(m_hWndMDIClient, WM_MDIRESTORE, AfxSafeHwnd(child).Value(), 0);
}
void CMDIFrameWnd::MDINext() { ::pennaro::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 0); }
void CMDIFrameWnd::MDIPrev() { ::pennaro::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 1); }
void CMDIFrameWnd::MDICascade() { ::pennaro::SendMessage(m_hWndMDIClient, WM_MDICASCADE, 0, 0); }
void CMDIFrameWnd::MDITile(int how) { ::pennaro::SendMessage(m_hWndMDIClient, WM_MDITILE, static_cast<WPARAM>(how), 0); }
void CMDIFrameWnd::MDIIconArrange() { ::pennaro::SendMessage(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0); }

CMenu* CMDIFrameWnd::MDISetMenu(CMenu* frameMenu, CMenu* windowMenu) {
    const HMENU previous{static_cast<std::uint64_t>(::pennaro::SendMessage(
        m_hWndMDIClient, WM_MDISETMENU, frameMenu ? frameMenu->m_hMenu.Value() : 0,
        static_cast<LPARAM>(windowMenu ? windowMenu->m_hMenu.Value() : 0)))};
    DrawMenuBar();
    return previous ? CMenu::FromHandle(previous) : nullptr;
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
    CMDIChildWnd* child = MDIGetActive();
    return child ? static_cast<CFrameWnd*>(child) : this;
}

CDocument* CMDIFrameWnd::GetActiveDocument() {
    CMDIChildWnd* child = MDIGetActive();
    return child ? child->GetActiveDocument() : nullptr;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
    // The active child frame first: its view, its document, itself.
    if (CMDIChildWnd* child = MDIGetActive(); child && child->OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
    return CFrameWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* msg) {
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) {
        // The active document's accelerators, then the window keys, then the frame's.
        if (CMDIChildWnd* child = MDIGetActive(); child && child->m_hAccelShared &&
            TranslateAccelerator(m_hWnd, child->m_hAccelShared, msg))
            return TRUE;
        if (m_hWndMDIClient && TranslateMDISysAccel(m_hWndMDIClient, msg)) return TRUE;
    }
    return CFrameWnd::PreTranslateMessage(msg);
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::pennaro::DefFrameProc(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
    CString title = m_strTitle;
    CDocument* document = GetActiveDocument();
    if (addToTitle && document && !document->GetTitle().IsEmpty()) title += " - " + document->GetTitle();
    CString shown;
    GetWindowText(shown);
    if (shown != title) SetWindowText(title.GetString());
}

void CMDIFrameWnd::RecalcLayout(BOOL) {
    m_bDelayedLayout = FALSE;
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST);
}

void CMDIFrameWnd::ShowDefaultMenuIfNoChild() {
    if (MDIGetActive() || !m_hMenuDefault || ::pennaro::GetMenu(m_hWnd) == m_hMenuDefault) return;
    MDISetMenu(CMenu::FromHandle(m_hMenuDefault), nullptr);
}

BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT id) {
    switch (id) {
        case ID_WINDOW_ARRANGE: MDIIconArrange(); return TRUE;
        case ID_WINDOW_CASCADE: MDICascade(); return TRUE;
        case ID_WINDOW_TILE_HORZ: MDITile(MDITILE_HORIZONTAL); return TRUE;
        case ID_WINDOW_TILE_VERT: MDITile(MDITILE_VERTICAL); return TRUE;
        default: return FALSE;
    }
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* ui) { ui->Enable(MDIGetActive() != nullptr); }

void CMDIFrameWnd::OnWindowNew() {
    CMDIChildWnd* active = MDIGetActive();
    CDocument* document = active ? active->GetActiveDocument() : nullptr;
    CDocTemplate* docTemplate = document ? document->GetDocTemplate() : nullptr;
    if (!docTemplate) return;
    if (CFrameWnd* frame = docTemplate->CreateNewFrame(document, active)) docTemplate->InitialUpdateFrame(frame, document);
}

LRESULT CMDIFrameWnd::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam) {
    ShowDefaultMenuIfNoChild();
    return CFrameWnd::OnIdleUpdateCmdUI(wParam, lParam);
}

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_MDIACTIVATE()
    ON_WM_CLOSE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

int CMDIChildWnd::OnCreate(CREATESTRUCT* create) {
    // An MDI child's creation parameter is the MDICREATESTRUCT; the context rides in it.
    const auto* mcs = static_cast<const MDICREATESTRUCT*>(create->lpCreateParams);
    return OnCreateHelper(create, mcs ? reinterpret_cast<CCreateContext*>(mcs->lParam) : nullptr);
}

BOOL CMDIChildWnd::Create(const char16_t* className, const char* title, DWORD style, const RECT& rect,
                          CMDIFrameWnd* parent, CCreateContext* context) {
    if (!parent) parent = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (!parent || !parent->m_hWndMDIClient) return FALSE;
    AfxRegisterFrameworkClasses();
    m_strTitle = title;
    const std::u16string wideTitle = CString(title).Wide();
    CREATESTRUCT cs;
    cs.lpszClass = className;
    cs.lpszName = wideTitle.c_str();
    cs.style = static_cast<LONG>(style);
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.right - rect.left;
    cs.cy = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.bottom - rect.top;
    cs.hwndParent = parent->m_hWndMDIClient;
    cs.lpCreateParams = context;
    if (!PreCreateWindow(cs)) return FALSE;
    MDICREATESTRUCT mcs;
    mcs.szClass = cs.lpszClass;
    mcs.szTitle = cs.lpszName;
    mcs.hOwner = AfxGetInstanceHandle();
    mcs.x = cs.x;
    mcs.y = cs.y;
    mcs.cx = cs.cx;
    mcs.cy = cs.cy;
    // Shown by ActivateFrame once its views are there.
    mcs.style = static_cast<DWORD>(cs.style) & ~(WS_VISIBLE | WS_MAXIMIZE);
    mcs.lParam = reinterpret_cast<LPARAM>(context);
    HookNextCreation();
    const HWND made{static_cast<std::uint64_t>(
        ::pennaro::SendMessage(parent->m_hWndMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)))};
    return made ? TRUE : FALSE;
}

BOOL CMDIChildWnd::LoadFrame(UINT id, DWORD style, CWnd* parent, CCreateContext* context) {
    m_nIDHelp = id;
    CString title;
    title.LoadString(id);
    if (const int lineFeed = title.Find('\n'); lineFeed >= 0) title = title.Left(lineFeed);
    // The document template's shared menu and accelerators.
    if (context && context->m_pNewDocTemplate) {
        m_hMenuShared = context->m_pNewDocTemplate->m_hMenuShared;
        m_hAccelShared = context->m_pNewDocTemplate->m_hAccelTable;
    }
    auto* frame = dynamic_cast<CMDIFrameWnd*>(parent);
    return Create(kAfxFrameOrViewClass, title, style, RECT{CW_USEDEFAULT, CW_USEDEFAULT, 0, 0}, frame, context);
}

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& create) {
    if (!create.lpszClass) create.lpszClass = kAfxFrameOrViewClass;
    create.style |= WS_CHILD;
    return CFrameWnd::PreCreateWindow(create);
}

BOOL CMDIChildWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    MDIDestroy();
    return TRUE;
}

void CMDIChildWnd::ActivateFrame(int showCommand) {
    CMDIFrameWnd* frame = GetMDIFrame();
    if (showCommand == -1) {
        BOOL maximized = FALSE;
        if (frame) frame->MDIGetActive(&maximized);
        const DWORD style = GetStyle();
        // A style asking for it (set during creation) is not yet the state.
        if (style & WS_MAXIMIZE) ModifyStyle(WS_MAXIMIZE, 0);
        if (maximized || (style & WS_MAXIMIZE)) showCommand = SW_SHOWMAXIMIZED;
        else if (style & WS_MINIMIZE) showCommand = SW_SHOWMINIMIZED;
        else showCommand = SW_SHOW;
    }
    ShowWindow(showCommand);
    if (frame) frame->MDIActivate(this);
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
    const HWND client = ::pennaro::GetParent(m_hWnd);
    return client ? dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandlePermanent(::pennaro::GetParent(client))) : nullptr;
}

void CMDIChildWnd::MDIActivate() {
    if (CMDIFrameWnd* frame = GetMDIFrame()) frame->MDIActivate(this);
}

void CMDIChildWnd::MDIDestroy() {
    const HWND client = ::pennaro::GetParent(m_hWnd);
    if (client) ::pennaro::SendMessage(client, WM_MDIDESTROY, m_hWnd.Value(), 0);
    else ::pennaro::DestroyWindow(m_hWnd);
}

void CMDIChildWnd::MDIMaximize() {
    if (CMDIFrameWnd* frame = GetMDIFrame()) frame->MDIMaximize(this);
}

void CMDIChildWnd::MDIRestore() {
    if (CMDIFrameWnd* frame = GetMDIFrame()) frame->MDIRestore(this);
}

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::pennaro::DefMDIChildProc(m_hWnd, message, wParam, lParam);
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG*) {
    // The main frame translates the document's accelerators for its active child.
    return FALSE;
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL addToTitle) {
    CDocument* document = GetActiveDocument();
    CString title = document && addToTitle ? document->GetTitle() : m_strTitle;
    CString shown;
    GetWindowText(shown);
    if (shown != title) SetWindowText(title.GetString());
    if (CMDIFrameWnd* frame = GetMDIFrame()) frame->OnUpdateFrameTitle(TRUE);
}

void CMDIChildWnd::OnMDIActivate(BOOL activate, CWnd* activated, CWnd*) {
    CMDIFrameWnd* frame = GetMDIFrame();
    if (activate) {
        if (frame && m_hMenuShared) {
            const HMENU windowMenu = frame->GetWindowMenuPopup(m_hMenuShared);
            frame->MDISetMenu(CMenu::FromHandle(m_hMenuShared), windowMenu ? CMenu::FromHandle(windowMenu) : nullptr);
        }
        if (m_pViewActive) m_pViewActive->OnActivateView(TRUE, m_pViewActive, m_pViewActive);
        if (frame) frame->OnUpdateFrameTitle(TRUE);
    } else if (!activated && frame) {
        frame->ShowDefaultMenuIfNoChild();
    }
}

void CMDIChildWnd::OnClose() {
    if (CDocument* document = GetActiveDocument()) {
        if (!document->CanCloseFrame(this)) return;
        document->PreCloseFrame(this);
    }
    MDIDestroy();
}

void CMDIChildWnd::OnSize(UINT type, int cx, int cy) {
    CFrameWnd::OnSize(type, cx, cy);
    Default();
}

}  // namespace pennaro
