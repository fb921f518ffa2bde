#include "platform/mfc/GdiObjects.h"

#include <cstring>

#include "platform/mfc/AppCore.h"
#include "platform/mfc/DeviceContext.h"

namespace pennaro {

BOOL CFont::CreatePointFont(int tenthsOfPoints, const char* face, CDC* dc) {
    const int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
    LOGFONTA font{};
    font.lfHeight = -MulDiv(tenthsOfPoints, dpi, 720);
    font.lfCharSet = 128;  // SHIFTJIS_CHARSET
    if (face) std::strncpy(font.lfFaceName, face, sizeof font.lfFaceName - 1);
    return CreateFontIndirect(&font);
}

BOOL CBitmap::LoadBitmap(UINT id) {
    return Attach(::pennaro::LoadBitmap(AfxGetResourceHandle(), ResourceName(static_cast<int>(id))));
}

BOOL CBitmap::LoadBitmap(const char* name) {
    return Attach(::pennaro::LoadBitmap(AfxGetResourceHandle(), ResourceName(CString(name).Wide())));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    return Attach(::pennaro::CreateCompatibleBitmap(dc ? dc->GetSafeHdc() : HDC{}, width, height));
}

}  // namespace pennaro
