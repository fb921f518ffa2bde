#include "platform/ui/StatusBar.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/text/TextConversions.h"
#include "platform/ui/Blits.h"
#include "platform/ui/DeviceContexts.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/detail/ControlSupport.h"

namespace pennaro::ui_detail {
namespace {

struct StatusPart {
    int right = -1;
    std::u16string text;
    WPARAM drawing = 0;  // SBT_* flags
    LPARAM ownerData = 0;
};

struct StatusState {
    std::vector<StatusPart> parts{StatusPart{}};
    StatusPart simple;
    bool simpleMode = false;
    int minHeight = 0;
    HFONT font;
};

using States = ControlStates<StatusState>;

int LineHeight(const StatusState& s) { return font_metrics::Metrics(FontRecord(ControlFont(s.font))).tmHeight; }

int BarHeight(const StatusState& s) {
    return std::max(LineHeight(s) + 2, s.minHeight) + 2 * kStatusBorderY;
}

// The rectangle of part `index` in the client area (the simple part spans them all).
RECT PartRect(HWND window, const StatusState& s, int index) {
    RECT client;
    GetClientRect(window, &client);
    const bool grip = (WindowStyle(window) & SBARS_SIZEGRIP) != 0;
    const int gripWidth = grip ? client.bottom - client.top : 0;
    const int top = kStatusBorderY, bottom = client.bottom - kStatusBorderY;
    if (s.simpleMode) return RECT{kStatusBorderX, top, client.right - gripWidth, bottom};
    int left = kStatusBorderX;
    for (int i = 0; i <= index && i < static_cast<int>(s.parts.size()); ++i) {
        const int edge = s.parts[static_cast<std::size_t>(i)].right;
        const int right = edge < 0 ? client.right - gripWidth : std::min<int>(edge, client.right);
        if (i == index) return RECT{left, top, std::max(left, right), bottom};
        left = right + kStatusPartGap;
    }
    return RECT{};
}

StatusPart* Part(StatusState& s, WPARAM which) {
    const auto index = static_cast<std::size_t>(which & 0xFF);
    if ((which & 0xFF) == SB_SIMPLEID) return &s.simple;
    return index < s.parts.size() ? &s.parts[index] : nullptr;
}

// Sits along the bottom (or top) of the parent, its own height, the parent's width.
void AlignToParent(HWND window, const StatusState& s) {
    const DWORD style = WindowStyle(window);
    if (style & (CCS_NORESIZE | CCS_NOPARENTALIGN)) return;
    const HWND parent = GetParent(window);
    if (!parent) return;
    RECT area;
    GetClientRect(parent, &area);
    const int height = BarHeight(s);
    const int top = (style & CCS_BOTTOM) == CCS_TOP ? 0 : area.bottom - height;
    MoveWindow(window, 0, top, area.right, height, TRUE);
}

void PaintPart(HWND window, HDC dc, const StatusPart& part, const RECT& rect, int index) {
    if (!(part.drawing & SBT_NOBORDERS)) {
        RECT frame = rect;
        DrawEdge(dc, &frame, (part.drawing & SBT_POPOUT) ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
    }
    if (part.drawing & SBT_OWNERDRAW) {
        DRAWITEMSTRUCT item;
        item.CtlID = static_cast<UINT>(GetDlgCtrlID(window));
        item.itemID = static_cast<UINT>(index);
        item.hwndItem = window;
        item.hDC = dc;
        item.rcItem = RECT{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
        item.itemData = static_cast<ULONG_PTR>(part.ownerData);
        SendMessage(GetParent(window), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        return;
    }
    if (part.text.empty()) return;
    RECT text{rect.left + kStatusTextInset, rect.top + 1, rect.right - 1, rect.bottom - 1};
    // A tab centres what follows it, a second one puts the rest on the right.
    std::u16string shown = part.text;
    UINT align = DT_LEFT;
    if (!shown.empty() && shown[0] == u'\t') {
        shown.erase(0, 1);
        align = DT_CENTER;
        if (!shown.empty() && shown[0] == u'\t') {
            shown.erase(0, 1);
            align = DT_RIGHT;
        }
    }
    DrawText(dc, shown.c_str(), static_cast<int>(shown.size()), &text, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void Paint(HWND window, StatusState& s) {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_3DFACE));
    const HFONT previous = SelectObject(dc, ControlFont(s.font));
    SetBkMode(dc, TRANSPARENT);
    if (s.simpleMode) {
        PaintPart(window, dc, s.simple, PartRect(window, s, 0), SB_SIMPLEID);
    } else {
        for (std::size_t i = 0; i < s.parts.size(); ++i)
            PaintPart(window, dc, s.parts[i], PartRect(window, s, static_cast<int>(i)), static_cast<int>(i));
    }
    SelectObject(dc, previous);
    EndPaint(window, &paint);
}

LRESULT TextLengthAndFlags(const StatusPart& part) {
    // The length in the low word, the drawing flags in the high word.
    return static_cast<LRESULT>((part.text.size() & 0xFFFF) | (static_cast<std::uint64_t>(part.drawing & 0xFF00) << 16));
}

}  // namespace

LRESULT StatusBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE:
            States::Of(window);
            return DefWindowProc(window, message, wParam, lParam);
        case WM_CREATE: {
            StatusState& s = States::Of(window);
            const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
            if (cs && cs->lpszName && *cs->lpszName) s.parts[0].text = cs->lpszName;
            AlignToParent(window, s);
            return 0;
        }
        case WM_SIZE: AlignToParent(window, States::Of(window)); return 0;
        case WM_SETFONT:
            States::Of(window).font = HFONT{wParam};
            if (lParam) InvalidateRect(window, nullptr, TRUE);
            return 0;
        case WM_GETFONT: return static_cast<LRESULT>(States::Of(window).font.Value());
        case WM_SETTEXT: {
            StatusState& s = States::Of(window);
            const auto* text = reinterpret_cast<const char16_t*>(lParam);
            s.parts[0].text = text ? text : u"";
            DefWindowProc(window, message, wParam, lParam);
            InvalidateRect(window, nullptr, TRUE);
            return TRUE;
        }
        case SB_SETPARTS: {
            StatusState& s = States::Of(window);
            const int count = static_cast<int>(wParam);
            if (count <= 0 || count > kStatusMaxParts || !lParam) return FALSE;
            const auto* edges = reinterpret_cast<const int*>(lParam);
            s.parts.resize(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i) s.parts[static_cast<std::size_t>(i)].right = edges[i];
            InvalidateRect(window, nullptr, TRUE);
            return TRUE;
        }
        case SB_GETPARTS: {
            const StatusState& s = States::Of(window);
            auto* edges = reinterpret_cast<int*>(lParam);
            const int count = std::min<int>(static_cast<int>(wParam), static_cast<int>(s.parts.size()));
            for (int i = 0; edges && i < count; ++i) edges[i] = s.parts[static_cast<std::size_t>(i)].right;
            return static_cast<LRESULT>(s.parts.size());
        }
        case SB_GETBORDERS: {
            auto* borders = reinterpret_cast<int*>(lParam);
            if (!borders) return FALSE;
            borders[0] = kStatusBorderX;
            borders[1] = kStatusBorderY;
            borders[2] = kStatusPartGap;
            return TRUE;
        }
        case SB_SETMINHEIGHT:
            States::Of(window).minHeight = static_cast<int>(wParam);
            AlignToParent(window, States::Of(window));
            return 0;
        case SB_SIMPLE:
            States::Of(window).simpleMode = wParam != 0;
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        case SB_ISSIMPLE: return States::Of(window).simpleMode ? TRUE : FALSE;
        case SB_GETRECT: {
            StatusState& s = States::Of(window);
            auto* rect = reinterpret_cast<RECT*>(lParam);
            if (!rect || (!s.simpleMode && wParam >= s.parts.size())) return FALSE;
            *rect = PartRect(window, s, static_cast<int>(wParam));
            return TRUE;
        }
        case SB_SETTEXT:
        case SB_SETTEXTA: {
            StatusState& s = States::Of(window);
            StatusPart* part = Part(s, wParam);
            if (!part) return FALSE;
            part->drawing = wParam & 0xFF00;
            if (wParam & SBT_OWNERDRAW) {
                part->ownerData = lParam;
                part->text.clear();
            } else if (message == SB_SETTEXTA) {
                part->text = lParam ? ConvertCp932ToWideString(reinterpret_cast<const char*>(lParam)) : u"";
            } else {
                part->text = lParam ? reinterpret_cast<const char16_t*>(lParam) : u"";
            }
            InvalidateRect(window, nullptr, TRUE);
            return TRUE;
        }
        case SB_GETTEXT:
        case SB_GETTEXTLENGTH: {
            StatusState& s = States::Of(window);
            const StatusPart* part = Part(s, wParam);
            if (!part) return 0;
            if (part->drawing & SBT_OWNERDRAW) return part->ownerData;
            if (message == SB_GETTEXT && lParam) {
                auto* out = reinterpret_cast<char16_t*>(lParam);
                std::copy(part->text.begin(), part->text.end(), out);
                out[part->text.size()] = u'\0';
            }
            return TextLengthAndFlags(*part);
        }
        case WM_PAINT: Paint(window, States::Of(window)); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_NCDESTROY:
            States::Forget(window);
            return DefWindowProc(window, message, wParam, lParam);
        default: return DefWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace pennaro::ui_detail
