#include "platform/mfc/Views.h"

#include <algorithm>

#include "platform/mfc/DeviceContext.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ScrollBars.h"

namespace pennaro {

IMPLEMENT_DYNAMIC(CScrollView, CView)
IMPLEMENT_DYNAMIC(CFormView, CScrollView)

BEGIN_MESSAGE_MAP(CScrollView, CView)
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

void CScrollView::SetScrollSizes(int mapMode, SIZE total, const SIZE& page, const SIZE& line) {
    m_nMapMode = mapMode;
    m_totalLog = CSize(std::max<LONG>(total.cx, 0), std::max<LONG>(total.cy, 0));
    m_pageDev = CSize(page.cx ? page.cx : m_totalLog.cx / 10, page.cy ? page.cy : m_totalLog.cy / 10);
    m_lineDev = CSize(line.cx ? line.cx : std::max<LONG>(m_pageDev.cx / 10, 1),
                      line.cy ? line.cy : std::max<LONG>(m_pageDev.cy / 10, 1));
    if (m_hWnd) UpdateBars();
}

CPoint CScrollView::GetScrollPosition() const {
    return CPoint(::pennaro::GetScrollPos(m_hWnd, SB_HORZ), ::pennaro::GetScrollPos(m_hWnd, SB_VERT));
}

void CScrollView::ScrollToPosition(POINT position) {
    const CPoint before = GetScrollPosition();
    RECT client;
    GetClientRect(&client);
    const int maxX = std::max<int>(0, m_totalLog.cx - client.right);
    const int maxY = std::max<int>(0, m_totalLog.cy - client.bottom);
    const int x = std::clamp<int>(position.x, 0, maxX);
    const int y = std::clamp<int>(position.y, 0, maxY);
    ::pennaro::SetScrollPos(m_hWnd, SB_HORZ, x, TRUE);
    ::pennaro::SetScrollPos(m_hWnd, SB_VERT, y, TRUE);
    if (x != before.x || y != before.y) ScrollWindow(m_hWnd, before.x - x, before.y - y, nullptr, nullptr);
}

void CScrollView::OnPrepareDC(CDC* dc, CPrintInfo* printInfo) {
    CView::OnPrepareDC(dc, printInfo);
    const CPoint at = GetScrollPosition();
    SetViewportOrgEx(dc->GetSafeHdc(), -at.x, -at.y, nullptr);
}

void CScrollView::UpdateBars() {
    // Twice: a bar that appears takes room from the other's page.
    for (int pass = 0; pass < 2; ++pass) SetBarRanges();
    ScrollToPosition(GetScrollPosition());  // inside the new range
}

void CScrollView::SetBarRanges() {
    RECT client;
    GetClientRect(&client);
    for (int bar : {SB_HORZ, SB_VERT}) {
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE;
        info.nMin = 0;
        info.nMax = (bar == SB_HORZ ? m_totalLog.cx : m_totalLog.cy) - 1;
        info.nPage = static_cast<UINT>(std::max<LONG>(bar == SB_HORZ ? client.right : client.bottom, 0));
        ::pennaro::SetScrollInfo(m_hWnd, bar, &info, TRUE);
    }
}

void CScrollView::ScrollBy(int bar, UINT code) {
    CPoint at = GetScrollPosition();
    LONG& value = bar == SB_HORZ ? at.x : at.y;
    const LONG line = bar == SB_HORZ ? m_lineDev.cx : m_lineDev.cy;
    const LONG page = bar == SB_HORZ ? m_pageDev.cx : m_pageDev.cy;
    switch (code) {
        case SB_LINEUP: value -= line; break;
        case SB_LINEDOWN: value += line; break;
        case SB_PAGEUP: value -= page; break;
        case SB_PAGEDOWN: value += page; break;
        case SB_TOP: value = 0; break;
        case SB_BOTTOM: value = bar == SB_HORZ ? m_totalLog.cx : m_totalLog.cy; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            SCROLLINFO info;
            info.fMask = SIF_TRACKPOS;
            ::pennaro::GetScrollInfo(m_hWnd, bar, &info);
            value = info.nTrackPos;
            break;
        }
        default: return;
    }
    ScrollToPosition(at);
}

void CScrollView::OnSize(UINT type, int cx, int cy) {
    CView::OnSize(type, cx, cy);
    UpdateBars();
}

void CScrollView::OnHScroll(UINT code, UINT, CScrollBar*) { ScrollBy(SB_HORZ, code); }
void CScrollView::OnVScroll(UINT code, UINT, CScrollBar*) { ScrollBy(SB_VERT, code); }

CFormView::CFormView(UINT templateId) : m_lpszTemplateName(static_cast<int>(templateId)) {}
CFormView::CFormView(const char* templateName) : m_lpszTemplateName(CString(templateName).Wide()) {}

BOOL CFormView::Create(const char16_t*, const char16_t*, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                       CCreateContext* context) {
    // The view is the dialog the template makes, as a child of the frame.
    const DialogTemplate* found = FindDialogTemplate(AfxGetResourceHandle(), m_lpszTemplateName);
    if (!found) return FALSE;
    DialogTemplate child = *found;
    child.style = (child.style & ~(WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_THICKFRAME)) | WS_CHILD | DS_CONTROL;
    child.style |= style & WS_VISIBLE;
    HookNextCreation();
    const HWND made = CreateDialogIndirectParam(AfxGetResourceHandle(), child, AfxSafeHwnd(parent), nullptr, 0);
    if (!made) return FALSE;
    SetDlgCtrlID(static_cast<int>(id));
    MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(this);
    // The form scrolls over its template's size.
    RECT size;
    ::pennaro::GetClientRect(made, &size);
    SetScrollSizes(MM_TEXT, SIZE{size.right, size.bottom});
    return TRUE;
}

void CFormView::OnInitialUpdate() {
    UpdateData(FALSE);
    CScrollView::OnInitialUpdate();
}

BOOL CFormView::PreTranslateMessage(MSG* msg) {
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && (msg->hwnd == m_hWnd || ::pennaro::IsChild(m_hWnd, msg->hwnd)))
        return IsDialogMessage(m_hWnd, msg);
    return FALSE;
}

}  // namespace pennaro
