#pragma once
// Pens, brushes, fonts, bitmaps and regions as objects that delete what
// they made (an attached handle goes with them; a detached one stays).
#include <utility>

#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Bitmaps.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Regions.h"

namespace pennaro {

class CDC;

// The handle kept by each kind of object.
template <class Handle>
class CGdiObjectOf : public CObject {
public:
    CGdiObjectOf() = default;
    CGdiObjectOf(const CGdiObjectOf&) = delete;
    CGdiObjectOf& operator=(const CGdiObjectOf&) = delete;
    ~CGdiObjectOf() override { DeleteObject(); }

    Handle m_hObject;
    operator Handle() const { return m_hObject; }
    Handle GetSafeHandle() const { return m_hObject; }
    BOOL Attach(Handle handle) {
        if (!handle || m_hObject) return FALSE;
        m_hObject = handle;
        return TRUE;
    }
    Handle Detach() { return std::exchange(m_hObject, Handle{}); }
    BOOL DeleteObject() {
        const Handle handle = Detach();
        return handle ? ::pennaro::DeleteObject(handle) : FALSE;
    }
};

class CPen : public CGdiObjectOf<HPEN> {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    BOOL CreatePen(int style, int width, COLORREF color) { return Attach(::pennaro::CreatePen(style, width, color)); }
};

class CBrush : public CGdiObjectOf<HBRUSH> {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    BOOL CreateSolidBrush(COLORREF color) { return Attach(::pennaro::CreateSolidBrush(color)); }
    BOOL CreateSysColorBrush(int index) { return CreateSolidBrush(GetSysColor(index)); }
};

class CFont : public CGdiObjectOf<HFONT> {
public:
    BOOL CreateFontIndirect(const LOGFONTA* font) { return Attach(::pennaro::CreateFontIndirectA(font)); }
    BOOL CreateFontIndirect(const LOGFONTW* font) { return Attach(::pennaro::CreateFontIndirect(font)); }
    // A font of `tenthsOfPoints` tenths of a point (on a 96-dpi screen).
    BOOL CreatePointFont(int tenthsOfPoints, const char* face, CDC* dc = nullptr);
    int GetLogFont(LOGFONTA* font) const { return GetObjectA(m_hObject, sizeof(LOGFONTA), font); }
};

class CBitmap : public CGdiObjectOf<HBITMAP> {
public:
    BOOL LoadBitmap(UINT id);
    BOOL LoadBitmap(const char* name);
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
        return Attach(::pennaro::CreateBitmap(width, height, planes, bitsPerPixel, bits));
    }
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    int GetBitmap(BITMAP* out) const { return GetObject(m_hObject, sizeof(BITMAP), out); }
};

class CRgn : public CGdiObjectOf<HRGN> {
public:
    BOOL CreateRectRgn(int left, int top, int right, int bottom) {
        return Attach(::pennaro::CreateRectRgn(left, top, right, bottom));
    }
    BOOL CreateRectRgnIndirect(const RECT* rect) { return Attach(::pennaro::CreateRectRgnIndirect(rect)); }
    int CombineRgn(const CRgn* a, const CRgn* b, int mode) {
        return ::pennaro::CombineRgn(m_hObject, a ? a->m_hObject : HRGN{}, b ? b->m_hObject : HRGN{}, mode);
    }
    BOOL PtInRegion(int x, int y) const { return ::pennaro::PtInRegion(m_hObject, x, y); }
    int GetRgnBox(RECT* box) const { return ::pennaro::GetRgnBox(m_hObject, box); }
};

}  // namespace pennaro
