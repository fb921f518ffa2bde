#include "platform/mfc/ControlBar.h"

#include <algorithm>

#include "platform/mfc/Docking.h"
#include "platform/mfc/FrameworkStrings.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/StatusBar.h"

namespace pennaro {

IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

CControlBar::~CControlBar() {
    if (m_hWnd && ::pennaro::IsWindow(m_hWnd)) {
        if (m_pDockBar) m_pDockBar->RemoveControlBar(this, FALSE);
        if (m_pDockSite) m_pDockSite->RemoveControlBar(this);
    }
    delete m_pDockContext;
}

BOOL CControlBar::CreateBar(const char16_t* className, DWORD style, CWnd* parent, UINT id, DWORD controlStyle) {
    m_dwStyle = style & CBRS_ALL;
    m_pDockSite = dynamic_cast<CFrameWnd*>(parent);
    const DWORD windowStyle = (style & ~CBRS_ALL) | controlStyle | WS_CHILD;
    if (!CreateEx(0, className, u"", windowStyle, 0, 0, 0, 0, AfxSafeHwnd(parent), HMENU{id})) return FALSE;
    if (m_pDockSite) m_pDockSite->AddControlBar(this);
    return TRUE;
}

void CControlBar::OnDestroy() {
    if (m_pDockContext) m_pDockContext->CancelDrag();
    if (m_pDockBar) m_pDockBar->RemoveControlBar(this, FALSE);
    m_pDockBar = nullptr;
    if (m_pDockSite) m_pDockSite->RemoveControlBar(this);
    Default();
}

BOOL CControlBar::IsOnItem(CPoint) const { return FALSE; }

BOOL CControlBar::OnCommand(WPARAM wParam, LPARAM lParam) {
    const HWND control{static_cast<std::uint64_t>(lParam)};
    const UINT id = LOWORD(wParam);
    CFrameWnd* site = GetDockingFrame();
    if (!control || !site) return CWnd::OnCommand(wParam, lParam);
    if (ReflectLastMsg(control)) return TRUE;
    if (id == 0) return FALSE;
    return site->OnCmdMsg(id, HIWORD(wParam), nullptr, nullptr);
}

void CControlBar::OnLButtonDown(UINT flags, CPoint point) {
    if (m_pDockContext && !IsOnItem(point)) {
        CPoint screen = point;
        ClientToScreen(&screen);
        m_pDockContext->StartDrag(screen, this);
        return;
    }
    CWnd::OnLButtonDown(flags, point);
}

void CControlBar::OnMouseMove(UINT flags, CPoint point) {
    if (m_pDockContext && m_pDockContext->IsDragging()) {
        CPoint screen = point;
        ClientToScreen(&screen);
        m_pDockContext->Move(screen);
        return;
    }
    CWnd::OnMouseMove(flags, point);
}

void CControlBar::OnLButtonUp(UINT flags, CPoint point) {
    if (m_pDockContext && m_pDockContext->IsDragging()) {
        CPoint screen = point;
        ClientToScreen(&screen);
        m_pDockContext->EndDrag(screen, (flags & MK_CONTROL) != 0);
        return;
    }
    CWnd::OnLButtonUp(flags, point);
}

void CControlBar::OnCaptureChanged(CWnd* window) {
    if (m_pDockContext && m_pDockContext->IsDragging() && AfxSafeHwnd(window) != m_hWnd) m_pDockContext->CancelDrag();
    CWnd::OnCaptureChanged(window);
}

CSize CControlBar::CalcFixedLayout(BOOL stretch, BOOL horizontal) {
    CRect rect;
    GetWindowRect(&rect);
    CSize size = rect.Size();
    if (stretch) {
        if (horizontal) size.cx = 32767;
        else size.cy = 32767;
    }
    return size;
}

CSize CControlBar::CalcDynamicLayout(int, DWORD mode) {
    return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZ) != 0);
}

BOOL CControlBar::IsVisible() const {
    if (m_nDelayedShow) return m_nDelayedShow > 0;
    return (GetStyle() & WS_VISIBLE) != 0;
}

void CControlBar::DelayShow(BOOL show) { m_nDelayedShow = show ? 1 : -1; }

BOOL CControlBar::ApplyDelayedShow() {
    if (!m_nDelayedShow) return FALSE;
    const bool show = m_nDelayedShow > 0;
    m_nDelayedShow = 0;
    if (show == ((GetStyle() & WS_VISIBLE) != 0)) return FALSE;
    ShowWindow(show ? SW_SHOWNA : SW_HIDE);
    return TRUE;
}

CFrameWnd* CControlBar::GetDockingFrame() const {
    return m_pDockSite ? m_pDockSite : GetParentFrame();
}

void CControlBar::EnableDocking(DWORD style) {
    m_dwDockStyle = style & (CBRS_ALIGN_ANY | CBRS_FLOAT_MULTI);
    if (m_dwDockStyle && !m_pDockContext) m_pDockContext = new CDockContext(this);
    if (!m_pDockSite) m_pDockSite = GetParentFrame();
}

void CControlBar::CalcInsideRect(CRect& rect, BOOL) const {
    rect.left += m_cxLeftBorder;
    rect.top += m_cyTopBorder;
    rect.right -= m_cxRightBorder;
    rect.bottom -= m_cyBottomBorder;
}

void CControlBar::PostNcDestroy() {
    if (m_bAutoDelete) delete this;
}

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam) {
    auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    if (!layout) return 0;
    ApplyDelayedShow();
    if (!(GetStyle() & WS_VISIBLE) || !(m_dwStyle & CBRS_ALIGN_ANY) || IsFloating()) return 0;
    const bool horizontal = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    DWORD mode = LM_STRETCH | (horizontal ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK);
    const CSize wanted = CalcDynamicLayout(horizontal ? layout->rect.Width() : layout->rect.Height(), mode);
    CRect& room = layout->rect;
    CRect place = room;
    if (m_dwStyle & CBRS_ALIGN_TOP) {
        place.bottom = std::min<LONG>(room.bottom, room.top + wanted.cy);
        room.top = place.bottom;
    } else if (m_dwStyle & CBRS_ALIGN_BOTTOM) {
        place.top = std::max<LONG>(room.top, room.bottom - wanted.cy);
        room.bottom = place.top;
    } else if (m_dwStyle & CBRS_ALIGN_LEFT) {
        place.right = std::min<LONG>(room.right, room.left + wanted.cx);
        room.left = place.right;
    } else if (m_dwStyle & CBRS_ALIGN_RIGHT) {
        place.left = std::max<LONG>(room.left, room.right - wanted.cx);
        room.right = place.left;
    }
    if (!horizontal) place.bottom = std::min<LONG>(place.bottom, place.top + wanted.cy);
    layout->sizeTotal = CSize(layout->sizeTotal.cx + (horizontal ? 0 : place.Width()),
                              layout->sizeTotal.cy + (horizontal ? place.Height() : 0));
    SetWindowPos(nullptr, place.left, place.top, place.Width(), place.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
    if (ApplyDelayedShow()) {
        if (CFrameWnd* frame = GetDockingFrame()) frame->RecalcLayout();
    }
    if (!(GetStyle() & WS_VISIBLE)) return 0;
    CFrameWnd* target = GetDockingFrame();
    if (target) OnUpdateCmdUI(target, static_cast<BOOL>(wParam));
    return 0;
}

// The status bar.

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    ON_WM_SIZE()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

namespace {

// An update handler's view of a pane.
class CStatusCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override {
        m_bEnableChanged = TRUE;
        auto* bar = static_cast<CStatusBar*>(m_pOther);
        const UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
        const UINT changed = on ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED);
        if (changed != style) bar->SetPaneStyle(static_cast<int>(m_nIndex), changed);
    }
    void SetCheck(int check) override {
        auto* bar = static_cast<CStatusBar*>(m_pOther);
        const UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
        const UINT changed = check ? (style | SBPS_POPOUT) : (style & ~SBPS_POPOUT);
        if (changed != style) bar->SetPaneStyle(static_cast<int>(m_nIndex), changed);
    }
    void SetText(const char* text) override {
        static_cast<CStatusBar*>(m_pOther)->SetPaneText(static_cast<int>(m_nIndex), text);
    }
};

}  // namespace

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) { return CreateEx(parent, 0, style, id); }

BOOL CStatusBar::CreateEx(CWnd* parent, DWORD controlStyle, DWORD style, UINT id) {
    // The framework lays the bar out itself.
    if (!CreateBar(kStatusBarClassName, style, parent, id,
                   controlStyle | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER))
        return FALSE;
    SendMessage(WM_SETFONT, GetStockFont(DEFAULT_GUI_FONT).Value());
    return TRUE;
}

int CStatusBar::TextWidth(const CString& text) const {
    const HFONT font{static_cast<std::uint64_t>(SendMessage(WM_GETFONT))};
    return static_cast<int>(
        font_metrics::TextWidth(FontRecord(font ? font : GetStockFont(DEFAULT_GUI_FONT)), text.Wide()));
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
    panes_.clear();
    BOOL all = TRUE;
    for (int i = 0; i < count; ++i) {
        Pane pane;
        pane.id = ids ? ids[i] : 0;
        if (pane.id != ID_SEPARATOR) {
            if (!pane.text.LoadString(pane.id)) all = FALSE;  // a pane without its string stays empty
            pane.cxText = TextWidth(pane.text);
        } else if (i == 0) {
            pane.style = SBPS_NOBORDERS | SBPS_STRETCH;
        }
        panes_.push_back(pane);
    }
    UpdateAllPanes(TRUE, TRUE);
    return all;
}

int CStatusBar::CommandToIndex(UINT id) const {
    for (std::size_t i = 0; i < panes_.size(); ++i)
        if (panes_[i].id == id) return static_cast<int>(i);
    return -1;
}

UINT CStatusBar::GetItemID(int index) const {
    return index >= 0 && index < GetCount() ? panes_[static_cast<std::size_t>(index)].id : 0;
}

void CStatusBar::GetItemRect(int index, RECT* rect) const {
    SendMessage(SB_GETRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect));
}

CString CStatusBar::GetPaneText(int index) const {
    return index >= 0 && index < GetCount() ? panes_[static_cast<std::size_t>(index)].text : CString();
}

BOOL CStatusBar::SetPaneText(int index, const char* text, BOOL update) {
    if (index < 0 || index >= GetCount()) return FALSE;
    Pane& pane = panes_[static_cast<std::size_t>(index)];
    const CString newText(text);
    if (pane.text == newText && !update) return TRUE;
    pane.text = newText;
    if (update) UpdateAllPanes(FALSE, TRUE);
    return TRUE;
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const {
    if (index < 0 || index >= GetCount()) return;
    const Pane& pane = panes_[static_cast<std::size_t>(index)];
    id = pane.id;
    style = pane.style;
    width = pane.cxText;
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
    if (index < 0 || index >= GetCount()) return;
    Pane& pane = panes_[static_cast<std::size_t>(index)];
    pane.id = id;
    pane.style = style;
    pane.cxText = width;
    UpdateAllPanes(TRUE, TRUE);
}

UINT CStatusBar::GetPaneStyle(int index) const {
    return index >= 0 && index < GetCount() ? panes_[static_cast<std::size_t>(index)].style : 0;
}

void CStatusBar::SetPaneStyle(int index, UINT style) {
    if (index < 0 || index >= GetCount()) return;
    panes_[static_cast<std::size_t>(index)].style = style;
    UpdateAllPanes(TRUE, TRUE);
}

void CStatusBar::UpdateAllPanes(BOOL updateRects, BOOL updateText) {
    if (!m_hWnd || panes_.empty()) return;
    if (updateRects) {
        RECT client;
        GetClientRect(&client);
        const int available = client.right - 2 * kStatusBorderX;
        int fixed = 0;
        for (const Pane& pane : panes_) fixed += pane.cxText + kStatusPanePadding;
        fixed += kStatusPartGap * (GetCount() - 1);
        int stretchExtra = std::max(0, available - fixed);
        std::vector<int> edges;
        int right = kStatusBorderX;
        bool stretched = false;
        for (std::size_t i = 0; i < panes_.size(); ++i) {
            if (i > 0) right += kStatusPartGap;
            right += panes_[i].cxText + kStatusPanePadding;
            if ((panes_[i].style & SBPS_STRETCH) && !stretched) {
                right += stretchExtra;
                stretched = true;
            }
            edges.push_back(right);
        }
        SendMessage(SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    }
    if (updateText) {
        for (std::size_t i = 0; i < panes_.size(); ++i) {
            const Pane& pane = panes_[i];
            WPARAM flags = i;
            if (pane.style & SBPS_NOBORDERS) flags |= SBT_NOBORDERS;
            if (pane.style & SBPS_POPOUT) flags |= SBT_POPOUT;
            if (pane.style & SBPS_OWNERDRAW) flags |= SBT_OWNERDRAW;
            // A disabled pane shows no text.
            const std::u16string text = (pane.style & SBPS_DISABLED) ? std::u16string() : pane.text.Wide();
            SendMessage(SB_SETTEXT, flags, reinterpret_cast<LPARAM>(text.c_str()));
        }
    }
}

CSize CStatusBar::CalcFixedLayout(BOOL stretch, BOOL horizontal) {
    const HFONT font{static_cast<std::uint64_t>(SendMessage(WM_GETFONT))};
    const int lineHeight = font_metrics::Metrics(FontRecord(font ? font : GetStockFont(DEFAULT_GUI_FONT))).tmHeight;
    const int height = lineHeight + 2 + 2 * kStatusBorderY;
    CRect rect;
    GetWindowRect(&rect);
    return CSize(stretch && horizontal ? 32767 : rect.Width(), height);
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* target, BOOL) {
    CStatusCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = panes_[state.m_nIndex].id;
        // A pane with a handler updates; the others are not disabled for want of one.
        state.DoUpdate(target, FALSE);
    }
}

BOOL CStatusBar::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message != WM_DRAWITEM) return CControlBar::OnChildNotify(message, wParam, lParam, result);
    DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    if (result) *result = TRUE;
    return TRUE;
}

void CStatusBar::OnSize(UINT, int, int) {
    Default();
    UpdateAllPanes(TRUE, FALSE);
}

LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam) {
    // The window's text is pane 0's (the frame's prompts).
    const auto* text = reinterpret_cast<const char16_t*>(lParam);
    if (CommandToIndex(ID_SEPARATOR) == 0 || GetCount() > 0) SetPaneText(0, CString(text ? text : u""));
    return TRUE;
}

}  // namespace pennaro
