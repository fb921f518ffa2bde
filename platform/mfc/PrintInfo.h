#pragma once
// What a view is told while it prints or previews: the print dialog of the
// job (its page range and printer), the page being printed, the area to
// draw in and whether printing goes on after this page.
#include <memory>

#include "platform/mfc/CommonDialogClasses.h"
#include "platform/mfc/Geometry.h"
#include "platform/mfc/String.h"

namespace pennaro {

struct CPrintInfo {
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    // The page range the view can print; the print dialog refuses pages
    // outside it.
    void SetMinPage(UINT page) { m_pPD->m_pd.nMinPage = static_cast<WORD>(page); }
    void SetMaxPage(UINT page) { m_pPD->m_pd.nMaxPage = static_cast<WORD>(page); }
    UINT GetMinPage() const { return m_pPD->m_pd.nMinPage; }
    UINT GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
    // The pages the user chose: the whole range unless the dialog gave one.
    UINT GetFromPage() const { return m_pPD->PrintRange() ? m_pPD->m_pd.nFromPage : GetMinPage(); }
    UINT GetToPage() const { return m_pPD->PrintRange() ? m_pPD->m_pd.nToPage : GetMaxPage(); }
    // Empty, or the file the user chose to print to.
    CString m_strOutputFile;

    std::unique_ptr<CPrintDialog> m_pPD;
    BOOL m_bDirect = FALSE;   // Print Direct: the default printer, no dialog
    BOOL m_bPreview = FALSE;  // the pages go to a print preview
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 1;  // pages the preview shows at once (1 or 2)
    CRect m_rectDraw;             // the page's printable area, in logical units
    void* m_lpUserData = nullptr;
    // The preview's page texts: "page format\npages format\n".
    CString m_strPageDesc;
};

}  // namespace pennaro
