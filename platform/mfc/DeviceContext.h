#pragma once
// Device contexts as objects: CDC over a handle, and the contexts of a
// window's client area (CClientDC), its whole frame (CWindowDC) and its
// painting (CPaintDC, between BeginPaint and EndPaint).
#include "platform/mfc/Geometry.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"
#include "platform/ui/DeviceContexts.h"
#include "platform/ui/Painting.h"

namespace pennaro {

class CWnd;

class CDC : public CObject {
    DECLARE_DYNCREATE(CDC)
public:
    CDC() = default;
    ~CDC() override;  // deletes a context it made (CreateCompatibleDC)

    HDC m_hDC;
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }

    static CDC* FromHandle(HDC dc);
    BOOL Attach(HDC dc);
    HDC Detach();
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();

    int SaveDC() { return ::pennaro::SaveDC(m_hDC); }
    BOOL RestoreDC(int level) { return ::pennaro::RestoreDC(m_hDC, level); }
    HFONT SelectObject(HFONT font) { return ::pennaro::SelectObject(m_hDC, font); }
    HPEN SelectObject(HPEN pen) { return ::pennaro::SelectObject(m_hDC, pen); }
    HBRUSH SelectObject(HBRUSH brush) { return ::pennaro::SelectObject(m_hDC, brush); }
    HBITMAP SelectObject(HBITMAP bitmap) { return ::pennaro::SelectObject(m_hDC, bitmap); }
    COLORREF SetTextColor(COLORREF color) { return ::pennaro::SetTextColor(m_hDC, color); }
    COLORREF SetBkColor(COLORREF color) { return ::pennaro::SetBkColor(m_hDC, color); }
    int SetBkMode(int mode) { return ::pennaro::SetBkMode(m_hDC, mode); }
    BOOL TextOut(int x, int y, const CString& text);
    CSize GetTextExtent(const CString& text) const;
    int DrawText(const CString& text, RECT* rect, UINT format);
    void FillRect(const RECT* rect, HBRUSH brush) { ::pennaro::FillRect(m_hDC, rect, brush); }
    void FillSolidRect(const RECT* rect, COLORREF color);
    BOOL Rectangle(const RECT* rect) { return ::pennaro::Rectangle(m_hDC, rect->left, rect->top, rect->right, rect->bottom); }
    CPoint MoveTo(int x, int y);
    BOOL LineTo(int x, int y) { return ::pennaro::LineTo(m_hDC, x, y); }
    int GetDeviceCaps(int index) const { return ::pennaro::GetDeviceCaps(m_hDC, index); }
    int GetClipBox(RECT* box) const { return ::pennaro::GetClipBox(m_hDC, box); }

protected:
    BOOL m_bOwned = FALSE;
};

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* window);
    ~CClientDC() override;

protected:
    HWND m_hWnd;
};

class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* window);
    ~CWindowDC() override;

protected:
    HWND m_hWnd;
};

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* window);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps;

protected:
    HWND m_hWnd;
};

}  // namespace pennaro
