#include "platform/mfc/ControlClasses.h"

#include "platform/mfc/DeviceContext.h"
#include "platform/ui/Blits.h"

namespace pennaro {

IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CBitmapButton, CButton)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CHotKeyCtrl, CWnd)

namespace {

LPARAM Text(const std::u16string& wide) { return reinterpret_cast<LPARAM>(wide.c_str()); }

}  // namespace

void CButton::DrawItem(DRAWITEMSTRUCT*) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, result);
    DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    if (result) *result = TRUE;
    return TRUE;
}

BOOL CBitmapButton::LoadBitmaps(UINT up, UINT down, UINT focus, UINT disabled) {
    m_bitmap.DeleteObject();
    m_bitmapSel.DeleteObject();
    m_bitmapFocus.DeleteObject();
    m_bitmapDisabled.DeleteObject();
    if (!m_bitmap.LoadBitmap(up)) return FALSE;
    BOOL all = TRUE;
    if (down && !m_bitmapSel.LoadBitmap(down)) all = FALSE;
    if (focus && !m_bitmapFocus.LoadBitmap(focus)) all = FALSE;
    if (disabled && !m_bitmapDisabled.LoadBitmap(disabled)) all = FALSE;
    return all;
}

BOOL CBitmapButton::LoadBitmaps(const char* up, const char* down, const char* focus, const char* disabled) {
    m_bitmap.DeleteObject();
    m_bitmapSel.DeleteObject();
    m_bitmapFocus.DeleteObject();
    m_bitmapDisabled.DeleteObject();
    if (!up || !m_bitmap.LoadBitmap(up)) return FALSE;
    BOOL all = TRUE;
    if (down && !m_bitmapSel.LoadBitmap(down)) all = FALSE;
    if (focus && !m_bitmapFocus.LoadBitmap(focus)) all = FALSE;
    if (disabled && !m_bitmapDisabled.LoadBitmap(disabled)) all = FALSE;
    return all;
}

void CBitmapButton::SizeToContent() {
    BITMAP facts{};
    if (!m_bitmap.GetBitmap(&facts)) return;
    SetWindowPos(nullptr, -1, -1, facts.bmWidth, facts.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(DRAWITEMSTRUCT* item) {
    // The bitmap for the state: pressed, focused, disabled, or up.
    HBITMAP bitmap = m_bitmap;
    if ((item->itemState & ODS_SELECTED) && m_bitmapSel.GetSafeHandle()) bitmap = m_bitmapSel;
    else if ((item->itemState & ODS_FOCUS) && m_bitmapFocus.GetSafeHandle()) bitmap = m_bitmapFocus;
    else if ((item->itemState & ODS_DISABLED) && m_bitmapDisabled.GetSafeHandle()) bitmap = m_bitmapDisabled;
    if (!bitmap) return;
    const HDC memory = CreateCompatibleDC(item->hDC);
    const HBITMAP old = SelectObject(memory, bitmap);
    const RECT& r = item->rcItem;
    BitBlt(item->hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

void CEdit::GetSel(int& start, int& end) const {
    DWORD first = 0, last = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&first), reinterpret_cast<LPARAM>(&last));
    start = static_cast<int>(first);
    end = static_cast<int>(last);
}

void CEdit::ReplaceSel(const char* text, BOOL canUndo) {
    const std::u16string wide = CString(text).Wide();
    SendMessage(EM_REPLACESEL, static_cast<WPARAM>(canUndo), Text(wide));
}

int CListBox::AddString(const char* text) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, Text(CString(text).Wide()))); }
int CListBox::InsertString(int index, const char* text) {
    return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), Text(CString(text).Wide())));
}
void CListBox::GetText(int index, CString& text) const {
    std::u16string buffer(static_cast<std::size_t>(std::max(GetTextLen(index), 0)) + 1, u'\0');
    SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
    text = CString(buffer.c_str());
}
int CListBox::FindString(int start, const char* text) const {
    return static_cast<int>(SendMessage(LB_FINDSTRING, static_cast<WPARAM>(start), Text(CString(text).Wide())));
}
int CListBox::FindStringExact(int start, const char* text) const {
    return static_cast<int>(SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(start), Text(CString(text).Wide())));
}
int CListBox::SelectString(int start, const char* text) {
    return static_cast<int>(SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(start), Text(CString(text).Wide())));
}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
        case WM_DRAWITEM: DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam)); break;
        case WM_MEASUREITEM: MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)); break;
        case WM_DELETEITEM: DeleteItem(reinterpret_cast<DELETEITEMSTRUCT*>(lParam)); break;
        case WM_VKEYTOITEM:
            if (result) *result = VKeyToItem(LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        default: return CWnd::OnChildNotify(message, wParam, lParam, result);
    }
    if (result) *result = TRUE;
    return TRUE;
}

int CComboBox::AddString(const char* text) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, Text(CString(text).Wide()))); }
int CComboBox::InsertString(int index, const char* text) {
    return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), Text(CString(text).Wide())));
}
void CComboBox::GetLBText(int index, CString& text) const {
    const auto length = static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index)));
    std::u16string buffer(static_cast<std::size_t>(std::max(length, 0)) + 1, u'\0');
    SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
    text = CString(buffer.c_str());
}
int CComboBox::FindStringExact(int start, const char* text) const {
    return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(start), Text(CString(text).Wide())));
}
int CComboBox::SelectString(int start, const char* text) {
    return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(start), Text(CString(text).Wide())));
}

BOOL CImageList::Create(int width, int height, UINT flags, int initial, int grow) {
    return Attach(ImageList_Create(width, height, flags, initial, grow));
}
BOOL CImageList::Attach(HIMAGELIST list) {
    if (!list || m_hImageList) return FALSE;
    m_hImageList = list;
    return TRUE;
}
HIMAGELIST CImageList::Detach() { return std::exchange(m_hImageList, HIMAGELIST{}); }
BOOL CImageList::DeleteImageList() {
    const HIMAGELIST list = Detach();
    return list ? ImageList_Destroy(list) : FALSE;
}
int CImageList::Add(CBitmap* image, CBitmap* mask) {
    return ImageList_Add(m_hImageList, image ? image->GetSafeHandle() : HBITMAP{}, mask ? mask->GetSafeHandle() : HBITMAP{});
}
int CImageList::Add(CBitmap* image, COLORREF mask) {
    return ImageList_AddMasked(m_hImageList, image ? image->GetSafeHandle() : HBITMAP{}, mask);
}
int CImageList::Add(HICON icon) { return ImageList_AddIcon(m_hImageList, icon); }
BOOL CImageList::Draw(CDC* dc, int image, POINT at, UINT style) {
    return ImageList_Draw(m_hImageList, image, dc ? dc->GetSafeHdc() : HDC{}, at.x, at.y, style);
}

int CTabCtrl::InsertItem(int index, const char* text) {
    std::u16string wide = CString(text).Wide();
    TCITEM item;
    item.mask = TCIF_TEXT;
    item.pszText = wide.data();
    return static_cast<int>(SendMessage(TCM_INSERTITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}
CImageList* CTabCtrl::SetImageList(CImageList* list) {
    SendMessage(TCM_SETIMAGELIST, 0, static_cast<LPARAM>(list ? list->GetSafeHandle().Value() : 0));
    return nullptr;
}

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
    return CreateEx(0, u"tooltips_class32", u"", WS_POPUP | style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, AfxSafeHwnd(parent), HMENU{}, nullptr);
}
BOOL CToolTipCtrl::AddTool(CWnd* window, const char* text, const RECT* rect, UINT_PTR id) {
    text_ = CString(text).Wide();
    TOOLINFO info;
    info.hwnd = AfxSafeHwnd(window);
    info.uId = id ? id : static_cast<UINT_PTR>(AfxSafeHwnd(window).Value());
    if (!id) info.uFlags |= TTF_IDISHWND;
    if (rect) info.rect = *rect;
    info.lpszText = text_.data();
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info)));
}
void CToolTipCtrl::DelTool(CWnd* window, UINT_PTR id) {
    TOOLINFO info;
    info.hwnd = AfxSafeHwnd(window);
    info.uId = id ? id : static_cast<UINT_PTR>(AfxSafeHwnd(window).Value());
    if (!id) info.uFlags |= TTF_IDISHWND;
    SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&info));
}
void CToolTipCtrl::UpdateTipText(const char* text, CWnd* window, UINT_PTR id) {
    text_ = CString(text).Wide();
    TOOLINFO info;
    info.hwnd = AfxSafeHwnd(window);
    info.uId = id ? id : static_cast<UINT_PTR>(AfxSafeHwnd(window).Value());
    if (!id) info.uFlags |= TTF_IDISHWND;
    info.lpszText = text_.data();
    SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&info));
}

int CListCtrl::InsertColumn(int index, const char* heading, int format, int width, int subItem) {
    std::u16string wide = CString(heading).Wide();
    LVCOLUMN column;
    column.mask = LVCF_FMT | LVCF_TEXT | (width >= 0 ? LVCF_WIDTH : 0) | (subItem >= 0 ? LVCF_SUBITEM : 0);
    column.fmt = format;
    column.cx = width;
    column.iSubItem = subItem;
    column.pszText = wide.data();
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMN, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column)));
}
int CListCtrl::InsertItem(int index, const char* text, int image) {
    std::u16string wide = CString(text).Wide();
    LVITEM item;
    item.mask = LVIF_TEXT | (image >= 0 ? LVIF_IMAGE : 0);
    item.iItem = index;
    item.pszText = wide.data();
    item.iImage = image;
    return InsertItem(&item);
}
BOOL CListCtrl::SetItemText(int index, int subItem, const char* text) {
    std::u16string wide = CString(text).Wide();
    LVITEM item;
    item.iSubItem = subItem;
    item.pszText = wide.data();
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}
CString CListCtrl::GetItemText(int index, int subItem) const {
    std::u16string buffer(1024, u'\0');
    LVITEM item;
    item.iSubItem = subItem;
    item.pszText = buffer.data();
    item.cchTextMax = static_cast<int>(buffer.size());
    SendMessage(LVM_GETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return CString(buffer.c_str());
}
BOOL CListCtrl::SetItemData(int index, ULONG_PTR data) {
    LVITEM item;
    item.mask = LVIF_PARAM;
    item.iItem = index;
    item.lParam = static_cast<LPARAM>(data);
    return static_cast<BOOL>(SendMessage(LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&item)));
}
ULONG_PTR CListCtrl::GetItemData(int index) const {
    LVITEM item;
    item.mask = LVIF_PARAM;
    item.iItem = index;
    SendMessage(LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
    return static_cast<ULONG_PTR>(item.lParam);
}
BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
    LVITEM item;
    item.state = state;
    item.stateMask = mask;
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}
BOOL CListCtrl::GetItemRect(int index, RECT* rect, UINT code) const {
    rect->left = static_cast<LONG>(code);
    return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
}
CImageList* CListCtrl::SetImageList(CImageList* list, int which) {
    SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(which), static_cast<LPARAM>(list ? list->GetSafeHandle().Value() : 0));
    return nullptr;
}
CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
    const HWND header{static_cast<std::uint64_t>(SendMessage(LVM_GETHEADER))};
    return static_cast<CHeaderCtrl*>(CWnd::FromHandle(header));
}

HTREEITEM CTreeCtrl::InsertItem(const char* text, HTREEITEM parent, HTREEITEM after) {
    std::u16string wide = CString(text).Wide();
    TVINSERTSTRUCT insert;
    insert.hParent = parent;
    insert.hInsertAfter = after ? after : TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = wide.data();
    return HTREEITEM{static_cast<std::uint64_t>(SendMessage(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)))};
}
HTREEITEM CTreeCtrl::InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after) {
    std::u16string wide = CString(text).Wide();
    TVINSERTSTRUCT insert;
    insert.hParent = parent;
    insert.hInsertAfter = after ? after : TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = wide.data();
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    return HTREEITEM{static_cast<std::uint64_t>(SendMessage(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)))};
}
CString CTreeCtrl::GetItemText(HTREEITEM handle) const {
    std::u16string buffer(1024, u'\0');
    TVITEM item;
    item.mask = TVIF_TEXT;
    item.hItem = handle;
    item.pszText = buffer.data();
    item.cchTextMax = static_cast<int>(buffer.size());
    GetItem(&item);
    return CString(buffer.c_str());
}
BOOL CTreeCtrl::SetItemText(HTREEITEM handle, const char* text) {
    std::u16string wide = CString(text).Wide();
    TVITEM item;
    item.mask = TVIF_TEXT;
    item.hItem = handle;
    item.pszText = wide.data();
    return SetItem(&item);
}
ULONG_PTR CTreeCtrl::GetItemData(HTREEITEM handle) const {
    TVITEM item;
    item.mask = TVIF_PARAM;
    item.hItem = handle;
    GetItem(&item);
    return static_cast<ULONG_PTR>(item.lParam);
}
BOOL CTreeCtrl::SetItemData(HTREEITEM handle, ULONG_PTR data) {
    TVITEM item;
    item.mask = TVIF_PARAM;
    item.hItem = handle;
    item.lParam = static_cast<LPARAM>(data);
    return SetItem(&item);
}
CImageList* CTreeCtrl::SetImageList(CImageList* list, int which) {
    SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(which), static_cast<LPARAM>(list ? list->GetSafeHandle().Value() : 0));
    return nullptr;
}

}  // namespace pennaro
