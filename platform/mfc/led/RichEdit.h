#pragma once
// The rich text control as the class framework wraps it: CRichEditCtrl
// sends the control's messages (RichEditControl.h), CRichEditView is a view
// whose window is the control itself.
#include "platform/led/RichEditControl.h"
#include "platform/mfc/View.h"
#include "platform/mfc/Wnd.h"

namespace pennaro {

class CRichEditCtrl : public CWnd {
public:
    // Registers the control's classes first.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    void LimitText(long limit = 0);
    void GetSel(CHARRANGE& range) const;
    void GetSel(long& start, long& end) const;
    void SetSel(CHARRANGE& range);
    void SetSel(long start, long end);
    void ReplaceSel(const char16_t* text, BOOL canUndo = FALSE);
    long GetTextRange(int first, int last, CStringW& text) const;
    long GetTextLength() const;
    BOOL SetSelectionCharFormat(CHARFORMAT& format);
    BOOL SetDefaultCharFormat(CHARFORMAT& format);
    BOOL SetWordCharFormat(CHARFORMAT& format) { return SetSelectionCharFormat(format); }
    DWORD GetSelectionCharFormat(CHARFORMAT& format) const;
    DWORD GetDefaultCharFormat(CHARFORMAT& format) const;
    long StreamIn(int format, EDITSTREAM& stream);
    long StreamOut(int format, EDITSTREAM& stream);
    DWORD SetEventMask(DWORD mask);
    DWORD GetEventMask() const;
    BOOL CanPaste(UINT format = 0) const;
    BOOL SetReadOnly(BOOL readOnly = TRUE);
    BOOL CanUndo() const;
    BOOL Undo();
    BOOL CanRedo() const;
    BOOL Redo();
    void EmptyUndoBuffer();
    COLORREF SetBackgroundColor(BOOL systemColor, COLORREF color);
    void Cut();
    void Copy();
    void Paste();
    void Clear();
};

class CRichEditView : public CView {
    DECLARE_DYNAMIC(CRichEditView)
public:
    CRichEditView();
    ~CRichEditView() override;
    BOOL PreCreateWindow(CREATESTRUCT& create) override;
    // The control the view's window is.
    CRichEditCtrl& GetRichEditCtrl() const;
    // The control draws itself.
    void OnDraw(CDC*) override {}

    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    mutable CRichEditCtrl fControl;  // shares the view's handle, never owns it
};

}  // namespace pennaro
