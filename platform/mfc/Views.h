#pragma once
// The framework's views beyond the plain one: a view that scrolls its
// content (CScrollView) and a view made from a dialog template (CFormView)
// (and, through OleDocument.h, the document kept in a compound file).
#include "platform/mfc/Document.h"
#include "platform/mfc/OleDocument.h"
#include "platform/mfc/View.h"
#include "platform/resources/Resources.h"
#include "platform/ui/DeviceContexts.h"

namespace pennaro {


class CScrollView : public CView {
    DECLARE_DYNAMIC(CScrollView)
public:
    // The content's size, and how far a page and a line scroll (0: a tenth
    // of the page, a tenth of that).
    void SetScrollSizes(int mapMode, SIZE total, const SIZE& page = SIZE{0, 0}, const SIZE& line = SIZE{0, 0});
    CPoint GetScrollPosition() const;
    void ScrollToPosition(POINT position);
    CSize GetTotalSize() const { return m_totalLog; }
    // The device context's origin follows the scroll position.
    void OnPrepareDC(CDC* dc, CPrintInfo* printInfo = nullptr) override;

    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    afx_msg void OnVScroll(UINT code, UINT position, CScrollBar* bar);
    DECLARE_MESSAGE_MAP()

protected:
    void UpdateBars();
    void SetBarRanges();
    void ScrollBy(int bar, UINT code);

    int m_nMapMode = MM_TEXT;
    CSize m_totalLog, m_pageDev, m_lineDev;
};

class CFormView : public CScrollView {
    DECLARE_DYNAMIC(CFormView)
public:
    explicit CFormView(UINT templateId);
    explicit CFormView(const char* templateName);

    BOOL Create(const char16_t* className, const char16_t* windowName, DWORD style, const RECT& rect, CWnd* parent,
                UINT id, CCreateContext* context = nullptr) override;
    void OnInitialUpdate() override;
    void OnDraw(CDC*) override {}
    BOOL PreTranslateMessage(MSG* msg) override;

    ResourceName m_lpszTemplateName;
};

}  // namespace pennaro
