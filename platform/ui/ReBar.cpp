#include "platform/ui/ReBar.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/Blits.h"
#include "platform/ui/DeviceContexts.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Painting.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/detail/ControlSupport.h"

namespace pennaro::ui_detail {
namespace {

struct Band {
    REBARBANDINFO info;
    std::u16string text;
    RECT rect{};       // where the band lies
    RECT childRect{};  // where its child lies
};

struct ReBarState {
    std::vector<Band> bands;
    std::vector<int> rowHeights;
    HFONT font;
};

using States = ControlStates<ReBarState>;

bool Hidden(const Band& b) { return (b.info.fStyle & RBBS_HIDDEN) != 0; }

int VisibleCount(const ReBarState& s) {
    return static_cast<int>(std::count_if(s.bands.begin(), s.bands.end(), [](const Band& b) { return !Hidden(b); }));
}

bool HasGripper(const ReBarState& s, const Band& b) {
    if (b.info.fStyle & RBBS_GRIPPERALWAYS) return true;
    if (b.info.fStyle & (RBBS_NOGRIPPER | RBBS_FIXEDSIZE)) return false;
    return VisibleCount(s) > 1;
}

int HeaderWidth(const ReBarState& s, const Band& b) {
    if (b.info.fMask & RBBIM_HEADERSIZE) return static_cast<int>(b.info.cxHeader);
    int width = HasGripper(s, b) ? kReBarGripperWidth : 0;
    if (!b.text.empty()) width += font_metrics::TextWidth(FontRecord(ControlFont(s.font)), b.text) + kReBarLabelPad;
    return width;
}

int Edge(const Band& b) { return (b.info.fStyle & RBBS_CHILDEDGE) ? kReBarChildEdge : 0; }

int BandHeight(const Band& b) { return static_cast<int>(b.info.cyMinChild) + 2 * Edge(b); }

int MinimumWidth(const ReBarState& s, const Band& b) {
    return HeaderWidth(s, b) + static_cast<int>(b.info.cxMinChild) + 2 * Edge(b);
}

// Places the bands in rows across `width`; answers the bar's height.
int Arrange(ReBarState& s, int width) {
    s.rowHeights.clear();
    std::vector<std::vector<Band*>> rows(1);
    int x = 0;
    for (Band& b : s.bands) {
        if (Hidden(b)) continue;
        const int wanted = std::max<int>(static_cast<int>(b.info.cx), MinimumWidth(s, b));
        const bool breakHere = !rows.back().empty() && ((b.info.fStyle & RBBS_BREAK) || x + MinimumWidth(s, b) > width);
        if (breakHere) {
            rows.emplace_back();
            x = 0;
        }
        rows.back().push_back(&b);
        x += wanted;
    }
    int y = 0;
    for (auto& row : rows) {
        if (row.empty()) continue;
        int height = 0;
        for (const Band* b : row) height = std::max(height, BandHeight(*b));
        int left = 0;
        for (std::size_t i = 0; i < row.size(); ++i) {
            Band& b = *row[i];
            const int wanted = std::max<int>(static_cast<int>(b.info.cx), MinimumWidth(s, b));
            const int right = i + 1 == row.size() ? std::max(width, left + MinimumWidth(s, b)) : left + wanted;
            b.rect = RECT{left, y, right, y + height};
            const int edge = Edge(b);
            b.childRect = RECT{left + HeaderWidth(s, b) + edge, y + edge, right - edge,
                               y + edge + static_cast<int>(b.info.cyMinChild)};
            left = right;
        }
        s.rowHeights.push_back(height);
        y += height + kReBarRowGap;
    }
    return s.rowHeights.empty() ? 0 : y - kReBarRowGap;
}

void PlaceChildren(HWND window, ReBarState& s) {
    RECT client;
    GetClientRect(window, &client);
    Arrange(s, client.right);
    for (const Band& b : s.bands) {
        if (!b.info.hwndChild || !IsWindow(b.info.hwndChild)) continue;
        if (Hidden(b)) {
            ShowWindow(b.info.hwndChild, SW_HIDE);
            continue;
        }
        const RECT& r = b.childRect;
        SetWindowPos(b.info.hwndChild, HWND{}, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
}

// Sits along the top of its parent, as high as its rows.
void Resize(HWND window, ReBarState& s) {
    RECT area{};
    const HWND parent = GetParent(window);
    if (parent) GetClientRect(parent, &area);
    RECT client;
    GetClientRect(window, &client);
    const int width = (WindowStyle(window) & CCS_NORESIZE) ? client.right : area.right;
    const int height = Arrange(s, width);
    if (!(WindowStyle(window) & CCS_NORESIZE))
        SetWindowPos(window, HWND{}, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    PlaceChildren(window, s);
    InvalidateRect(window, nullptr, TRUE);
}

void Store(Band& band, const REBARBANDINFO& info) {
    const UINT mask = info.fMask;
    if (mask & RBBIM_STYLE) band.info.fStyle = info.fStyle;
    if (mask & RBBIM_COLORS) {
        band.info.clrFore = info.clrFore;
        band.info.clrBack = info.clrBack;
    }
    if (mask & RBBIM_TEXT) band.text = info.lpText ? info.lpText : u"";
    if (mask & RBBIM_IMAGE) band.info.iImage = info.iImage;
    if (mask & RBBIM_CHILD) band.info.hwndChild = info.hwndChild;
    if (mask & RBBIM_CHILDSIZE) {
        band.info.cxMinChild = info.cxMinChild;
        band.info.cyMinChild = info.cyMinChild;
        band.info.cyChild = info.cyChild;
        band.info.cyMaxChild = info.cyMaxChild;
        band.info.cyIntegral = info.cyIntegral;
    }
    if (mask & RBBIM_SIZE) band.info.cx = info.cx;
    if (mask & RBBIM_BACKGROUND) band.info.hbmBack = info.hbmBack;
    if (mask & RBBIM_ID) band.info.wID = info.wID;
    if (mask & RBBIM_IDEALSIZE) band.info.cxIdeal = info.cxIdeal;
    if (mask & RBBIM_LPARAM) band.info.lParam = info.lParam;
    if (mask & RBBIM_HEADERSIZE) band.info.cxHeader = info.cxHeader;
    band.info.fMask |= mask & RBBIM_HEADERSIZE;
}

void Paint(HWND window, ReBarState& s) {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_3DFACE));
    const HFONT previous = SelectObject(dc, ControlFont(s.font));
    SetBkMode(dc, TRANSPARENT);
    for (const Band& b : s.bands) {
        if (Hidden(b)) continue;
        RECT edge = b.rect;
        DrawEdge(dc, &edge, EDGE_ETCHED, BF_TOP | BF_LEFT);
        int x = b.rect.left;
        if (HasGripper(s, b)) {
            RECT grip{x + 2, b.rect.top + 2, x + 5, b.rect.bottom - 2};
            DrawEdge(dc, &grip, BDR_RAISEDINNER, BF_RECT);
            x += kReBarGripperWidth;
        }
        if (!b.text.empty()) {
            RECT label{x, b.rect.top, b.childRect.left, b.rect.bottom};
            DrawText(dc, b.text.c_str(), static_cast<int>(b.text.size()), &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        }
    }
    SelectObject(dc, previous);
    EndPaint(window, &paint);
}

}  // namespace

LRESULT ReBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE:
            States::Of(window);
            return DefWindowProc(window, message, wParam, lParam);
        case WM_SETFONT:
            States::Of(window).font = HFONT{wParam};
            return 0;
        case WM_GETFONT: return static_cast<LRESULT>(States::Of(window).font.Value());
        case RB_INSERTBAND: {
            ReBarState& s = States::Of(window);
            const auto* info = reinterpret_cast<const REBARBANDINFO*>(lParam);
            if (!info) return FALSE;
            Band band;
            Store(band, *info);
            const std::size_t at = wParam == static_cast<WPARAM>(-1) ? s.bands.size() : std::min<std::size_t>(wParam, s.bands.size());
            s.bands.insert(s.bands.begin() + static_cast<std::ptrdiff_t>(at), band);
            if (band.info.hwndChild && GetParent(band.info.hwndChild) != window) SetParent(band.info.hwndChild, window);
            Resize(window, s);
            return TRUE;
        }
        case RB_DELETEBAND: {
            ReBarState& s = States::Of(window);
            if (wParam >= s.bands.size()) return FALSE;
            s.bands.erase(s.bands.begin() + static_cast<std::ptrdiff_t>(wParam));
            Resize(window, s);
            return TRUE;
        }
        case RB_SETBANDINFO: {
            ReBarState& s = States::Of(window);
            const auto* info = reinterpret_cast<const REBARBANDINFO*>(lParam);
            if (!info || wParam >= s.bands.size()) return FALSE;
            Store(s.bands[wParam], *info);
            Resize(window, s);
            return TRUE;
        }
        case RB_GETBANDINFO: {
            ReBarState& s = States::Of(window);
            auto* info = reinterpret_cast<REBARBANDINFO*>(lParam);
            if (!info || wParam >= s.bands.size()) return FALSE;
            const Band& band = s.bands[wParam];
            const UINT mask = info->fMask;
            char16_t* text = info->lpText;
            const UINT room = info->cch;
            *info = band.info;
            info->fMask = mask;
            info->lpText = text;
            info->cch = room;
            if ((mask & RBBIM_TEXT) && text && room > 0) {
                const std::size_t copied = std::min<std::size_t>(band.text.size(), room - 1);
                std::copy_n(band.text.begin(), copied, text);
                text[copied] = u'\0';
            }
            if (mask & RBBIM_HEADERSIZE) info->cxHeader = static_cast<UINT>(HeaderWidth(s, band));
            return TRUE;
        }
        case RB_GETBANDCOUNT: return static_cast<LRESULT>(States::Of(window).bands.size());
        case RB_GETROWCOUNT: return static_cast<LRESULT>(States::Of(window).rowHeights.size());
        case RB_GETROWHEIGHT: {
            ReBarState& s = States::Of(window);
            if (wParam >= s.bands.size()) return 0;
            return s.bands[wParam].rect.bottom - s.bands[wParam].rect.top;
        }
        case RB_GETBARHEIGHT: {
            ReBarState& s = States::Of(window);
            RECT client;
            GetClientRect(window, &client);
            return Arrange(s, client.right);
        }
        case RB_GETRECT: {
            ReBarState& s = States::Of(window);
            auto* rect = reinterpret_cast<RECT*>(lParam);
            if (!rect || wParam >= s.bands.size()) return FALSE;
            *rect = s.bands[wParam].rect;
            return TRUE;
        }
        case WM_SIZE:
            PlaceChildren(window, States::Of(window));
            return 0;
        case WM_COMMAND:
        case WM_NOTIFY:
            // The children's messages go on to the bar's parent.
            return SendMessage(GetParent(window), message, wParam, lParam);
        case WM_PAINT: Paint(window, States::Of(window)); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_NCDESTROY:
            States::Forget(window);
            return DefWindowProc(window, message, wParam, lParam);
        default: return DefWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace pennaro::ui_detail
