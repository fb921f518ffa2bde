#include "platform/mfc/Docking.h"

#include <algorithm>

#include "platform/mfc/WinApp.h"
#include "platform/ui/WindowPlacement.h"

namespace pennaro {

IMPLEMENT_DYNAMIC(CDockBar, CControlBar)
IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CMiniFrameWnd)
IMPLEMENT_SERIAL(CDockState, CObject, 1)
IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

namespace {

constexpr UINT kDockBarIds[] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT,
                                AFX_IDW_DOCKBAR_RIGHT};

DWORD AlignOfDockBar(UINT id) {
    switch (id) {
        case AFX_IDW_DOCKBAR_TOP: return CBRS_ALIGN_TOP;
        case AFX_IDW_DOCKBAR_BOTTOM: return CBRS_ALIGN_BOTTOM;
        case AFX_IDW_DOCKBAR_LEFT: return CBRS_ALIGN_LEFT;
        case AFX_IDW_DOCKBAR_RIGHT: return CBRS_ALIGN_RIGHT;
        default: return 0;
    }
}

// The border a docked bar shows towards the frame's client area.
DWORD BorderOfAlign(DWORD align) {
    if (align & CBRS_ALIGN_TOP) return CBRS_BORDER_BOTTOM;
    if (align & CBRS_ALIGN_BOTTOM) return CBRS_BORDER_TOP;
    if (align & CBRS_ALIGN_LEFT) return CBRS_BORDER_RIGHT;
    if (align & CBRS_ALIGN_RIGHT) return CBRS_BORDER_LEFT;
    return 0;
}

CDockBar* DockBarOf(CFrameWnd* frame, UINT id) {
    return dynamic_cast<CDockBar*>(frame ? frame->GetControlBar(id) : nullptr);
}

// The floating frame a bar is in, or null.
CMiniDockFrameWnd* FloatingFrameOf(const CControlBar* bar) {
    if (!bar || !bar->m_pDockBar || !bar->m_pDockBar->m_bFloating) return nullptr;
    return dynamic_cast<CMiniDockFrameWnd*>(bar->m_pDockBar->GetParent());
}

}  // namespace

// Dock bars.

BEGIN_MESSAGE_MAP(CDockBar, CControlBar)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParentDock)
END_MESSAGE_MAP()

CDockBar::CDockBar(BOOL floating) : m_bFloating(floating) { m_arrBars.Add(nullptr); }

BOOL CDockBar::Create(CWnd* parent, DWORD style, UINT id) {
    m_dwStyle = style & CBRS_ALL;
    if (id == AFX_IDW_DOCKBAR_FLOAT) m_bFloating = TRUE;
    CFrameWnd* frame = dynamic_cast<CFrameWnd*>(parent);
    if (!CreateEx(0, kAfxControlBarClass, u"", (style & ~CBRS_ALL) | WS_CHILD | WS_CLIPCHILDREN, 0, 0, 0, 0,
                  AfxSafeHwnd(parent), HMENU{id}))
        return FALSE;
    // A floating frame's dock bar belongs to the frame the floating frame belongs to.
    if (m_bFloating && frame) frame = dynamic_cast<CFrameWnd*>(frame->GetOwner());
    m_pDockSite = frame;
    if (m_pDockSite) m_pDockSite->AddControlBar(this);
    return TRUE;
}

BOOL CDockBar::Horizontal() const {
    if (m_bFloating) return (m_dwStyle & CBRS_ORIENT_VERT) == 0;
    return (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
}

CSize CDockBar::BarSize(CControlBar* bar, BOOL horizontal) const {
    return bar->CalcFixedLayout(FALSE, horizontal);
}

std::vector<std::vector<CControlBar*>> CDockBar::Rows() const {
    std::vector<std::vector<CControlBar*>> rows;
    std::vector<CControlBar*> row;
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
        auto* bar = static_cast<CControlBar*>(m_arrBars[i]);
        if (bar) {
            row.push_back(bar);
        } else if (!row.empty()) {
            rows.push_back(row);
            row.clear();
        }
    }
    if (!row.empty()) rows.push_back(row);
    return rows;
}

void CDockBar::SetRows(const std::vector<std::vector<CControlBar*>>& rows) {
    m_arrBars.RemoveAll();
    m_arrBars.Add(nullptr);
    for (const auto& row : rows) {
        if (row.empty()) continue;
        for (CControlBar* bar : row) m_arrBars.Add(bar);
        m_arrBars.Add(nullptr);
    }
}

int CDockBar::GetDockedCount() const {
    int count = 0;
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (m_arrBars[i]) ++count;
    return count;
}

int CDockBar::GetDockedVisibleCount() const {
    int count = 0;
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (auto* bar = static_cast<CControlBar*>(m_arrBars[i]); bar && bar->IsVisible()) ++count;
    return count;
}

CSize CDockBar::CalcFixedLayout(BOOL stretch, BOOL horizontal) {
    const BOOL horz = Horizontal();
    LONG thickness = 0, length = 0;
    for (const auto& row : Rows()) {
        LONG rowThickness = 0, rowLength = 0;
        for (CControlBar* bar : row) {
            if (!bar->IsVisible()) continue;
            const CSize size = BarSize(bar, horz);
            rowThickness = std::max<LONG>(rowThickness, horz ? size.cy : size.cx);
            rowLength += horz ? size.cx : size.cy;
        }
        thickness += rowThickness;
        length = std::max(length, rowLength);
    }
    CSize size = horz ? CSize(length, thickness) : CSize(thickness, length);
    if (stretch) {
        if (horizontal) size.cx = 32767;
        else size.cy = 32767;
    }
    return size;
}

void CDockBar::LayoutBars() {
    const BOOL horz = Horizontal();
    LONG at = 0;  // the row's edge across the dock bar
    for (const auto& row : Rows()) {
        LONG rowThickness = 0, along = 0;
        for (CControlBar* bar : row) {
            bar->ApplyDelayedShow();
            if (!bar->IsVisible()) continue;
            rowThickness = std::max<LONG>(rowThickness, horz ? BarSize(bar, horz).cy : BarSize(bar, horz).cx);
        }
        for (CControlBar* bar : row) {
            if (!bar->IsVisible()) continue;
            const CSize size = BarSize(bar, horz);
            if (horz) {
                bar->SetWindowPos(nullptr, along, at, size.cx, rowThickness, SWP_NOZORDER | SWP_NOACTIVATE);
                along += size.cx;
            } else {
                bar->SetWindowPos(nullptr, at, along, rowThickness, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
                along += size.cy;
            }
        }
        at += rowThickness;
    }
}

LRESULT CDockBar::OnSizeParentDock(WPARAM wParam, LPARAM lParam) {
    for (const auto& row : Rows())
        for (CControlBar* bar : row) bar->ApplyDelayedShow();
    const LRESULT result = OnSizeParent(wParam, lParam);
    LayoutBars();
    return result;
}

void CDockBar::DockControlBar(CControlBar* bar, const RECT* rect) {
    if (!bar || !m_hWnd) return;
    std::vector<std::vector<CControlBar*>> rows = Rows();
    int row = static_cast<int>(rows.size()), place = 0;
    BOOL newRow = TRUE;
    if (rect) {
        const CPoint middle((rect->left + rect->right) / 2, (rect->top + rect->bottom) / 2);
        DropPlace(CPoint(rect->left, middle.y), bar, &row, &place, &newRow);
        if (!Horizontal()) DropPlace(CPoint(middle.x, rect->top), bar, &row, &place, &newRow);
    }
    CDockBar* old = bar->m_pDockBar;
    CMiniDockFrameWnd* oldFloating = FloatingFrameOf(bar);
    // Out of the rows it was in (this dock bar's too), keeping the indices.
    if (old == this) {
        for (auto& r : rows) r.erase(std::remove(r.begin(), r.end(), bar), r.end());
    } else if (old) {
        old->RemoveControlBar(bar, FALSE);
    }
    if (newRow || row >= static_cast<int>(rows.size())) {
        rows.insert(rows.begin() + std::clamp(row, 0, static_cast<int>(rows.size())), std::vector<CControlBar*>{bar});
    } else {
        auto& target = rows[static_cast<std::size_t>(row)];
        target.insert(target.begin() + std::clamp(place, 0, static_cast<int>(target.size())), bar);
    }
    SetRows(rows);
    // The bar takes this dock bar's edge (a floating one keeps its orientation).
    DWORD style = bar->GetBarStyle() & ~(CBRS_ALIGN_ANY | CBRS_BORDER_ANY | CBRS_FLOATING);
    if (m_bFloating) style |= CBRS_FLOATING | (m_dwStyle & CBRS_ALIGN_ANY);
    else style |= (m_dwStyle & CBRS_ALIGN_ANY) | BorderOfAlign(m_dwStyle);
    bar->m_pDockBar = this;
    if (bar->GetParent() != this) bar->SetParent(this);
    bar->SetBarStyle(style);
    if (oldFloating && oldFloating != GetParent()) {
        if (oldFloating->m_wndDockBar.GetDockedCount() == 0) oldFloating->DestroyWindow();
        else oldFloating->RecalcLayout();
    } else if (old && old != this && old->m_bFloating) {
        if (auto* frame = dynamic_cast<CMiniDockFrameWnd*>(old->GetParent())) frame->RecalcLayout();
    }
    if (m_bFloating) {
        if (auto* frame = dynamic_cast<CMiniDockFrameWnd*>(GetParent())) frame->RecalcLayout();
    }
    if (CFrameWnd* site = bar->GetDockingFrame()) site->RecalcLayout();
}

BOOL CDockBar::RemoveControlBar(CControlBar* bar, BOOL layout) {
    BOOL found = FALSE;
    auto rows = Rows();
    for (auto& r : rows) {
        const auto it = std::find(r.begin(), r.end(), bar);
        if (it == r.end()) continue;
        r.erase(it);
        found = TRUE;
    }
    if (!found) return FALSE;
    SetRows(rows);
    if (bar->m_pDockBar == this) bar->m_pDockBar = nullptr;
    if (layout && m_pDockSite) m_pDockSite->RecalcLayout();
    return TRUE;
}

void CDockBar::DropPlace(CPoint screen, CControlBar* bar, int* row, int* place, BOOL* newRow) const {
    const BOOL horz = Horizontal();
    const auto rows = Rows();
    *newRow = TRUE;
    *row = static_cast<int>(rows.size());
    *place = 0;
    auto across = [&](const CRect& r, LONG* from, LONG* to) {
        *from = horz ? r.top : r.left;
        *to = horz ? r.bottom : r.right;
    };
    const LONG pointAcross = horz ? screen.y : screen.x;
    const LONG pointAlong = horz ? screen.x : screen.y;
    bool any = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        LONG from = 0, to = 0;
        bool seen = false;
        for (CControlBar* b : rows[i]) {
            if (!b->IsVisible() || !b->m_hWnd) continue;
            CRect r;
            b->GetWindowRect(&r);
            LONG f, t;
            across(r, &f, &t);
            from = seen ? std::min(from, f) : f;
            to = seen ? std::max(to, t) : t;
            seen = true;
        }
        if (!seen) continue;
        if (!any && pointAcross < from) {
            *row = static_cast<int>(i);  // before the first row: a new first row
            return;
        }
        any = true;
        if (pointAcross >= from && pointAcross < to) {
            *newRow = FALSE;
            *row = static_cast<int>(i);
            int index = 0;
            for (CControlBar* b : rows[i]) {
                if (b == bar) continue;
                CRect r;
                b->GetWindowRect(&r);
                const LONG middle = horz ? (r.left + r.right) / 2 : (r.top + r.bottom) / 2;
                if (middle > pointAlong) break;
                ++index;
            }
            *place = index;
            // The bar's own row: its index counts without it.
            return;
        }
    }
}

// The frame's side.

void CFrameWnd::AddControlBar(CControlBar* bar) {
    if (bar && std::find(m_listControlBars.begin(), m_listControlBars.end(), bar) == m_listControlBars.end())
        m_listControlBars.push_back(bar);
}

void CFrameWnd::RemoveControlBar(CControlBar* bar) {
    m_listControlBars.erase(std::remove(m_listControlBars.begin(), m_listControlBars.end(), bar),
                            m_listControlBars.end());
}

CControlBar* CFrameWnd::GetControlBar(UINT id) {
    for (CControlBar* bar : m_listControlBars)
        if (bar->m_hWnd && static_cast<UINT>(bar->GetDlgCtrlID()) == id) {
            if (auto* dock = dynamic_cast<CDockBar*>(bar); dock && dock->m_bFloating) continue;
            return bar;
        }
    return nullptr;
}

void CFrameWnd::EnableDocking(DWORD style) {
    for (UINT id : kDockBarIds) {
        const DWORD align = AlignOfDockBar(id);
        if (!(style & align)) continue;
        if (CWnd* existing = GetDlgItem(static_cast<int>(id))) {
            // A dock bar the program made itself stays (and joins the list).
            if (auto* dock = dynamic_cast<CDockBar*>(existing)) AddControlBar(dock);
            continue;
        }
        auto* dock = new CDockBar;
        dock->m_bAutoDelete = TRUE;
        if (!dock->Create(this, WS_CLIPSIBLINGS | WS_CHILD | WS_VISIBLE | align, id)) delete dock;
    }
    if (!m_pFloatingFrameClass) m_pFloatingFrameClass = RUNTIME_CLASS(CMiniDockFrameWnd);
}

void CFrameWnd::DockControlBar(CControlBar* bar, UINT dockBarId, const RECT* rect) {
    if (!bar) return;
    CDockBar* dock = nullptr;
    if (dockBarId) {
        dock = DockBarOf(this, dockBarId);
    } else {
        for (UINT id : kDockBarIds)
            if ((bar->m_dwDockStyle & AlignOfDockBar(id)) && (dock = DockBarOf(this, id))) break;
    }
    DockControlBar(bar, dock, rect);
}

void CFrameWnd::DockControlBar(CControlBar* bar, CDockBar* dockBar, const RECT* rect) {
    if (!bar || !dockBar) return;
    if (!bar->m_pDockSite) bar->m_pDockSite = this;
    dockBar->DockControlBar(bar, rect);
}

void CFrameWnd::FloatControlBar(CControlBar* bar, CPoint point, DWORD style) {
    if (!bar) return;
    if (!bar->m_pDockSite) bar->m_pDockSite = this;
    if (CMiniDockFrameWnd* floating = FloatingFrameOf(bar); floating && floating->m_wndDockBar.GetDockedCount() == 1) {
        // Alone in its floating frame already: the frame moves.
        floating->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    const CRuntimeClass* kind = m_pFloatingFrameClass ? m_pFloatingFrameClass : RUNTIME_CLASS(CMiniDockFrameWnd);
    CObject* made = kind->CreateObject();
    auto* floating = dynamic_cast<CMiniDockFrameWnd*>(made);
    if (!floating) {
        delete made;
        return;
    }
    const DWORD align = (style & CBRS_ALIGN_ANY) ? (style & CBRS_ALIGN_ANY) : CBRS_ALIGN_TOP;
    if (!floating->Create(this, align)) {
        delete floating;  // never had a window
        return;
    }
    const BOOL visible = bar->IsVisible();
    floating->m_wndDockBar.DockControlBar(bar);
    CString title;
    bar->GetWindowText(title);
    floating->SetWindowText(title.GetString());
    floating->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    floating->RecalcLayout();
    if (visible) floating->ShowWindow(SW_SHOWNA);
    RecalcLayout();
}

void CFrameWnd::GetDockState(CDockState& state) const {
    state.Clear();
    for (CControlBar* bar : m_listControlBars) {
        if (!bar->m_hWnd) continue;
        auto* dock = dynamic_cast<CDockBar*>(bar);
        if (dock && dock->m_bFloating) continue;
        auto* info = new CControlBarInfo;
        info->m_pBar = bar;
        info->m_nBarID = static_cast<UINT>(bar->GetDlgCtrlID());
        info->m_bVisible = bar->IsVisible();
        info->m_bFloating = bar->IsFloating();
        info->m_bHorz = bar->IsHorizontal() || (bar->IsFloating() && !(bar->GetBarStyle() & CBRS_ORIENT_VERT));
        info->m_bDockBar = dock != nullptr;
        if (bar->m_pDockBar) info->m_uMRUDockID = static_cast<UINT>(bar->m_pDockBar->GetDlgCtrlID());
        if (CMiniDockFrameWnd* floating = FloatingFrameOf(bar)) {
            CRect r;
            floating->GetWindowRect(&r);
            info->m_pointPos = r.TopLeft();
            info->m_dwMRUFloatStyle = bar->GetBarStyle() & CBRS_ALIGN_ANY;
        }
        if (dock) {
            for (INT_PTR i = 0; i < dock->m_arrBars.GetSize(); ++i) {
                auto* docked = static_cast<CControlBar*>(dock->m_arrBars[i]);
                info->m_arrBarID.Add(docked ? static_cast<UINT>(docked->GetDlgCtrlID()) : 0u);
            }
        }
        state.m_arrBarInfo.Add(info);
    }
}

void CFrameWnd::SetDockState(const CDockState& state) {
    // The dock bars' rows first, naming bars by id (a missing one is skipped).
    for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); ++i) {
        const CControlBarInfo* info = state.m_arrBarInfo[i];
        if (!info->m_bDockBar) continue;
        CDockBar* dock = DockBarOf(this, info->m_nBarID);
        if (!dock) continue;
        std::vector<std::vector<CControlBar*>> rows(1);
        for (INT_PTR j = 0; j < info->m_arrBarID.GetSize(); ++j) {
            const UINT id = info->m_arrBarID[j];
            if (!id) {
                if (!rows.back().empty()) rows.emplace_back();
                continue;
            }
            CControlBar* bar = GetControlBar(id);
            if (!bar || dynamic_cast<CDockBar*>(bar)) continue;
            DockControlBar(bar, dock);  // takes it out of where it is
            rows.back().push_back(bar);
        }
        dock->SetRows(rows);
    }
    // Then the floating bars and everyone's visibility.
    for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); ++i) {
        const CControlBarInfo* info = state.m_arrBarInfo[i];
        if (info->m_bDockBar) continue;
        CControlBar* bar = GetControlBar(info->m_nBarID);
        if (!bar || dynamic_cast<CDockBar*>(bar)) continue;
        if (info->m_bFloating) {
            const DWORD style = info->m_dwMRUFloatStyle ? info->m_dwMRUFloatStyle
                                                        : (info->m_bHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT);
            FloatControlBar(bar, info->m_pointPos, style);
        }
        bar->DelayShow(info->m_bVisible);
        bar->ApplyDelayedShow();
        if (CMiniDockFrameWnd* floating = FloatingFrameOf(bar))
            floating->ShowWindow(floating->m_wndDockBar.GetDockedVisibleCount() > 0 ? SW_SHOWNA : SW_HIDE);
    }
    RecalcLayout();
}

void CFrameWnd::SaveBarState(const char* section) const {
    CDockState state;
    GetDockState(state);
    state.SaveState(section);
}

void CFrameWnd::LoadBarState(const char* section) {
    CDockState state;
    state.LoadState(section);
    SetDockState(state);
}

// Drags.

CDockContext::CDockContext(CControlBar* bar) : m_pBar(bar) {}

void CDockContext::StartDrag(CPoint screen, CWnd* holder) {
    m_pDockSite = m_pBar->GetDockingFrame();
    if (!m_pDockSite) return;
    m_ptStart = m_ptLast = screen;
    CMiniDockFrameWnd* floating = FloatingFrameOf(m_pBar);
    m_bFromFloatingFrame = floating != nullptr;
    if (floating) floating->GetWindowRect(&m_rectStart);
    else m_pBar->GetWindowRect(&m_rectStart);
    m_rectDrag = m_rectStart;
    m_pHolder = holder ? holder : m_pBar;
    m_bDragging = TRUE;
    m_pHolder->SetCapture();
}

void CDockContext::Move(CPoint screen) {
    if (!m_bDragging) return;
    m_ptLast = screen;
    m_rectDrag = m_rectStart;
    m_rectDrag.OffsetRect(screen.x - m_ptStart.x, screen.y - m_ptStart.y);
}

CDockBar* CDockContext::DockBarAt(CPoint screen) const {
    if (!m_pDockSite) return nullptr;
    CRect client;
    m_pDockSite->GetClientRect(&client);
    m_pDockSite->ClientToScreen(&client);
    for (UINT id : kDockBarIds) {
        const DWORD align = AlignOfDockBar(id);
        if (!(m_pBar->m_dwDockStyle & align)) continue;
        CDockBar* dock = DockBarOf(m_pDockSite, id);
        if (!dock) continue;
        CRect zone;
        dock->GetWindowRect(&zone);
        if (align == CBRS_ALIGN_TOP) {
            zone.left = client.left, zone.right = client.right;
            zone.bottom = std::max<LONG>(zone.bottom, zone.top + kDockZoneDepth);
        } else if (align == CBRS_ALIGN_BOTTOM) {
            zone.left = client.left, zone.right = client.right;
            zone.top = std::min<LONG>(zone.top, zone.bottom - kDockZoneDepth);
        } else if (align == CBRS_ALIGN_LEFT) {
            zone.right = std::max<LONG>(zone.right, zone.left + kDockZoneDepth);
        } else {
            zone.left = std::min<LONG>(zone.left, zone.right - kDockZoneDepth);
        }
        if (zone.PtInRect(screen)) return dock;
    }
    return nullptr;
}

void CDockContext::EndDrag(CPoint screen, BOOL floatOnly) {
    if (!m_bDragging) return;
    Move(screen);
    m_bDragging = FALSE;
    CWnd* holder = m_pHolder;
    m_pHolder = nullptr;
    if (holder && GetCapture() == AfxSafeHwnd(holder)) ReleaseCapture();
    if (screen == m_ptStart) return;
    CFrameWnd* site = m_pDockSite;
    if (CDockBar* dock = floatOnly ? nullptr : DockBarAt(screen)) {
        // The row is chosen by the pointer.
        const CRect at(screen, CSize(1, 1));
        site->DockControlBar(m_pBar, dock, &at);
        return;
    }
    CPoint topLeft = m_rectDrag.TopLeft();
    if (!m_bFromFloatingFrame) {
        // The floating frame's client area takes the bar's place: its window
        // starts the non-client part before it.
        topLeft.y -= GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYBORDER);
        topLeft.x -= GetSystemMetrics(SM_CXBORDER);
    }
    const DWORD style = m_pBar->IsFloating() ? (m_pBar->GetBarStyle() & CBRS_ALIGN_ANY)
                        : m_pBar->IsHorizontal() ? CBRS_ALIGN_TOP
                                                 : CBRS_ALIGN_LEFT;
    site->FloatControlBar(m_pBar, topLeft, style);
}

void CDockContext::CancelDrag() {
    if (!m_bDragging) return;
    m_bDragging = FALSE;
    CWnd* holder = m_pHolder;
    m_pHolder = nullptr;
    if (holder && GetCapture() == AfxSafeHwnd(holder)) ReleaseCapture();
}

// Floating frames.

BOOL CMiniFrameWnd::Create(const char16_t* className, const char* title, DWORD style, const RECT& rect, CWnd* parent,
                           UINT) {
    return CFrameWnd::Create(className, title, style | WS_POPUP, rect, parent, nullptr, WS_EX_TOOLWINDOW);
}

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CMiniFrameWnd)
    ON_WM_CLOSE()
    ON_WM_GETMINMAXINFO()
    ON_MESSAGE(WM_NCLBUTTONDOWN, OnNcLButtonDown)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_CAPTURECHANGED()
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CMiniDockFrameWnd::CMiniDockFrameWnd() : m_wndDockBar(TRUE) {}

BOOL CMiniDockFrameWnd::Create(CWnd* parent, DWORD barStyle) {
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | MFS_MOVEFRAME | MFS_4THICKFRAME | MFS_SYNCACTIVE |
                        MFS_BLOCKSYSMENU;
    if (!CMiniFrameWnd::Create(nullptr, "", style & ~(MFS_MOVEFRAME | MFS_4THICKFRAME | MFS_SYNCACTIVE |
                                                     MFS_BLOCKSYSMENU),
                               CRect(0, 0, 0, 0), parent))
        return FALSE;
    return m_wndDockBar.Create(this, WS_CHILD | WS_VISIBLE | (barStyle & CBRS_ALIGN_ANY), AFX_IDW_DOCKBAR_FLOAT);
}

CControlBar* CMiniDockFrameWnd::GetBar() const {
    const auto rows = m_wndDockBar.Rows();
    return rows.empty() ? nullptr : rows.front().front();
}

void CMiniDockFrameWnd::RecalcLayout(BOOL) {
    if (m_bInRecalcLayout || !m_wndDockBar.m_hWnd) return;
    m_bInRecalcLayout = TRUE;
    m_bDelayedLayout = FALSE;
    const CSize size = m_wndDockBar.CalcFixedLayout(FALSE, TRUE);
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    const int width = size.cx + window.Width() - client.Width();
    const int height = size.cy + window.Height() - client.Height();
    SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_wndDockBar.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    m_wndDockBar.LayoutBars();
    m_bInRecalcLayout = FALSE;
}

void CMiniDockFrameWnd::OnClose() {
    // Closing a floating bar hides it.
    CControlBar* bar = GetBar();
    CFrameWnd* site = bar ? bar->GetDockingFrame() : nullptr;
    if (bar && site) site->ShowControlBar(bar, FALSE, FALSE);
    else ShowWindow(SW_HIDE);
}

void CMiniDockFrameWnd::OnGetMinMaxInfo(MINMAXINFO* info) {
    CMiniFrameWnd::OnGetMinMaxInfo(info);
    info->ptMinTrackSize = POINT{0, 0};
}

LRESULT CMiniDockFrameWnd::OnNcLButtonDown(WPARAM hit, LPARAM point) {
    CControlBar* bar = GetBar();
    if (hit == static_cast<WPARAM>(HTCAPTION) && bar && bar->m_pDockContext) {
        const CPoint screen(static_cast<short>(LOWORD(static_cast<DWORD>(point))),
                            static_cast<short>(HIWORD(static_cast<DWORD>(point))));
        bar->m_pDockContext->StartDrag(screen, this);
        return 0;
    }
    return Default();
}

void CMiniDockFrameWnd::OnMouseMove(UINT flags, CPoint point) {
    CControlBar* bar = GetBar();
    if (bar && bar->m_pDockContext && bar->m_pDockContext->IsDragging()) {
        ClientToScreen(&point);
        bar->m_pDockContext->Move(point);
        return;
    }
    CMiniFrameWnd::OnMouseMove(flags, point);
}

void CMiniDockFrameWnd::OnLButtonUp(UINT flags, CPoint point) {
    CControlBar* bar = GetBar();
    if (bar && bar->m_pDockContext && bar->m_pDockContext->IsDragging()) {
        ClientToScreen(&point);
        bar->m_pDockContext->EndDrag(point, (flags & MK_CONTROL) != 0);
        return;
    }
    CMiniFrameWnd::OnLButtonUp(flags, point);
}

void CMiniDockFrameWnd::OnCaptureChanged(CWnd* window) {
    CControlBar* bar = GetBar();
    if (bar && bar->m_pDockContext && bar->m_pDockContext->IsDragging() && AfxSafeHwnd(window) != m_hWnd)
        bar->m_pDockContext->CancelDrag();
    CMiniFrameWnd::OnCaptureChanged(window);
}

LRESULT CMiniDockFrameWnd::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam) {
    if (m_bDelayedLayout) RecalcLayout();
    return CFrameWnd::OnIdleUpdateCmdUI(wParam, lParam);
}

// The dock state.

namespace {

CString BarSection(const char* section, int index) {
    CString name(section);
    name += "-Bar";
    name += CString(std::to_string(index).c_str());
    return name;
}

CString SummarySection(const char* section) {
    CString name(section);
    name += "-Summary";
    return name;
}

}  // namespace

BOOL CControlBarInfo::SaveState(const char* section, int index) const {
    CWinApp* app = AfxGetApp();
    if (!app) return FALSE;
    const CString name = BarSection(section, index);
    app->WriteProfileInt(name, "BarID", static_cast<int>(m_nBarID));
    app->WriteProfileInt(name, "Visible", m_bVisible ? 1 : 0);
    app->WriteProfileInt(name, "Horz", m_bHorz ? 1 : 0);
    app->WriteProfileInt(name, "Floating", m_bFloating ? 1 : 0);
    app->WriteProfileInt(name, "XPos", m_pointPos.x);
    app->WriteProfileInt(name, "YPos", m_pointPos.y);
    app->WriteProfileInt(name, "MRUDockID", static_cast<int>(m_uMRUDockID));
    app->WriteProfileInt(name, "MRUFloatStyle", static_cast<int>(m_dwMRUFloatStyle));
    if (m_bDockBar) {
        app->WriteProfileInt(name, "Bars", static_cast<int>(m_arrBarID.GetSize()));
        for (INT_PTR i = 0; i < m_arrBarID.GetSize(); ++i) {
            CString entry("Bar#");
            entry += CString(std::to_string(i).c_str());
            app->WriteProfileInt(name, entry, static_cast<int>(m_arrBarID[i]));
        }
    }
    return TRUE;
}

BOOL CControlBarInfo::LoadState(const char* section, int index) {
    CWinApp* app = AfxGetApp();
    if (!app) return FALSE;
    const CString name = BarSection(section, index);
    m_nBarID = app->GetProfileInt(name, "BarID", 0);
    if (!m_nBarID) return FALSE;
    m_bVisible = app->GetProfileInt(name, "Visible", 1) != 0;
    m_bHorz = app->GetProfileInt(name, "Horz", 1) != 0;
    m_bFloating = app->GetProfileInt(name, "Floating", 0) != 0;
    m_pointPos.x = static_cast<int>(app->GetProfileInt(name, "XPos", -1));
    m_pointPos.y = static_cast<int>(app->GetProfileInt(name, "YPos", -1));
    m_uMRUDockID = app->GetProfileInt(name, "MRUDockID", 0);
    m_dwMRUFloatStyle = app->GetProfileInt(name, "MRUFloatStyle", 0);
    const int bars = static_cast<int>(app->GetProfileInt(name, "Bars", -1));
    m_bDockBar = bars >= 0;
    m_arrBarID.RemoveAll();
    for (int i = 0; i < bars; ++i) {
        CString entry("Bar#");
        entry += CString(std::to_string(i).c_str());
        m_arrBarID.Add(app->GetProfileInt(name, entry, 0));
    }
    return TRUE;
}

void CControlBarInfo::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << static_cast<DWORD>(m_nBarID);
        archive << static_cast<BYTE>((m_bVisible ? 1 : 0) | (m_bFloating ? 2 : 0) | (m_bHorz ? 4 : 0) |
                                     (m_bDockBar ? 8 : 0));
        archive << static_cast<LONG>(m_pointPos.x) << static_cast<LONG>(m_pointPos.y);
        archive << static_cast<DWORD>(m_uMRUDockID) << m_dwMRUFloatStyle;
        archive << static_cast<WORD>(m_arrBarID.GetSize());
        for (INT_PTR i = 0; i < m_arrBarID.GetSize(); ++i) archive << static_cast<DWORD>(m_arrBarID[i]);
        return;
    }
    DWORD id = 0, dock = 0, floatStyle = 0;
    BYTE flags = 0;
    LONG x = 0, y = 0;
    WORD count = 0;
    archive >> id >> flags >> x >> y >> dock >> floatStyle >> count;
    m_nBarID = id;
    m_bVisible = (flags & 1) != 0;
    m_bFloating = (flags & 2) != 0;
    m_bHorz = (flags & 4) != 0;
    m_bDockBar = (flags & 8) != 0;
    m_pointPos = CPoint(x, y);
    m_uMRUDockID = dock;
    m_dwMRUFloatStyle = floatStyle;
    m_arrBarID.RemoveAll();
    for (WORD i = 0; i < count; ++i) {
        DWORD barId = 0;
        archive >> barId;
        m_arrBarID.Add(barId);
    }
}

CDockState::~CDockState() { Clear(); }

void CDockState::Clear() {
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i) delete m_arrBarInfo[i];
    m_arrBarInfo.RemoveAll();
}

void CDockState::LoadState(const char* section) {
    Clear();
    CWinApp* app = AfxGetApp();
    if (!app) return;
    const int count = static_cast<int>(app->GetProfileInt(SummarySection(section), "Bars", 0));
    for (int i = 0; i < count; ++i) {
        auto* info = new CControlBarInfo;
        if (!info->LoadState(section, i)) {
            delete info;
            continue;
        }
        m_arrBarInfo.Add(info);
    }
}

void CDockState::SaveState(const char* section) const {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    const CString summary = SummarySection(section);
    app->WriteProfileInt(summary, "Bars", static_cast<int>(m_arrBarInfo.GetSize()));
    app->WriteProfileInt(summary, "ScreenCX", GetSystemMetrics(SM_CXSCREEN));
    app->WriteProfileInt(summary, "ScreenCY", GetSystemMetrics(SM_CYSCREEN));
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i) m_arrBarInfo[i]->SaveState(section, static_cast<int>(i));
}

void CDockState::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << GetVersion() << static_cast<WORD>(m_arrBarInfo.GetSize());
        for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i) m_arrBarInfo[i]->Serialize(archive);
        return;
    }
    Clear();
    DWORD version = 0;
    WORD count = 0;
    archive >> version >> count;
    if (version != GetVersion()) AfxThrowArchiveException(CArchiveException::badSchema);
    for (WORD i = 0; i < count; ++i) {
        auto* info = new CControlBarInfo;
        try {
            info->Serialize(archive);
        } catch (...) {
            delete info;
            throw;
        }
        m_arrBarInfo.Add(info);
    }
}

// Dialog bars.

BOOL CDialogBar::Create(CWnd* parent, UINT templateId, UINT style, UINT id) {
    const ResourceName name(static_cast<int>(templateId));
    return CreateFrom(parent, &name, nullptr, style, id);
}

BOOL CDialogBar::Create(CWnd* parent, const char* templateName, UINT style, UINT id) {
    const ResourceName name(CString(templateName).Wide());
    return CreateFrom(parent, &name, nullptr, style, id);
}

BOOL CDialogBar::CreateIndirect(CWnd* parent, const DialogTemplate& dialogTemplate, UINT style, UINT id) {
    return CreateFrom(parent, nullptr, &dialogTemplate, style, id);
}

BOOL CDialogBar::CreateFrom(CWnd* parent, const ResourceName* name, const DialogTemplate* dialogTemplate, UINT style,
                            UINT id) {
    m_dwStyle = style & CBRS_ALL;
    m_pDockSite = dynamic_cast<CFrameWnd*>(parent);
    HookNextCreation();
    const DLGPROC procedure = [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; };
    const HWND made = name ? CreateDialogParam(AfxGetResourceHandle(), *name, AfxSafeHwnd(parent), procedure, 0)
                           : CreateDialogIndirectParam(AfxGetResourceHandle(), *dialogTemplate, AfxSafeHwnd(parent),
                                                       procedure, 0);
    if (!made) return FALSE;
    SetDlgCtrlID(static_cast<int>(id));
    CRect rect;
    GetWindowRect(&rect);
    m_sizeDefault = rect.Size();
    // The template's WS_VISIBLE gives way to the bar style's.
    if (style & WS_VISIBLE) ShowWindow(SW_SHOWNA);
    if (m_pDockSite) m_pDockSite->AddControlBar(this);
    return TRUE;
}

CSize CDialogBar::CalcFixedLayout(BOOL stretch, BOOL horizontal) {
    if (!stretch) return m_sizeDefault;
    return horizontal ? CSize(32767, m_sizeDefault.cy) : CSize(m_sizeDefault.cx, 32767);
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
    UpdateDialogControls(target, disableIfNoHandler);
}

BOOL CDialogBar::IsOnItem(CPoint point) const {
    // A press on one of its controls reaches the control itself; on the bar, it drags.
    (void)point;
    return FALSE;
}

}  // namespace pennaro
