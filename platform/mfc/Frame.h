#pragma once
// Frame windows: a frame holds a view (or the panes its OnCreateClient
// builds), a menu, accelerators and a title, and routes commands: the
// active view (and through it its document) first, then the frame itself,
// then the application. Bars take their room first in RecalcLayout: each
// child is sent WM_SIZEPARENT with the rectangle left, and takes its part,
// in the order the children were made: the first bar made is outermost.
#include <vector>

#include "platform/mfc/Wnd.h"
#include "platform/ui/Accelerators.h"

namespace pennaro {

class CView;
class CDocument;
class CDocTemplate;

// How a frame is made for a document: the view class to make, and the
// document and template it shows.
struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    class CFrameWnd* m_pCurrentFrame = nullptr;
};

// What WM_SIZEPARENT carries: the rectangle still free (bars cut their
// part off it) and, while only measuring, the size they need.
struct AFX_SIZEPARENTPARAMS {
    CRect rect;
    CSize sizeTotal;
    BOOL bStretch = TRUE;
};

inline constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
inline constexpr DWORD FWS_PREFIXTITLE = 0x00004000;
inline constexpr DWORD FWS_SNAPTOBARS = 0x00002000;

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // From resource `id`: the title (the string's first part), the menu,
    // the accelerators and the icon of that id.
    virtual BOOL LoadFrame(UINT id, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                           CCreateContext* context = nullptr);
    BOOL Create(const char16_t* className, const char* title, DWORD style = WS_OVERLAPPEDWINDOW,
                const RECT& rect = RECT{CW_USEDEFAULT, CW_USEDEFAULT, 0, 0}, CWnd* parent = nullptr,
                const char16_t* menuName = nullptr, DWORD exStyle = 0, CCreateContext* context = nullptr);
    BOOL LoadAccelTable(const char16_t* name);
    BOOL LoadAccelTable(UINT id);
    BOOL PreCreateWindow(CREATESTRUCT& create) override;
    // Where the panes are made: by default the context's view.
    virtual BOOL OnCreateClient(CREATESTRUCT* create, CCreateContext* context);
    CWnd* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);

    // The layout: bars first (WM_SIZEPARENT), the rest to the pane.
    virtual void RecalcLayout(BOOL notify = TRUE);
    // Shows or hides a bar: at once (the layout follows), or with `delay`
    // at the next idle time.
    void ShowControlBar(class CControlBar* bar, BOOL show, BOOL delay);
    void RepositionBars(UINT firstId, UINT lastId, UINT fillId, CRect* clientLeft = nullptr);
    void DelayRecalcLayout(BOOL notify = TRUE);

    // Docking (Docking.cpp). EnableDocking makes a dock bar along each edge
    // `style` names (CBRS_ALIGN_*), in the order top, bottom, left, right,
    // keeping one the program made itself with that edge's id.
    void EnableDocking(DWORD style);
    // Docks `bar` in the dock bar of that id (0: the first of top, bottom,
    // left, right the bar may dock on), in the row `rect` (screen) falls on.
    void DockControlBar(class CControlBar* bar, UINT dockBarId = 0, const RECT* rect = nullptr);
    void DockControlBar(class CControlBar* bar, class CDockBar* dockBar, const RECT* rect = nullptr);
    // Floats `bar` in a floating frame whose window's top left is `point` (screen).
    void FloatControlBar(class CControlBar* bar, CPoint point, DWORD style = 0x2000 /* CBRS_ALIGN_TOP */);
    // The bar of that id among the bars made for this frame, or null.
    class CControlBar* GetControlBar(UINT id);
    void AddControlBar(class CControlBar* bar);
    void RemoveControlBar(class CControlBar* bar);
    // The bars' arrangement, and the same kept in the registry under `section`.
    void GetDockState(class CDockState& state) const;
    void SetDockState(const class CDockState& state);
    void SaveBarState(const char* section) const;
    void LoadBarState(const char* section);
    // The floating frames DockControlBar makes are of this class.
    const CRuntimeClass* m_pFloatingFrameClass = nullptr;
    std::vector<class CControlBar*> m_listControlBars;

    // Print preview begins (the visible bars hidden, kept in `state`) or
    // ends (they come back).
    virtual void OnSetPreviewMode(BOOL preview, struct CPrintPreviewState* state);
    CView* GetActiveView() const { return m_pViewActive; }
    virtual void SetActiveView(CView* view, BOOL notify = TRUE);
    virtual CDocument* GetActiveDocument();
    virtual CFrameWnd* GetActiveFrame() { return this; }
    virtual void ActivateFrame(int showCommand = -1);
    void InitialUpdateFrame(CDocument* document, BOOL makeVisible);

    // The prompt of a command: its string up to the first line feed.
    virtual void GetMessageString(UINT id, CString& message) const;
    // The bar that shows prompts (pane 0 of the status bar), or null.
    virtual CWnd* GetMessageBar();
    virtual void OnUpdateFrameTitle(BOOL addToTitle);
    void SetTitle(const char* title) { m_strTitle = title; }
    CString GetTitle() const { return m_strTitle; }

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
    // Whether this frame is the program's main window.
    BOOL IsMainFrame() const;

    HACCEL m_hAccelTable;
    UINT m_nIDHelp = 0;
    UINT m_nIDLastMessage = 0;
    UINT m_nIDTracking = 0;
    BOOL m_bAutoMenuEnable = TRUE;
    CString m_strTitle;
    CString m_strPrompt;  // the prompt shown last (for tests and bars)

    afx_msg int OnCreate(CREATESTRUCT* create);
    // The creation with its context (an MDI child finds it elsewhere).
    int OnCreateHelper(CREATESTRUCT* create, CCreateContext* context);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* old);
    afx_msg void OnInitMenuPopup(CMenu* popup, UINT index, BOOL systemMenu);
    afx_msg void OnMenuSelect(UINT item, UINT flags, HMENU menu);
    afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDropFiles(HDROP drop);
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
    // A bar's tip: the command's string after its line feed.
    afx_msg BOOL OnToolTipText(UINT id, NMHDR* header, LRESULT* result);

    DECLARE_MESSAGE_MAP()

protected:
    CView* m_pViewActive = nullptr;
    BOOL m_bDelayedLayout = FALSE;
    BOOL m_bDelayedNotify = FALSE;
    CMenu m_menu;  // the menu LoadFrame loaded
    CCreateContext* m_pCreatingContext = nullptr;
};

}  // namespace pennaro
