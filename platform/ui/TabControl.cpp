// The tab control.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/CommonControls.h"
#include "platform/ui/DeviceContexts.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Input.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/detail/ControlSupport.h"

namespace pennaro::ui_detail {
namespace {

struct Tab {
    std::u16string text;
    int image = -1;
    LPARAM data = 0;
};

struct TabState {
    std::vector<Tab> tabs;
    int selected = -1;
    HIMAGELIST images;
    HFONT font;
};

using Tabs = ControlStates<TabState>;

int LineHeight(HFONT font) { return font_metrics::Metrics(FontRecord(ControlFont(font))).tmHeight; }
int TabHeight(const TabState& s) { return LineHeight(s.font) + 6; }
int BandHeight(const TabState& s) { return 2 + TabHeight(s); }

RECT TabRect(const TabState& s, int index) {
    const LOGFONTW font = FontRecord(ControlFont(s.font));
    int x = 2;
    RECT r{};
    for (int i = 0; i <= index; ++i) {
        int width = static_cast<int>(font_metrics::TextWidth(font, s.tabs[i].text)) + 12;
        int imageWidth = 0, imageHeight = 0;
        if (s.tabs[i].image >= 0 && s.images && ImageList_GetIconSize(s.images, &imageWidth, &imageHeight))
            width += imageWidth + 3;
        r = RECT{x, 2, x + width, 2 + TabHeight(s)};
        x += width;
    }
    return r;
}

int TabAt(const TabState& s, POINT point) {
    for (int i = 0; i < static_cast<int>(s.tabs.size()); ++i) {
        const RECT r = TabRect(s, i);
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) return i;
    }
    return -1;
}

// The user picks a tab: the parent may refuse.
void Pick(HWND window, TabState& s, int index) {
    if (index < 0 || index >= static_cast<int>(s.tabs.size()) || index == s.selected) return;
    NMHDR header;
    if (SendNotify(window, TCN_SELCHANGING, header)) return;
    s.selected = index;
    InvalidateRect(window, nullptr, TRUE);
    SendNotify(window, TCN_SELCHANGE, header);
}

void CopyOut(const Tab& tab, TCITEM& item) {
    if ((item.mask & TCIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        const std::size_t n = std::min<std::size_t>(tab.text.size(), static_cast<std::size_t>(item.cchTextMax - 1));
        std::copy_n(tab.text.begin(), n, item.pszText);
        item.pszText[n] = 0;
    }
    if (item.mask & TCIF_IMAGE) item.iImage = tab.image;
    if (item.mask & TCIF_PARAM) item.lParam = tab.data;
}

void CopyIn(Tab& tab, const TCITEM& item) {
    if ((item.mask & TCIF_TEXT) && item.pszText) tab.text = item.pszText;
    if (item.mask & TCIF_IMAGE) tab.image = item.iImage;
    if (item.mask & TCIF_PARAM) tab.data = item.lParam;
}

void Paint(HWND window, HDC dc, const TabState& s) {
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_3DFACE));
    RECT page{0, BandHeight(s), client.right, client.bottom};
    FrameRect(dc, &page, GetSysColorBrush(COLOR_3DSHADOW));
    const HFONT previous = SelectObject(dc, ControlFont(s.font));
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < static_cast<int>(s.tabs.size()); ++i) {
        RECT r = TabRect(s, i);
        FrameRect(dc, &r, GetSysColorBrush(i == s.selected ? COLOR_3DDKSHADOW : COLOR_3DSHADOW));
        int x = r.left + 6;
        int imageWidth = 0, imageHeight = 0;
        if (s.tabs[i].image >= 0 && s.images && ImageList_GetIconSize(s.images, &imageWidth, &imageHeight)) {
            ImageList_Draw(s.images, s.tabs[i].image, dc, x, r.top + 3, 0);
            x += imageWidth + 3;
        }
        TextOut(dc, x, r.top + 3, s.tabs[i].text.c_str(), static_cast<int>(s.tabs[i].text.size()));
    }
    SelectObject(dc, previous);
}

}  // namespace

LRESULT TabProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TabState& s = Tabs::Of(window);
    const int count = static_cast<int>(s.tabs.size());
    switch (message) {
        case WM_NCDESTROY:
            Tabs::Forget(window);
            break;
        case WM_SETFONT:
            s.font = HFONT{static_cast<std::uint64_t>(wParam)};
            if (lParam) InvalidateRect(window, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return static_cast<LRESULT>(s.font.Value());
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS;
        case TCM_INSERTITEM: {
            const auto* item = reinterpret_cast<const TCITEM*>(lParam);
            if (!item) return -1;
            const int at = std::clamp(static_cast<int>(wParam), 0, count);
            Tab tab;
            CopyIn(tab, *item);
            s.tabs.insert(s.tabs.begin() + at, std::move(tab));
            if (s.selected >= at) ++s.selected;
            if (s.selected < 0) s.selected = 0;
            InvalidateRect(window, nullptr, TRUE);
            return at;
        }
        case TCM_DELETEITEM: {
            if (wParam >= s.tabs.size()) return FALSE;
            const int index = static_cast<int>(wParam);
            s.tabs.erase(s.tabs.begin() + index);
            if (s.selected == index) s.selected = -1;  // the program picks the next one
            else if (s.selected > index) --s.selected;
            InvalidateRect(window, nullptr, TRUE);
            return TRUE;
        }
        case TCM_DELETEALLITEMS:
            s.tabs.clear();
            s.selected = -1;
            InvalidateRect(window, nullptr, TRUE);
            return TRUE;
        case TCM_GETITEMCOUNT: return count;
        case TCM_GETITEM: {
            auto* item = reinterpret_cast<TCITEM*>(lParam);
            if (!item || wParam >= s.tabs.size()) return FALSE;
            CopyOut(s.tabs[wParam], *item);
            return TRUE;
        }
        case TCM_SETITEM: {
            const auto* item = reinterpret_cast<const TCITEM*>(lParam);
            if (!item || wParam >= s.tabs.size()) return FALSE;
            CopyIn(s.tabs[wParam], *item);
            InvalidateRect(window, nullptr, TRUE);
            return TRUE;
        }
        case TCM_GETCURSEL:
        case TCM_GETCURFOCUS:
            return s.selected;
        case TCM_SETCURSEL: {
            const int previous = s.selected;
            if (static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= count) return -1;
            s.selected = static_cast<int>(wParam);
            InvalidateRect(window, nullptr, TRUE);
            return previous;
        }
        case TCM_GETITEMRECT:
            if (wParam >= s.tabs.size() || !lParam) return FALSE;
            *reinterpret_cast<RECT*>(lParam) = TabRect(s, static_cast<int>(wParam));
            return TRUE;
        case TCM_HITTEST: {
            auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
            if (!info) return -1;
            const int index = TabAt(s, info->pt);
            info->flags = index < 0 ? TCHT_NOWHERE : TCHT_ONITEMLABEL;
            return index;
        }
        case TCM_GETIMAGELIST: return static_cast<LRESULT>(s.images.Value());
        case TCM_SETIMAGELIST: {
            const HIMAGELIST previous = s.images;
            s.images = HIMAGELIST{static_cast<std::uint64_t>(lParam)};
            InvalidateRect(window, nullptr, TRUE);
            return static_cast<LRESULT>(previous.Value());
        }
        case TCM_ADJUSTRECT: {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            if (!rect) return 0;
            const int sign = wParam ? -1 : 1;  // TRUE: from the display area to the window
            rect->left += sign * 4;
            rect->right -= sign * 4;
            rect->top += sign * (BandHeight(s) + 4);
            rect->bottom -= sign * 4;
            return 0;
        }
        case WM_LBUTTONDOWN: {
            const int index = TabAt(s, PointFromLParam(lParam));
            if (index >= 0) {
                SetFocus(window);
                Pick(window, s, index);
            }
            return 0;
        }
        case WM_KEYDOWN:
            if (wParam == VK_LEFT) Pick(window, s, s.selected - 1);
            else if (wParam == VK_RIGHT) Pick(window, s, s.selected + 1);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            const HDC dc = BeginPaint(window, &paint);
            Paint(window, dc, s);
            EndPaint(window, &paint);
            return 0;
        }
        default:
            break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace pennaro::ui_detail
