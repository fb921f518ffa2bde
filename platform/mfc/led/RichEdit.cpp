#include "platform/mfc/led/RichEdit.h"

#include "platform/ui/Controls.h"

namespace pennaro {

BOOL CRichEditCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    RegisterRichEditClasses();
    return CWnd::Create(RICHEDIT_CLASSW, u"", style, rect, parent, id);
}

void CRichEditCtrl::LimitText(long limit) { SendMessage(EM_EXLIMITTEXT, 0, limit); }
void CRichEditCtrl::GetSel(CHARRANGE& range) const { SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range)); }
void CRichEditCtrl::GetSel(long& start, long& end) const {
    CHARRANGE range;
    GetSel(range);
    start = range.cpMin;
    end = range.cpMax;
}
void CRichEditCtrl::SetSel(CHARRANGE& range) { SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range)); }
void CRichEditCtrl::SetSel(long start, long end) {
    CHARRANGE range{static_cast<LONG>(start), static_cast<LONG>(end)};
    SetSel(range);
}
void CRichEditCtrl::ReplaceSel(const char16_t* text, BOOL canUndo) {
    SendMessage(EM_REPLACESEL, static_cast<WPARAM>(canUndo), reinterpret_cast<LPARAM>(text));
}
long CRichEditCtrl::GetTextRange(int first, int last, CStringW& text) const {
    const long length = GetTextLength();
    if (last < 0 || last > length) last = static_cast<int>(length);
    if (first < 0) first = 0;
    if (first > last) first = last;
    std::u16string buffer(static_cast<std::size_t>(last - first) + 1, u'\0');
    TEXTRANGEW range;
    range.chrg = CHARRANGE{first, last};
    range.lpstrText = buffer.data();
    const long copied = static_cast<long>(SendMessage(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range)));
    buffer.resize(static_cast<std::size_t>(copied));
    text = CStringW(buffer.c_str());
    return copied;
}
long CRichEditCtrl::GetTextLength() const { return static_cast<long>(SendMessage(WM_GETTEXTLENGTH)); }
BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMAT& format) {
    return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format)));
}
BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMAT& format) {
    return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format)));
}
DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMAT& format) const {
    return static_cast<DWORD>(SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format)));
}
DWORD CRichEditCtrl::GetDefaultCharFormat(CHARFORMAT& format) const {
    return static_cast<DWORD>(SendMessage(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format)));
}
long CRichEditCtrl::StreamIn(int format, EDITSTREAM& stream) {
    return static_cast<long>(SendMessage(EM_STREAMIN, static_cast<WPARAM>(format), reinterpret_cast<LPARAM>(&stream)));
}
long CRichEditCtrl::StreamOut(int format, EDITSTREAM& stream) {
    return static_cast<long>(SendMessage(EM_STREAMOUT, static_cast<WPARAM>(format), reinterpret_cast<LPARAM>(&stream)));
}
DWORD CRichEditCtrl::SetEventMask(DWORD mask) { return static_cast<DWORD>(SendMessage(EM_SETEVENTMASK, 0, mask)); }
DWORD CRichEditCtrl::GetEventMask() const { return static_cast<DWORD>(SendMessage(EM_GETEVENTMASK)); }
BOOL CRichEditCtrl::CanPaste(UINT format) const { return static_cast<BOOL>(SendMessage(EM_CANPASTE, format)); }
BOOL CRichEditCtrl::SetReadOnly(BOOL readOnly) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly)); }
BOOL CRichEditCtrl::CanUndo() const { return static_cast<BOOL>(SendMessage(EM_CANUNDO)); }
BOOL CRichEditCtrl::Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
BOOL CRichEditCtrl::CanRedo() const { return static_cast<BOOL>(SendMessage(EM_CANREDO)); }
BOOL CRichEditCtrl::Redo() { return static_cast<BOOL>(SendMessage(EM_REDO)); }
void CRichEditCtrl::EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
COLORREF CRichEditCtrl::SetBackgroundColor(BOOL systemColor, COLORREF color) {
    return static_cast<COLORREF>(SendMessage(EM_SETBKGNDCOLOR, static_cast<WPARAM>(systemColor), static_cast<LPARAM>(color)));
}
void CRichEditCtrl::Cut() { SendMessage(WM_CUT); }
void CRichEditCtrl::Copy() { SendMessage(WM_COPY); }
void CRichEditCtrl::Paste() { SendMessage(WM_PASTE); }
void CRichEditCtrl::Clear() { SendMessage(WM_CLEAR); }

IMPLEMENT_DYNAMIC(CRichEditView, CView)

BEGIN_MESSAGE_MAP(CRichEditView, CView)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CRichEditView::CRichEditView() { RegisterRichEditClasses(); }

CRichEditView::~CRichEditView() { fControl.m_hWnd = HWND{}; }

BOOL CRichEditView::PreCreateWindow(CREATESTRUCT& create) {
    create.lpszClass = RICHEDIT_CLASSW;
    return CView::PreCreateWindow(create);
}

CRichEditCtrl& CRichEditView::GetRichEditCtrl() const {
    fControl.m_hWnd = m_hWnd;
    return fControl;
}

void CRichEditView::OnPaint() { Default(); }

}  // namespace pennaro
