// The progress bar and the slider: a position kept within a range.
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/ui/CommonControls.h"
#include "platform/ui/DeviceContexts.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Input.h"
#include "platform/ui/Painting.h"
#include "platform/ui/ScrollBars.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/detail/ControlSupport.h"

namespace pennaro::ui_detail {
namespace {

struct ProgressState {
    int low = 0;
    int high = 100;
    int pos = 0;
    int step = 10;
};

using Progresses = ControlStates<ProgressState>;

int ClampInto(int value, int low, int high) { return std::clamp(value, low, std::max(low, high)); }

LRESULT SetProgress(HWND window, ProgressState& p, int pos) {
    const int previous = p.pos;
    p.pos = ClampInto(pos, p.low, p.high);
    if (p.pos != previous) InvalidateRect(window, nullptr, TRUE);
    return previous;
}

void PaintProgress(HWND window, HDC dc, const ProgressState& p) {
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_3DFACE));
    const long long span = std::max(1, p.high - p.low);
    RECT done = client;
    done.right = client.left + static_cast<LONG>((p.pos - p.low) * static_cast<long long>(client.right - client.left) / span);
    FillRect(dc, &done, GetSysColorBrush(COLOR_HIGHLIGHT));
}

struct SliderState {
    int min = 0;
    int max = 100;
    int pos = 0;
    int line = 1;
    int page = -1;  // -1: a fifth of the range
    int frequency = 1;
    std::vector<int> ticks;  // set by TBM_SETTIC
    bool dragging = false;
    int grab = 0;
    WORD pendingEnd = 0;  // a key is down: TB_ENDTRACK at its release
};

using Sliders = ControlStates<SliderState>;

constexpr int kThumbWidth = 11;
constexpr int kChannelInset = 8;

bool Vertical(HWND window) { return WindowStyle(window) & TBS_VERT; }
int PageOf(const SliderState& s) { return s.page >= 0 ? s.page : std::max(1, (s.max - s.min) / 5); }

// The channel's extent along the slider.
void Channel(HWND window, int& start, int& end) {
    RECT client;
    GetClientRect(window, &client);
    const int length = Vertical(window) ? client.bottom : client.right;
    start = kChannelInset;
    end = std::max(start + 1, length - kChannelInset);
}

int CentreOf(HWND window, const SliderState& s) {
    int start = 0, end = 0;
    Channel(window, start, end);
    const long long span = std::max(1, s.max - s.min);
    return start + static_cast<int>((s.pos - s.min) * static_cast<long long>(end - start) / span);
}

int PositionAt(HWND window, const SliderState& s, int offset) {
    int start = 0, end = 0;
    Channel(window, start, end);
    const long long room = end - start;
    const int along = std::clamp(offset, start, end) - start;
    return s.min + static_cast<int>((along * static_cast<long long>(s.max - s.min) + room / 2) / room);
}

RECT ThumbRect(HWND window, const SliderState& s) {
    RECT client;
    GetClientRect(window, &client);
    const int centre = CentreOf(window, s);
    if (Vertical(window)) return RECT{0, centre - kThumbWidth / 2, client.right, centre + kThumbWidth / 2 + 1};
    return RECT{centre - kThumbWidth / 2, 0, centre + kThumbWidth / 2 + 1, client.bottom};
}

void NotifyScroll(HWND window, WORD code, int position) {
    const bool withPosition = code == TB_THUMBTRACK || code == TB_THUMBPOSITION;
    SendMessage(GetParent(window), Vertical(window) ? WM_VSCROLL : WM_HSCROLL,
                MAKEWPARAM(code, withPosition ? static_cast<WORD>(position) : 0), static_cast<LPARAM>(window.Value()));
}

void MoveSlider(HWND window, SliderState& s, int pos) {
    pos = ClampInto(pos, s.min, s.max);
    if (pos == s.pos) return;
    s.pos = pos;
    InvalidateRect(window, nullptr, TRUE);
}

// The ticks between the ends, in order.
std::vector<int> Ticks(HWND window, const SliderState& s) {
    std::vector<int> ticks = s.ticks;
    if (WindowStyle(window) & TBS_AUTOTICKS)
        for (int t = s.min + s.frequency; t < s.max && s.frequency > 0; t += s.frequency) ticks.push_back(t);
    std::sort(ticks.begin(), ticks.end());
    ticks.erase(std::unique(ticks.begin(), ticks.end()), ticks.end());
    return ticks;
}

void SliderKey(HWND window, SliderState& s, UINT key) {
    WORD code;
    int target;
    switch (key) {
        case VK_LEFT:
        case VK_UP: code = TB_LINEUP; target = s.pos - s.line; break;
        case VK_RIGHT:
        case VK_DOWN: code = TB_LINEDOWN; target = s.pos + s.line; break;
        case VK_PRIOR: code = TB_PAGEUP; target = s.pos - PageOf(s); break;
        case VK_NEXT: code = TB_PAGEDOWN; target = s.pos + PageOf(s); break;
        case VK_HOME: code = TB_TOP; target = s.min; break;
        case VK_END: code = TB_BOTTOM; target = s.max; break;
        default: return;
    }
    MoveSlider(window, s, target);
    s.pendingEnd = 1;
    NotifyScroll(window, code, s.pos);
}

void PaintSlider(HWND window, HDC dc, const SliderState& s) {
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_3DFACE));
    int start = 0, end = 0;
    Channel(window, start, end);
    const bool vertical = Vertical(window);
    const LONG middle = (vertical ? client.right : client.bottom) / 2;
    RECT channel = vertical ? RECT{middle - 2, start, middle + 2, end} : RECT{start, middle - 2, end, middle + 2};
    FrameRect(dc, &channel, GetSysColorBrush(COLOR_3DSHADOW));
    if (!(WindowStyle(window) & TBS_NOTICKS)) {
        SliderState probe = s;
        for (int t : Ticks(window, s)) {
            probe.pos = t;
            const int at = CentreOf(window, probe);
            if (vertical) {
                MoveToEx(dc, client.right - 4, at, nullptr);
                LineTo(dc, client.right - 1, at);
            } else {
                MoveToEx(dc, at, client.bottom - 4, nullptr);
                LineTo(dc, at, client.bottom - 1);
            }
        }
    }
    const RECT thumb = ThumbRect(window, s);
    FillRect(dc, &thumb, GetSysColorBrush(COLOR_3DFACE));
    FrameRect(dc, &thumb, GetSysColorBrush(COLOR_3DDKSHADOW));
}

}  // namespace

LRESULT ProgressProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ProgressState& p = Progresses::Of(window);
    switch (message) {
        case WM_NCDESTROY:
            Progresses::Forget(window);
            break;
        case PBM_SETRANGE:
        case PBM_SETRANGE32: {
            const LRESULT previous = MAKELONG(static_cast<WORD>(p.low), static_cast<WORD>(p.high));
            if (message == PBM_SETRANGE) {
                p.low = static_cast<short>(LOWORD(static_cast<std::uint64_t>(lParam)));
                p.high = static_cast<short>(HIWORD(static_cast<std::uint64_t>(lParam)));
            } else {
                p.low = static_cast<int>(wParam);
                p.high = static_cast<int>(lParam);
            }
            p.pos = ClampInto(p.pos, p.low, p.high);
            InvalidateRect(window, nullptr, TRUE);
            return previous;
        }
        case PBM_GETRANGE: {
            if (lParam) *reinterpret_cast<PBRANGE*>(lParam) = PBRANGE{p.low, p.high};
            return wParam ? p.low : p.high;
        }
        case PBM_SETPOS: return SetProgress(window, p, static_cast<int>(wParam));
        case PBM_DELTAPOS: return SetProgress(window, p, p.pos + static_cast<int>(wParam));
        case PBM_GETPOS: return p.pos;
        case PBM_SETSTEP: return std::exchange(p.step, static_cast<int>(wParam));
        case PBM_STEPIT: {
            int next = p.pos + p.step;
            if (next > p.high) next = p.low + (next - p.high) % std::max(1, p.high - p.low);
            else if (next < p.low) next = p.high - (p.low - next) % std::max(1, p.high - p.low);
            return SetProgress(window, p, next);
        }
        case WM_PAINT: {
            PAINTSTRUCT paint;
            const HDC dc = BeginPaint(window, &paint);
            PaintProgress(window, dc, p);
            EndPaint(window, &paint);
            return 0;
        }
        default:
            break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT SliderProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    SliderState& s = Sliders::Of(window);
    switch (message) {
        case WM_NCDESTROY:
            Sliders::Forget(window);
            break;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        case TBM_GETPOS: return s.pos;
        case TBM_GETRANGEMIN: return s.min;
        case TBM_GETRANGEMAX: return s.max;
        case TBM_SETPOS:
            MoveSlider(window, s, static_cast<int>(lParam));
            return 0;
        case TBM_SETRANGE:
            s.min = static_cast<short>(LOWORD(static_cast<std::uint64_t>(lParam)));
            s.max = static_cast<short>(HIWORD(static_cast<std::uint64_t>(lParam)));
            s.pos = ClampInto(s.pos, s.min, s.max);
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        case TBM_SETRANGEMIN:
        case TBM_SETRANGEMAX:
            (message == TBM_SETRANGEMIN ? s.min : s.max) = static_cast<int>(lParam);
            s.pos = ClampInto(s.pos, s.min, s.max);
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        case TBM_SETTICFREQ:
            s.frequency = std::max(1, static_cast<int>(wParam));
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        case TBM_SETTIC:
            if (static_cast<int>(lParam) <= s.min || static_cast<int>(lParam) >= s.max) return FALSE;
            s.ticks.push_back(static_cast<int>(lParam));
            return TRUE;
        case TBM_CLEARTICS:
            s.ticks.clear();
            return 0;
        case TBM_GETNUMTICS:
            // The ends count as ticks.
            return (WindowStyle(window) & TBS_NOTICKS) ? 0 : static_cast<LRESULT>(Ticks(window, s).size() + 2);
        case TBM_GETTIC: {
            const std::vector<int> ticks = Ticks(window, s);
            return wParam < ticks.size() ? ticks[wParam] : -1;
        }
        case TBM_SETPAGESIZE: {
            const int previous = PageOf(s);
            s.page = std::max(0, static_cast<int>(lParam));
            return previous;
        }
        case TBM_GETPAGESIZE: return PageOf(s);
        case TBM_SETLINESIZE: return std::exchange(s.line, static_cast<int>(lParam));
        case TBM_GETLINESIZE: return s.line;
        case TBM_GETTHUMBRECT:
            if (lParam) *reinterpret_cast<RECT*>(lParam) = ThumbRect(window, s);
            return 0;
        case TBM_GETCHANNELRECT: {
            if (!lParam) return 0;
            int start = 0, end = 0;
            Channel(window, start, end);
            RECT client;
            GetClientRect(window, &client);
            const LONG middle = (Vertical(window) ? client.right : client.bottom) / 2;
            *reinterpret_cast<RECT*>(lParam) =
                Vertical(window) ? RECT{middle - 2, start, middle + 2, end} : RECT{start, middle - 2, end, middle + 2};
            return 0;
        }
        case WM_KEYDOWN:
            SliderKey(window, s, static_cast<UINT>(wParam));
            return 0;
        case WM_KEYUP:
            if (s.pendingEnd) {
                s.pendingEnd = 0;
                NotifyScroll(window, TB_ENDTRACK, s.pos);
            }
            return 0;
        case WM_LBUTTONDOWN: {
            SetFocus(window);
            const POINT point = PointFromLParam(lParam);
            const int offset = Vertical(window) ? point.y : point.x;
            const int centre = CentreOf(window, s);
            if (std::abs(offset - centre) <= kThumbWidth / 2) {
                s.dragging = true;
                s.grab = offset - centre;
                SetCapture(window);
                return 0;
            }
            // A press in the channel pages towards the pointer.
            const bool back = offset < centre;
            const int target = back ? std::max(s.pos - PageOf(s), PositionAt(window, s, offset))
                                    : std::min(s.pos + PageOf(s), PositionAt(window, s, offset));
            MoveSlider(window, s, target);
            NotifyScroll(window, back ? TB_PAGEUP : TB_PAGEDOWN, s.pos);
            NotifyScroll(window, TB_ENDTRACK, s.pos);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (s.dragging) {
                const POINT point = PointFromLParam(lParam);
                const int target = PositionAt(window, s, (Vertical(window) ? point.y : point.x) - s.grab);
                if (target != s.pos) {
                    MoveSlider(window, s, target);
                    NotifyScroll(window, TB_THUMBTRACK, s.pos);
                }
            }
            return 0;
        case WM_LBUTTONUP:
            if (s.dragging) {
                s.dragging = false;
                if (GetCapture() == window) ReleaseCapture();
                NotifyScroll(window, TB_THUMBPOSITION, s.pos);
                NotifyScroll(window, TB_ENDTRACK, s.pos);
            }
            return 0;
        case WM_CAPTURECHANGED:
            s.dragging = false;
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            const HDC dc = BeginPaint(window, &paint);
            PaintSlider(window, dc, s);
            EndPaint(window, &paint);
            return 0;
        }
        default:
            break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace pennaro::ui_detail
