#include "platform/mfc/ReBars.h"

#include <algorithm>

namespace pennaro {

IMPLEMENT_DYNAMIC(CReBarCtrl, CWnd)
IMPLEMENT_DYNAMIC(CReBar, CControlBar)

BOOL CReBar::Create(CWnd* parent, DWORD controlStyle, DWORD style, UINT id) {
    if (!CreateBar(kReBarClassName, style, parent, id, controlStyle | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER))
        return FALSE;
    control_.m_hWnd = m_hWnd;
    SendMessage(WM_SETFONT, GetStockFont(DEFAULT_GUI_FONT).Value());
    return TRUE;
}

BOOL CReBar::AddBar(CWnd* bar, const char* text, CBitmap* background, DWORD style) {
    if (!bar || !bar->GetSafeHwnd()) return FALSE;
    CSize size;
    if (auto* controlBar = dynamic_cast<CControlBar*>(bar)) {
        size = controlBar->CalcFixedLayout(FALSE, TRUE);
    } else {
        CRect rect;
        bar->GetWindowRect(&rect);
        size = rect.Size();
    }
    bar->SetParent(this);
    REBARBANDINFO info;
    info.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_ID;
    info.fStyle = style;
    info.hwndChild = bar->GetSafeHwnd();
    info.cxMinChild = static_cast<UINT>(size.cx);
    info.cyMinChild = static_cast<UINT>(size.cy);
    info.cx = static_cast<UINT>(size.cx);
    info.wID = static_cast<UINT>(bar->GetDlgCtrlID());
    if (text) {
        texts_.push_back(CString(text).Wide());
        info.fMask |= RBBIM_TEXT;
        info.lpText = texts_.back().data();
    }
    if (background) {
        info.fMask |= RBBIM_BACKGROUND;
        info.hbmBack = background->GetSafeHandle();
    }
    if (!control_.InsertBand(static_cast<UINT>(-1), &info)) return FALSE;
    if (m_pDockSite) m_pDockSite->DelayRecalcLayout();
    return TRUE;
}

CSize CReBar::CalcFixedLayout(BOOL stretch, BOOL horizontal) {
    CRect rect;
    GetWindowRect(&rect);
    const int height = static_cast<int>(control_.GetBarHeight());
    return CSize(stretch && horizontal ? 32767 : rect.Width(), height);
}

CSize CReBar::CalcDynamicLayout(int length, DWORD mode) {
    if (length > 0 && (mode & LM_HORZ)) {
        CRect rect;
        GetWindowRect(&rect);
        if (rect.Width() != length)
            SetWindowPos(nullptr, 0, 0, length, std::max<LONG>(rect.Height(), 1), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZ) != 0);
}

}  // namespace pennaro
