#pragma once
// Views: the windows that show a document inside a frame. A view routes
// commands to itself, then to its document.
#include "platform/mfc/Frame.h"
#include "platform/com/DataTransferTypes.h"
#include "platform/mfc/PrintInfo.h"

namespace pennaro {

class CDC;
class COleDataObject;
class CDocument;

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView();
    ~CView() override;  // leaves its document

    CDocument* GetDocument() const { return m_pDocument; }
    BOOL Create(const char16_t* className, const char16_t* windowName, DWORD style, const RECT& rect, CWnd* parent,
                UINT id, CCreateContext* context = nullptr) override;
    BOOL PreCreateWindow(CREATESTRUCT& create) override;

    // Drawing through the paint device context.
    virtual void OnDraw(CDC* dc) = 0;
    virtual void OnPrepareDC(CDC* dc, CPrintInfo* printInfo = nullptr);
    // Printing: prepared, begun, each page prepared (OnPrepareDC with the
    // page's information) and printed, ended.
    virtual BOOL OnPreparePrinting(CPrintInfo* info);
    virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info);
    virtual void OnPrint(CDC* dc, CPrintInfo* info);
    virtual void OnEndPrinting(CDC* dc, CPrintInfo* info);
    // The print dialog (a printer context in the information), or for Print
    // Direct and the preview the default printer; FALSE when cancelled or
    // when there is no printer.
    BOOL DoPreparePrinting(CPrintInfo* info);
    // The print job: the dialog, a file to print to when asked, the
    // progress dialog, then each page's OnPrepareDC and OnPrint until the
    // view stops, the last page or the user's Cancel (Printing.cpp). Views
    // map ID_FILE_PRINT and ID_FILE_PRINT_DIRECT to it.
    afx_msg void OnFilePrint();
    // Print preview (PrintPreview.cpp): the frame's bars give way to the bar
    // of `toolbarId` (a program's template, or the framework's own 30723),
    // and a view of `previewViewClass` (a CPreviewView) shows `printView`'s
    // pages. FALSE when the preview cannot start (the frame as it was).
    BOOL DoPrintPreview(UINT toolbarId, CView* printView, const CRuntimeClass* previewViewClass,
                        struct CPrintPreviewState* state);
    // The preview closes: the bar and the preview view go, the frame's bars
    // and its active view come back.
    virtual void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, class CPreviewView* preview);
    // ID_FILE_PRINT_PREVIEW: the framework's preview; "Command failed."
    // (61705) when it cannot start.
    afx_msg void OnFilePrintPreview();
    virtual void OnInitialUpdate();
    // What the document changed (UpdateAllViews): by default, repaint.
    virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
    virtual void OnActivateView(BOOL activate, CView* activated, CView* deactivated);
    virtual void OnActivateFrame(UINT state, CFrameWnd* frame);
    // Drops on the view, through a COleDropTarget registered for it
    // (OleDragDrop.h), points in client coordinates: by default nothing is
    // accepted, OnDropEx leaves the drop to OnDrop (-1) and nothing scrolls.
    virtual DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point);
    virtual DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point);
    virtual void OnDragLeave();
    virtual BOOL OnDrop(COleDataObject* data, DROPEFFECT dropEffect, CPoint point);
    virtual DROPEFFECT OnDropEx(COleDataObject* data, DROPEFFECT dropDefault, DROPEFFECT dropList, CPoint point);
    virtual DROPEFFECT OnDragScroll(DWORD keyState, CPoint point);

    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
    void PostNcDestroy() override;

    afx_msg int OnCreate(CREATESTRUCT* create);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg int OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message);
    afx_msg LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);

    DECLARE_MESSAGE_MAP()

protected:
    friend class CDocument;
    CDocument* m_pDocument = nullptr;
};

}  // namespace pennaro
