// The header control: columns' titles and widths, with dividers the mouse
// drags.
#include <algorithm>
#include <cstdlib>
#include <utility>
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

constexpr int kDividerReach = 4;

struct Column {
    int width = 0;
    std::u16string text;
    int format = HDF_LEFT | HDF_STRING;
    LPARAM data = 0;
    int image = 0;
};

struct HeaderState {
    std::vector<Column> columns;  // in index order
    std::vector<int> order;       // display order: indexes
    HFONT font;
    int tracking = -1;  // the column whose divider is dragged
    int trackWidth = 0;
    int grabX = 0;
    int pressed = -1;   // the item a press began on
};

using Headers = ControlStates<HeaderState>;

int Height(const HeaderState& s) { return font_metrics::Metrics(FontRecord(ControlFont(s.font))).tmHeight + 6; }

RECT ItemRect(HWND window, const HeaderState& s, int index) {
    RECT client;
    GetClientRect(window, &client);
    int x = 0;
    for (int i : s.order) {
        if (i == index) return RECT{x, 0, x + s.columns[i].width, client.bottom};
        x += s.columns[i].width;
    }
    return RECT{};
}

// The column whose divider is within reach of x (the last in order wins
// where two are: zero widths), or -1.
int DividerAt(HWND window, const HeaderState& s, int x) {
    int found = -1;
    for (int i : s.order) {
        const RECT r = ItemRect(window, s, i);
        if (std::abs(x - r.right) <= kDividerReach) found = i;
    }
    return found;
}

int ItemAt(HWND window, const HeaderState& s, POINT point) {
    for (int i : s.order) {
        const RECT r = ItemRect(window, s, i);
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) return i;
    }
    return -1;
}

void CopyOut(const Column& c, HDITEM& item, int order) {
    if (item.mask & HDI_WIDTH) item.cxy = c.width;
    if ((item.mask & HDI_TEXT) && item.pszText && item.cchTextMax > 0) {
        const std::size_t n = std::min<std::size_t>(c.text.size(), static_cast<std::size_t>(item.cchTextMax - 1));
        std::copy_n(c.text.begin(), n, item.pszText);
        item.pszText[n] = 0;
    }
    if (item.mask & HDI_FORMAT) item.fmt = c.format;
    if (item.mask & HDI_LPARAM) item.lParam = c.data;
    if (item.mask & HDI_IMAGE) item.iImage = c.image;
    if (item.mask & HDI_ORDER) item.iOrder = order;
}

void CopyIn(Column& c, const HDITEM& item) {
    if (item.mask & HDI_WIDTH) c.width = std::max(0, item.cxy);
    if ((item.mask & HDI_TEXT) && item.pszText) c.text = item.pszText;
    if (item.mask & HDI_FORMAT) c.format = item.fmt;
    if (item.mask & HDI_LPARAM) c.data = item.lParam;
    if (item.mask & HDI_IMAGE) c.image = item.iImage;
}

int OrderOf(const HeaderState& s, int index) {
    return static_cast<int>(std::find(s.order.begin(), s.order.end(), index) - s.order.begin());
}

LRESULT Notify(HWND window, UINT code, int index, HDITEM* item) {
    NMHEADER header;
    header.iItem = index;
    header.pitem = item;
    return SendNotify(window, code, header);
}

// A change of a column as HDM_SETITEM makes it: the parent may refuse.
bool Change(HWND window, HeaderState& s, int index, const HDITEM& wanted) {
    HDITEM copy = wanted;
    if (Notify(window, HDN_ITEMCHANGING, index, &copy)) return false;
    if (!IsWindow(window) || index >= static_cast<int>(s.columns.size())) return false;
    CopyIn(s.columns[index], wanted);
    if ((wanted.mask & HDI_ORDER) && wanted.iOrder >= 0 && wanted.iOrder < static_cast<int>(s.order.size())) {
        s.order.erase(s.order.begin() + OrderOf(s, index));
        s.order.insert(s.order.begin() + wanted.iOrder, index);
    }
    InvalidateRect(window, nullptr, TRUE);
    Notify(window, HDN_ITEMCHANGED, index, &copy);
    return true;
}

void Paint(HWND window, HDC dc, const HeaderState& s) {
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_3DFACE));
    const HFONT previous = SelectObject(dc, ControlFont(s.font));
    SetBkMode(dc, TRANSPARENT);
    for (int i : s.order) {
        RECT r = ItemRect(window, s, i);
        FrameRect(dc, &r, GetSysColorBrush(COLOR_3DSHADOW));
        RECT text{r.left + 4, r.top, r.right - 4, r.bottom};
        UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
        if ((s.columns[i].format & HDF_JUSTIFYMASK) == HDF_CENTER) format |= DT_CENTER;
        else if ((s.columns[i].format & HDF_JUSTIFYMASK) == HDF_RIGHT) format |= DT_RIGHT;
        DrawText(dc, s.columns[i].text.c_str(), static_cast<int>(s.columns[i].text.size()), &text, format);
    }
    SelectObject(dc, previous);
}

}  // namespace

LRESULT HeaderProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    HeaderState& s = Headers::Of(window);
    const int count = static_cast<int>(s.columns.size());
    switch (message) {
        case WM_NCDESTROY:
            Headers::Forget(window);
            break;
        case WM_SETFONT:
            s.font = HFONT{static_cast<std::uint64_t>(wParam)};
            if (lParam) InvalidateRect(window, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return static_cast<LRESULT>(s.font.Value());
        case HDM_GETITEMCOUNT: return count;
        case HDM_INSERTITEM: {
            const auto* item = reinterpret_cast<const HDITEM*>(lParam);
            if (!item) return -1;
            const int at = std::clamp(static_cast<int>(wParam), 0, count);
            Column column;
            CopyIn(column, *item);
            s.columns.insert(s.columns.begin() + at, std::move(column));
            for (int& i : s.order)
                if (i >= at) ++i;
            const int order = (item->mask & HDI_ORDER) ? std::clamp(item->iOrder, 0, count) : at;
            s.order.insert(s.order.begin() + std::min(order, static_cast<int>(s.order.size())), at);
            InvalidateRect(window, nullptr, TRUE);
            return at;
        }
        case HDM_DELETEITEM: {
            if (wParam >= s.columns.size()) return FALSE;
            const int index = static_cast<int>(wParam);
            s.columns.erase(s.columns.begin() + index);
            s.order.erase(s.order.begin() + OrderOf(s, index));
            for (int& i : s.order)
                if (i > index) --i;
            InvalidateRect(window, nullptr, TRUE);
            return TRUE;
        }
        case HDM_GETITEM: {
            auto* item = reinterpret_cast<HDITEM*>(lParam);
            if (!item || wParam >= s.columns.size()) return FALSE;
            CopyOut(s.columns[wParam], *item, OrderOf(s, static_cast<int>(wParam)));
            return TRUE;
        }
        case HDM_SETITEM: {
            const auto* item = reinterpret_cast<const HDITEM*>(lParam);
            if (!item || wParam >= s.columns.size()) return FALSE;
            return Change(window, s, static_cast<int>(wParam), *item) ? TRUE : FALSE;
        }
        case HDM_GETITEMRECT:
            if (wParam >= s.columns.size() || !lParam) return FALSE;
            *reinterpret_cast<RECT*>(lParam) = ItemRect(window, s, static_cast<int>(wParam));
            return TRUE;
        case HDM_LAYOUT: {
            auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
            if (!layout || !layout->prc || !layout->pwpos) return FALSE;
            RECT& area = *layout->prc;
            layout->pwpos->hwnd = window;
            layout->pwpos->hwndInsertAfter = HWND{};
            layout->pwpos->x = area.left;
            layout->pwpos->y = area.top;
            layout->pwpos->cx = area.right - area.left;
            layout->pwpos->cy = Height(s);
            layout->pwpos->flags = 0;
            area.top += Height(s);
            return TRUE;
        }
        case HDM_HITTEST: {
            auto* info = reinterpret_cast<HDHITTESTINFO*>(lParam);
            if (!info) return -1;
            const int divider = DividerAt(window, s, info->pt.x);
            info->iItem = divider >= 0 ? divider : ItemAt(window, s, info->pt);
            info->flags = divider >= 0 ? HHT_ONDIVIDER : info->iItem >= 0 ? HHT_ONHEADER : HHT_NOWHERE;
            return info->iItem;
        }
        case WM_LBUTTONDOWN: {
            const POINT point = PointFromLParam(lParam);
            const int divider = DividerAt(window, s, point.x);
            if (divider >= 0) {
                HDITEM item;
                item.mask = HDI_WIDTH;
                item.cxy = s.columns[divider].width;
                if (Notify(window, HDN_BEGINTRACK, divider, &item)) return 0;
                s.tracking = divider;
                s.trackWidth = s.columns[divider].width;
                s.grabX = point.x;
            } else {
                s.pressed = ItemAt(window, s, point);
            }
            SetCapture(window);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (s.tracking >= 0) {
                const int width = std::max(0, s.columns[s.tracking].width + PointFromLParam(lParam).x - s.grabX);
                if (width != s.trackWidth) {
                    s.trackWidth = width;
                    HDITEM item;
                    item.mask = HDI_WIDTH;
                    item.cxy = width;
                    Notify(window, HDN_TRACK, s.tracking, &item);
                }
            }
            return 0;
        case WM_LBUTTONUP: {
            const int tracked = std::exchange(s.tracking, -1);
            const int pressed = std::exchange(s.pressed, -1);
            if (GetCapture() == window) ReleaseCapture();
            if (tracked >= 0) {
                HDITEM item;
                item.mask = HDI_WIDTH;
                item.cxy = s.trackWidth;
                Notify(window, HDN_ENDTRACK, tracked, &item);
                if (IsWindow(window) && tracked < static_cast<int>(s.columns.size()) &&
                    s.columns[tracked].width != item.cxy)
                    Change(window, s, tracked, item);
            } else if (pressed >= 0 && pressed == ItemAt(window, s, PointFromLParam(lParam)) &&
                       (WindowStyle(window) & HDS_BUTTONS)) {
                NMHEADER header;
                header.iItem = pressed;
                SendNotify(window, HDN_ITEMCLICK, header);
            }
            return 0;
        }
        case WM_LBUTTONDBLCLK: {
            const int divider = DividerAt(window, s, PointFromLParam(lParam).x);
            if (divider >= 0) Notify(window, HDN_DIVIDERDBLCLICK, divider, nullptr);
            else s.pressed = ItemAt(window, s, PointFromLParam(lParam));
            return 0;
        }
        case WM_CAPTURECHANGED:
            s.tracking = -1;
            s.pressed = -1;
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
