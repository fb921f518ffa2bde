#include "platform/mfc/Splitter.h"

#include <algorithm>

#include "platform/mfc/DeviceContext.h"
#include "platform/mfc/View.h"
#include "platform/ui/Blits.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Input.h"

namespace pennaro {

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_CAPTURECHANGED()
    ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CSplitterWnd::CreateStatic(CWnd* parent, int rows, int columns, DWORD style, UINT id) {
    if (rows < 1 || columns < 1 || rows > 16 || columns > 16) return FALSE;
    m_rows.assign(static_cast<std::size_t>(rows), CRowColInfo{});
    m_columns.assign(static_cast<std::size_t>(columns), CRowColInfo{});
    CRect rect;
    if (parent) parent->GetClientRect(&rect);
    return CreateEx(0, kAfxWndClass, u"", style | WS_CHILD | WS_CLIPCHILDREN, rect, parent, id);
}

BOOL CSplitterWnd::CreateView(int row, int column, const CRuntimeClass* viewClass, SIZE initialSize,
                              CCreateContext* context) {
    if (row < 0 || row >= GetRowCount() || column < 0 || column >= GetColumnCount() || !viewClass) return FALSE;
    // The row and column take the initial size as their ideal size.
    m_rows[static_cast<std::size_t>(row)].nIdealSize = initialSize.cy;
    m_columns[static_cast<std::size_t>(column)].nIdealSize = initialSize.cx;
    CObject* made = viewClass->CreateObject();
    auto* view = dynamic_cast<CWnd*>(made);
    if (!view) {
        delete made;
        return FALSE;
    }
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this,
                      static_cast<UINT>(IdFromRowCol(row, column)), context))
        return FALSE;
    if (m_hWnd) RecalcLayout();
    return TRUE;
}

void CSplitterWnd::GetRowInfo(int row, int& current, int& minimum) const {
    if (row < 0 || row >= GetRowCount()) return;
    current = m_rows[static_cast<std::size_t>(row)].nCurSize;
    minimum = m_rows[static_cast<std::size_t>(row)].nMinSize;
}

void CSplitterWnd::SetRowInfo(int row, int ideal, int minimum) {
    if (row < 0 || row >= GetRowCount()) return;
    m_rows[static_cast<std::size_t>(row)].nIdealSize = ideal;
    m_rows[static_cast<std::size_t>(row)].nMinSize = minimum;
}

void CSplitterWnd::GetColumnInfo(int column, int& current, int& minimum) const {
    if (column < 0 || column >= GetColumnCount()) return;
    current = m_columns[static_cast<std::size_t>(column)].nCurSize;
    minimum = m_columns[static_cast<std::size_t>(column)].nMinSize;
}

void CSplitterWnd::SetColumnInfo(int column, int ideal, int minimum) {
    if (column < 0 || column >= GetColumnCount()) return;
    m_columns[static_cast<std::size_t>(column)].nIdealSize = ideal;
    m_columns[static_cast<std::size_t>(column)].nMinSize = minimum;
}

CWnd* CSplitterWnd::GetPane(int row, int column) const { return GetDlgItem(IdFromRowCol(row, column)); }

BOOL CSplitterWnd::IsChildPane(CWnd* window, int* row, int* column) const {
    if (!window || window->GetParent() != this) return FALSE;
    const int id = window->GetDlgCtrlID() - static_cast<int>(AFX_IDW_PANE_FIRST);
    if (id < 0 || id / 16 >= GetRowCount() || id % 16 >= GetColumnCount()) return FALSE;
    if (row) *row = id / 16;
    if (column) *column = id % 16;
    return TRUE;
}

CWnd* CSplitterWnd::GetActivePane(int* row, int* column) const {
    CWnd* focus = CWnd::GetFocus();
    if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView()) {
        CWnd* view = frame->GetActiveView();
        if (IsChildPane(view, row, column)) return view;
    }
    return IsChildPane(focus, row, column) ? focus : nullptr;
}

void CSplitterWnd::SetActivePane(int row, int column, CWnd* window) {
    CWnd* pane = window ? window : GetPane(row, column);
    if (!pane) return;
    if (auto* view = dynamic_cast<CView*>(pane)) {
        if (CFrameWnd* frame = GetParentFrame()) frame->SetActiveView(view);
    }
    pane->SetFocus();
}

void CSplitterWnd::Lay(std::vector<CRowColInfo>& infos, int available) {
    int left = available;
    for (std::size_t i = 0; i < infos.size(); ++i) {
        CRowColInfo& info = infos[i];
        if (i + 1 == infos.size()) {
            info.nCurSize = std::max(0, left);
        } else {
            info.nCurSize = std::clamp(info.nIdealSize, 0, std::max(0, left));
            left -= info.nCurSize + kSplitterGap;
        }
    }
}

void CSplitterWnd::RecalcLayout() {
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    Lay(m_rows, client.Height());
    Lay(m_columns, client.Width());
    int y = 0;
    for (int r = 0; r < GetRowCount(); ++r) {
        int x = 0;
        const int height = m_rows[static_cast<std::size_t>(r)].nCurSize;
        for (int c = 0; c < GetColumnCount(); ++c) {
            const int width = m_columns[static_cast<std::size_t>(c)].nCurSize;
            if (CWnd* pane = GetPane(r, c)) pane->MoveWindow(x, y, width, height);
            x += width + kSplitterGap;
        }
        y += height + kSplitterGap;
    }
    Invalidate();
}

CRect CSplitterWnd::BarRect(bool rowBar, int index) const {
    CRect client;
    GetClientRect(&client);
    int at = 0;
    const auto& infos = rowBar ? m_rows : m_columns;
    for (int i = 0; i <= index && i < static_cast<int>(infos.size()); ++i) at += infos[static_cast<std::size_t>(i)].nCurSize + (i < index ? kSplitterGap : 0);
    return rowBar ? CRect(0, at, client.right, at + kSplitterGap) : CRect(at, 0, at + kSplitterGap, client.bottom);
}

int CSplitterWnd::HitTest(CPoint point) const {
    int row = -1, column = -1;
    for (int r = 0; r + 1 < GetRowCount(); ++r)
        if (BarRect(true, r).PtInRect(point)) row = r;
    for (int c = 0; c + 1 < GetColumnCount(); ++c)
        if (BarRect(false, c).PtInRect(point)) column = c;
    if (row >= 0 && column >= 0) return splitterIntersection1 + row * 15 + column;
    if (row >= 0) return vSplitterBar1 + row;
    if (column >= 0) return hSplitterBar1 + column;
    return noHit;
}

void CSplitterWnd::StartTracking(int hit) {
    if (hit == noHit) return;
    m_htTrack = hit;
    m_bTracking = TRUE;
    if (hit >= vSplitterBar1 && hit < hSplitterBar1) m_rectTracker = BarRect(true, hit - vSplitterBar1);
    else if (hit >= hSplitterBar1 && hit < splitterIntersection1) m_rectTracker = BarRect(false, hit - hSplitterBar1);
    SetCapture();
    OnInvertTracker(m_rectTracker);
}

void CSplitterWnd::StopTracking(BOOL accept) {
    if (!m_bTracking) return;
    m_bTracking = FALSE;
    OnInvertTracker(m_rectTracker);
    if (::pennaro::GetCapture() == m_hWnd) ReleaseCapture();
    if (accept) {
        if (m_htTrack >= vSplitterBar1 && m_htTrack < hSplitterBar1) TrackRowSize(m_rectTracker.top, m_htTrack - vSplitterBar1);
        else if (m_htTrack >= hSplitterBar1 && m_htTrack < splitterIntersection1)
            TrackColumnSize(m_rectTracker.left, m_htTrack - hSplitterBar1);
        RecalcLayout();
    }
    m_htTrack = noHit;
}

void CSplitterWnd::TrackRowSize(int y, int row) {
    // The rows above keep their sizes; this one ends where the bar was dropped.
    int top = 0;
    for (int r = 0; r < row; ++r) top += m_rows[static_cast<std::size_t>(r)].nCurSize + kSplitterGap;
    CRowColInfo& info = m_rows[static_cast<std::size_t>(row)];
    info.nIdealSize = std::max(info.nMinSize, y - top);
}

void CSplitterWnd::TrackColumnSize(int x, int column) {
    int left = 0;
    for (int c = 0; c < column; ++c) left += m_columns[static_cast<std::size_t>(c)].nCurSize + kSplitterGap;
    CRowColInfo& info = m_columns[static_cast<std::size_t>(column)];
    info.nIdealSize = std::max(info.nMinSize, x - left);
}

void CSplitterWnd::OnInvertTracker(const CRect& rect) {
    CClientDC dc(this);
    InvertRect(dc.GetSafeHdc(), &rect);
}

void CSplitterWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    RecalcLayout();
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint point) {
    const int hit = HitTest(point);
    if (hit == noHit) return;
    StartTracking(hit);
    m_ptTrackOffset = CPoint(point.x - m_rectTracker.left, point.y - m_rectTracker.top);
}

void CSplitterWnd::OnMouseMove(UINT, CPoint point) {
    if (!m_bTracking) return;
    CRect moved = m_rectTracker;
    CRect client;
    GetClientRect(&client);
    if (m_htTrack >= vSplitterBar1 && m_htTrack < hSplitterBar1) {
        const int top = std::clamp<int>(point.y - m_ptTrackOffset.y, 0, std::max<int>(0, client.bottom - kSplitterGap));
        moved = CRect(0, top, client.right, top + kSplitterGap);
    } else {
        const int left = std::clamp<int>(point.x - m_ptTrackOffset.x, 0, std::max<int>(0, client.right - kSplitterGap));
        moved = CRect(left, 0, left + kSplitterGap, client.bottom);
    }
    if (moved == m_rectTracker) return;
    OnInvertTracker(m_rectTracker);
    m_rectTracker = moved;
    OnInvertTracker(m_rectTracker);
}

void CSplitterWnd::OnLButtonUp(UINT, CPoint) { StopTracking(TRUE); }

void CSplitterWnd::OnCaptureChanged(CWnd* window) {
    if (m_bTracking && window != this) StopTracking(FALSE);
}

void CSplitterWnd::OnPaint() {
    CPaintDC dc(this);
    const HBRUSH face = GetSysColorBrush(COLOR_3DFACE);
    for (int r = 0; r + 1 < GetRowCount(); ++r) {
        CRect bar = BarRect(true, r);
        dc.FillRect(&bar, face);
        DrawEdge(dc.GetSafeHdc(), &bar, EDGE_RAISED, BF_TOP | BF_BOTTOM);
    }
    for (int c = 0; c + 1 < GetColumnCount(); ++c) {
        CRect bar = BarRect(false, c);
        dc.FillRect(&bar, face);
        DrawEdge(dc.GetSafeHdc(), &bar, EDGE_RAISED, BF_LEFT | BF_RIGHT);
    }
}

}  // namespace pennaro
