#pragma once
// Multiple-document frames: the main frame holds an MDI client, which holds
// a child frame per document window. Commands go to the active child frame
// first (its view, its document, the child frame itself), then to the main
// frame, then to the application. While a child is active the frame shows
// the shared menu of the child's document template, with the window list
// in its window menu; with none, the frame's own menu.
#include "platform/mfc/Frame.h"
#include "platform/ui/MdiClient.h"

namespace pennaro {

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    CMDIFrameWnd() = default;

    BOOL LoadFrame(UINT id, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                   CCreateContext* context = nullptr) override;
    BOOL OnCreateClient(CREATESTRUCT* create, CCreateContext* context) override;
    // Makes the MDI client (id AFX_IDW_PANE_FIRST), listing the children in `windowMenu`.
    virtual BOOL CreateClient(CREATESTRUCT* create, CMenu* windowMenu);
    // The popup of `menuBar` holding the window commands, or null.
    virtual HMENU GetWindowMenuPopup(HMENU menuBar);

    CMDIChildWnd* MDIGetActive(BOOL* maximized = nullptr) const;
    void MDIActivate(CWnd* child);
    void MDIMaximize(CWnd* child);
    void MDIRestore(CWnd* child);
    void MDINext();
    void MDIPrev();
    void MDICascade();
    void MDITile(int how = MDITILE_HORIZONTAL);
    void MDIIconArrange();
    CMenu* MDISetMenu(CMenu* frameMenu, CMenu* windowMenu);

    CFrameWnd* GetActiveFrame() override;
    CDocument* GetActiveDocument() override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnUpdateFrameTitle(BOOL addToTitle) override;
    void RecalcLayout(BOOL notify = TRUE) override;
    // Puts back the frame's own menu when no child is left.
    void ShowDefaultMenuIfNoChild();

    HWND m_hWndMDIClient;
    HMENU m_hMenuDefault;

    afx_msg BOOL OnMDIWindowCmd(UINT id);
    afx_msg void OnUpdateMDIWindowCmd(CCmdUI* ui);
    afx_msg void OnWindowNew();
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    CMDIChildWnd() = default;

    BOOL Create(const char16_t* className, const char* title, DWORD style, const RECT& rect, CMDIFrameWnd* parent,
                CCreateContext* context = nullptr);
    BOOL LoadFrame(UINT id, DWORD style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* parent = nullptr, CCreateContext* context = nullptr) override;
    BOOL PreCreateWindow(CREATESTRUCT& create) override;
    BOOL DestroyWindow() override;
    // Shows the child (maximised when its style says so or the active child
    // is maximised) and activates it.
    void ActivateFrame(int showCommand = -1) override;
    CMDIFrameWnd* GetMDIFrame() const;
    void MDIActivate();
    void MDIDestroy();
    void MDIMaximize();
    void MDIRestore();
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnUpdateFrameTitle(BOOL addToTitle) override;

    HMENU m_hMenuShared;  // the menu the main frame shows while this child is active
    HACCEL m_hAccelShared;

    afx_msg int OnCreate(CREATESTRUCT* create);
    afx_msg void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated);
    afx_msg void OnClose();
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};

}  // namespace pennaro
