#pragma once
// Docking: the frame's dock bars along its edges hold control bars in rows;
// a bar may leave them for a floating frame of its own and come back.
//
// Layout of a dock bar (horizontal; a vertical one is the same with the
// axes swapped): its rows one under the other, each as thick as its
// thickest visible bar (CalcFixedLayout(FALSE, horizontal) of each); the
// bars of a row side by side from the left in their order. An empty dock
// bar (or one whose bars are all hidden) takes no room.
//
// Dragging: a press on a bar off its items (its gripper), or on the
// caption of its floating frame, starts a drag; moving the pointer follows
// it and the release decides. A release within a dock bar's zone docks
// the bar there: the zone of a dock bar is its own rectangle, widened
// inward from the frame's client edge to kDockZoneDepth when thinner; the
// zones are tried top, bottom, left, right, each only when the bar may dock
// on that edge. In a dock bar the row under the pointer takes the bar
// (past the last row, a new last row; before the first, a new first row),
// before the first bar of that row whose middle is past the pointer.
// A release elsewhere, or with the control key down, floats the bar: its
// floating frame's window then has its top left where the drag moved the
// bar's own top left. A release where the press was does nothing.
#include "platform/mfc/Collections.h"
#include "platform/mfc/ControlBar.h"
#include "platform/mfc/File.h"

namespace pennaro {

inline constexpr UINT AFX_IDW_DOCKBAR_TOP = 0xE81B;
inline constexpr UINT AFX_IDW_DOCKBAR_LEFT = 0xE81C;
inline constexpr UINT AFX_IDW_DOCKBAR_RIGHT = 0xE81D;
inline constexpr UINT AFX_IDW_DOCKBAR_BOTTOM = 0xE81E;
inline constexpr UINT AFX_IDW_DOCKBAR_FLOAT = 0xE81F;

// How far into the client area from its edge a drop still docks on an
// edge whose dock bar is thinner than that.
inline constexpr int kDockZoneDepth = 20;

class CDockBar : public CControlBar {
    DECLARE_DYNAMIC(CDockBar)
public:
    explicit CDockBar(BOOL floating = FALSE);

    // `style`: WS_* and one CBRS_ALIGN_* edge; `id` one of AFX_IDW_DOCKBAR_*.
    BOOL Create(CWnd* parent, DWORD style, UINT id);
    // The room of the rows (stretched along the edge when `stretch`).
    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}

    // Takes `bar` (out of wherever it was) into the row `rect` (screen)
    // falls on, or a new last row.
    void DockControlBar(CControlBar* bar, const RECT* rect = nullptr);
    // Lets `bar` go; the frame lays out again when `layout`.
    BOOL RemoveControlBar(CControlBar* bar, BOOL layout = TRUE);
    int GetDockedCount() const;
    int GetDockedVisibleCount() const;
    BOOL IsFloatingDockBar() const { return m_bFloating; }

    // The rows of bars (each a list), and the same set back: empty rows
    // are dropped.
    std::vector<std::vector<CControlBar*>> Rows() const;
    void SetRows(const std::vector<std::vector<CControlBar*>>& rows);
    // Moves the bars to their places in the rows.
    void LayoutBars();
    // The row a drop at `screen` goes to and the place in it (see above).
    void DropPlace(CPoint screen, CControlBar* bar, int* row, int* place, BOOL* newRow) const;

    // The bars in order, a null ending each row, with a null first.
    CPtrArray m_arrBars;
    BOOL m_bFloating;

    afx_msg LRESULT OnSizeParentDock(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

protected:
    BOOL Horizontal() const;
    CSize BarSize(CControlBar* bar, BOOL horizontal) const;
};

// A drag of a bar in progress (see the file's comment).
class CDockContext {
public:
    explicit CDockContext(CControlBar* bar);
    // `holder` takes the capture: the bar, or its floating frame.
    void StartDrag(CPoint screen, CWnd* holder);
    void Move(CPoint screen);
    void EndDrag(CPoint screen, BOOL floatOnly);
    void CancelDrag();
    BOOL IsDragging() const { return m_bDragging; }

    CControlBar* m_pBar;
    CFrameWnd* m_pDockSite = nullptr;
    CPoint m_ptStart;
    CPoint m_ptLast;
    CRect m_rectStart;  // the bar's (or its floating frame's) screen rectangle at the press
    CRect m_rectDrag;   // where the drag has moved it
    BOOL m_bDragging = FALSE;
    BOOL m_bFromFloatingFrame = FALSE;
    CWnd* m_pHolder = nullptr;

    // The dock bar a release at `screen` docks on, or null.
    CDockBar* DockBarAt(CPoint screen) const;
};

// A frame of the small kind: a tool window with a caption and a system menu.
class CMiniFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMiniFrameWnd)
public:
    BOOL Create(const char16_t* className, const char* title, DWORD style, const RECT& rect, CWnd* parent = nullptr,
                UINT id = 0);
};

inline constexpr DWORD MFS_MOVEFRAME = 0x00000800;
inline constexpr DWORD MFS_4THICKFRAME = 0x00001000;
inline constexpr DWORD MFS_SYNCACTIVE = 0x00000100;
inline constexpr DWORD MFS_THICKFRAME = 0x00000200;
inline constexpr DWORD MFS_BLOCKSYSMENU = 0x00000400;

// The floating frame of a bar: its one dock bar (AFX_IDW_DOCKBAR_FLOAT)
// holds the bar, and the frame is sized to the bar. Closing it hides the bar.
class CMiniDockFrameWnd : public CMiniFrameWnd {
    DECLARE_DYNCREATE(CMiniDockFrameWnd)
public:
    CMiniDockFrameWnd();
    // The window (owned by `parent`) and its dock bar, aligned as `barStyle` says.
    virtual BOOL Create(CWnd* parent, DWORD barStyle);
    void RecalcLayout(BOOL notify = TRUE) override;
    // The bar it holds (the first), or null.
    CControlBar* GetBar() const;

    CDockBar m_wndDockBar;

    afx_msg void OnClose();
    // As small as the bar: no least size of a captioned window.
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg LRESULT OnNcLButtonDown(WPARAM hit, LPARAM point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* window);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bInRecalcLayout = FALSE;
};

// One bar's part of the dock state.
class CControlBarInfo {
public:
    UINT m_nBarID = 0;
    BOOL m_bVisible = TRUE;
    BOOL m_bFloating = FALSE;
    BOOL m_bHorz = TRUE;
    BOOL m_bDockBar = FALSE;
    CPoint m_pointPos{-1, -1};  // a floating bar's frame's top left (screen)
    UINT m_uMRUDockID = 0;      // the dock bar a docked bar is in
    DWORD m_dwMRUFloatStyle = 0;
    // A dock bar's bars as in m_arrBars, by id (0 ending each row).
    CArray<UINT, UINT> m_arrBarID;
    CControlBar* m_pBar = nullptr;

    // In the profile: section "<section>-Bar<index>".
    BOOL SaveState(const char* section, int index) const;
    BOOL LoadState(const char* section, int index);
    void Serialize(CArchive& archive);
};

// The arrangement of a frame's bars: where each is docked or floats, and
// whether it shows. In the profile: "<section>-Summary" holds "Bars" (the
// count), "ScreenCX" and "ScreenCY"; "<section>-Bar<n>" holds "BarID",
// "Visible", "Horz", "Floating", "XPos", "YPos", "MRUDockID", and for a
// dock bar "Bars" and "Bar#<i>" (the ids of its bars, 0 ending a row).
class CDockState : public CObject {
    DECLARE_SERIAL(CDockState)
public:
    CDockState() = default;
    ~CDockState() override;
    CDockState(const CDockState&) = delete;
    CDockState& operator=(const CDockState&) = delete;

    void LoadState(const char* section);
    void SaveState(const char* section) const;
    void Clear();
    void Serialize(CArchive& archive) override;
    DWORD GetVersion() const { return 1; }

    CArray<CControlBarInfo*, CControlBarInfo*> m_arrBarInfo;
};

// A bar made from a dialog template: its controls updated at idle through
// the frame's update handlers; as big as the template.
class CDialogBar : public CControlBar {
    DECLARE_DYNAMIC(CDialogBar)
public:
    BOOL Create(CWnd* parent, UINT templateId, UINT style, UINT id);
    BOOL Create(CWnd* parent, const char* templateName, UINT style, UINT id);
    // From a template the framework holds in memory.
    BOOL CreateIndirect(CWnd* parent, const DialogTemplate& dialogTemplate, UINT style, UINT id);
    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
    BOOL IsOnItem(CPoint point) const override;

    CSize m_sizeDefault;

private:
    BOOL CreateFrom(CWnd* parent, const ResourceName* name, const DialogTemplate* dialogTemplate, UINT style, UINT id);
};

}  // namespace pennaro
