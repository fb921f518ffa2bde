#include "platform/mfc/DeviceContext.h"

#include "platform/mfc/Wnd.h"
#include "platform/mfc/detail/HandleMaps.h"
#include "platform/ui/Gdi.h"

namespace pennaro {
namespace {

mfc_detail::HandleMap<CDC>& Map() {
    thread_local mfc_detail::HandleMap<CDC> map([](CDC* dc) { dc->m_hDC = HDC{}; });
    static thread_local const bool registered = (mfc_detail::AddTemporaryCleaner([] { Map().DeleteTemporary(); }), true);
    (void)registered;
    return map;
}

}  // namespace

IMPLEMENT_DYNCREATE(CDC, CObject)

CDC::~CDC() {
    if (m_bOwned && m_hDC) DeleteDC();
    else if (m_hDC) Detach();
}

CDC* CDC::FromHandle(HDC dc) {
    return Map().FromHandle(dc.Value(), [dc] {
        auto* made = new CDC;
        made->m_hDC = dc;
        return made;
    });
}

BOOL CDC::Attach(HDC dc) {
    if (!dc || m_hDC) return FALSE;
    m_hDC = dc;
    Map().SetPermanent(dc.Value(), this);
    return TRUE;
}

HDC CDC::Detach() {
    const HDC dc = m_hDC;
    if (dc) Map().RemoveHandle(dc.Value(), this);
    m_hDC = HDC{};
    return dc;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
    if (!Attach(::pennaro::CreateCompatibleDC(dc ? dc->m_hDC : HDC{}))) return FALSE;
    m_bOwned = TRUE;
    return TRUE;
}

BOOL CDC::DeleteDC() {
    const HDC dc = Detach();
    m_bOwned = FALSE;
    return dc ? ::pennaro::DeleteDC(dc) : FALSE;
}

BOOL CDC::TextOut(int x, int y, const CString& text) {
    const std::u16string wide = text.Wide();
    return ::pennaro::TextOut(m_hDC, x, y, wide.c_str(), static_cast<int>(wide.size()));
}

CSize CDC::GetTextExtent(const CString& text) const {
    const std::u16string wide = text.Wide();
    SIZE size;
    ::pennaro::GetTextExtentPoint32(m_hDC, wide.c_str(), static_cast<int>(wide.size()), &size);
    return CSize(size);
}

int CDC::DrawText(const CString& text, RECT* rect, UINT format) {
    const std::u16string wide = text.Wide();
    return ::pennaro::DrawText(m_hDC, wide.c_str(), static_cast<int>(wide.size()), rect, format);
}

void CDC::FillSolidRect(const RECT* rect, COLORREF color) {
    const HBRUSH brush = CreateSolidBrush(color);
    ::pennaro::FillRect(m_hDC, rect, brush);
    DeleteObject(brush);
}

CPoint CDC::MoveTo(int x, int y) {
    POINT previous;
    ::pennaro::MoveToEx(m_hDC, x, y, &previous);
    return CPoint(previous);
}

CClientDC::CClientDC(CWnd* window) : m_hWnd(AfxSafeHwnd(window)) { Attach(GetDC(m_hWnd)); }
CClientDC::~CClientDC() { ReleaseDC(m_hWnd, Detach()); }

CWindowDC::CWindowDC(CWnd* window) : m_hWnd(AfxSafeHwnd(window)) { Attach(GetWindowDC(m_hWnd)); }
CWindowDC::~CWindowDC() { ReleaseDC(m_hWnd, Detach()); }

CPaintDC::CPaintDC(CWnd* window) : m_hWnd(AfxSafeHwnd(window)) { Attach(BeginPaint(m_hWnd, &m_ps)); }
CPaintDC::~CPaintDC() {
    Detach();
    EndPaint(m_hWnd, &m_ps);
}

}  // namespace pennaro
