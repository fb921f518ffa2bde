#pragma once
// What a view is told while it prints: the page being printed, the page
// range, the area to draw in and whether printing goes on after this page.
#include "platform/mfc/Geometry.h"
#include "platform/mfc/String.h"

namespace pennaro {

struct CPrintInfo {
    UINT GetMinPage() const { return m_nMinPage; }
    UINT GetMaxPage() const { return m_nMaxPage; }
    void SetMinPage(UINT page) { m_nMinPage = page; }
    void SetMaxPage(UINT page) { m_nMaxPage = page; }
    UINT GetFromPage() const { return m_nMinPage; }
    UINT GetToPage() const { return m_nMaxPage; }

    UINT m_nMinPage = 1;
    UINT m_nMaxPage = 0xFFFF;
    UINT m_nCurPage = 1;
    BOOL m_bContinuePrinting = TRUE;
    BOOL m_bPreview = FALSE;
    BOOL m_bDirect = FALSE;
    UINT m_nNumPreviewPages = 1;
    CRect m_rectDraw;
    void* m_lpUserData = nullptr;
    CString m_strPageDesc;
};

}  // namespace pennaro
