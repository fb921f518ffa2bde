#include "platform/ui/DragDrop.h"

#include <map>
#include <mutex>

#include "platform/com/ComPtr.h"
#include "platform/sync/MessageQueue.h"
#include "platform/ui/Input.h"
#include "platform/ui/ModalLoops.h"
#include "platform/ui/Accelerators.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/Windows.h"
#include "platform/ui/detail/InputState.h"

namespace pennaro {
namespace {

constexpr char16_t kTrackerClassName[] = u"PennaroDragTracker";

struct Registrations {
    std::mutex lock;
    std::map<std::uint64_t, ComPtr<IDropTarget>> targets;
};

Registrations& Table() {
    static auto* table = new Registrations;
    return *table;
}

// The registered target of the window under a screen point, or of its
// nearest parent that has one; the window it was registered for.
ComPtr<IDropTarget> TargetAt(POINT screen, HWND* registeredFor) {
    *registeredFor = HWND{};
    for (HWND w = ui_detail::WindowUnderPoint(screen); w; w = GetAncestor(w, GA_PARENT)) {
        if (w == GetDesktopWindow()) break;
        std::lock_guard guard(Table().lock);
        const auto it = Table().targets.find(w.Value());
        if (it != Table().targets.end()) {
            if (!ui_detail::ReachableByInput(w)) return {};
            *registeredFor = w;
            return it->second;
        }
    }
    return {};
}

DWORD CurrentKeyState() {
    DWORD keys = 0;
    if (GetKeyState(VK_LBUTTON) < 0) keys |= static_cast<DWORD>(MK_LBUTTON);
    if (GetKeyState(VK_RBUTTON) < 0) keys |= static_cast<DWORD>(MK_RBUTTON);
    if (GetKeyState(VK_SHIFT) < 0) keys |= static_cast<DWORD>(MK_SHIFT);
    if (GetKeyState(VK_CONTROL) < 0) keys |= static_cast<DWORD>(MK_CONTROL);
    if (GetKeyState(VK_MENU) < 0) keys |= MK_ALT;
    return keys;
}

POINTL ToPointL(POINT p) { return POINTL{p.x, p.y}; }

POINT MessagePoint() {
    const DWORD pos = GetMessagePos();
    return POINT{static_cast<std::int16_t>(pos & 0xFFFF), static_cast<std::int16_t>(pos >> 16)};
}

bool IsModifier(WPARAM key) { return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU; }

// A hidden window that holds the capture while the drag runs, so that the
// mouse's messages come to the loop wherever the mouse goes.
HWND CreateTracker() {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSEX wc;
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = kTrackerClassName;
        RegisterClassEx(&wc);
    });
    return CreateWindowEx(0, kTrackerClassName, u"", WS_POPUP, 0, 0, 0, 0, HWND{}, HMENU{}, HINSTANCE{}, nullptr);
}

// The state of one drag: the target under the mouse and its last effect.
class DragSession {
public:
    DragSession(IDataObject* data, IDropSource* source, DWORD okEffects)
        : data_(data), source_(source), ok_(okEffects) {}

    // The mouse is at `point` with `keys`: enter, leave or go over.
    void Track(POINT point, DWORD keys) {
        point_ = point;
        HWND window;
        ComPtr<IDropTarget> under = TargetAt(point, &window);
        if (under.Get() != target_.Get() || window != window_) {
            Leave();
            target_ = under;
            window_ = window;
            if (target_) {
                DWORD effect = ok_;
                if (FAILED(target_->DragEnter(data_, keys, ToPointL(point), &effect))) effect = DROPEFFECT_NONE;
                effect_ = effect & (ok_ | DROPEFFECT_SCROLL);
            }
        } else if (target_) {
            DWORD effect = ok_;
            if (FAILED(target_->DragOver(keys, ToPointL(point), &effect))) effect = DROPEFFECT_NONE;
            effect_ = effect & (ok_ | DROPEFFECT_SCROLL);
        }
        if (!target_) effect_ = DROPEFFECT_NONE;
        if (source_ && source_->GiveFeedback(effect_) == DRAGDROP_S_USEDEFAULTCURSORS)
            SetCursor(LoadCursor(HINSTANCE{}, (effect_ & ~DROPEFFECT_SCROLL) ? IDC_ARROW : IDC_NO));
    }
    void Leave() {
        if (target_) target_->DragLeave();
        target_ = nullptr;
        window_ = HWND{};
        effect_ = DROPEFFECT_NONE;
    }
    // The drop: the target's effect, or none (it hears DragLeave then).
    DWORD Drop(DWORD keys) {
        if (!target_) return DROPEFFECT_NONE;
        if (!(effect_ & ~DROPEFFECT_SCROLL)) {
            Leave();
            return DROPEFFECT_NONE;
        }
        DWORD effect = ok_;
        const ComPtr<IDropTarget> target = target_;
        target_ = nullptr;
        if (FAILED(target->Drop(data_, keys, ToPointL(point_), &effect))) return DROPEFFECT_NONE;
        return effect & ok_;
    }

private:
    IDataObject* data_;
    IDropSource* source_;
    DWORD ok_;
    ComPtr<IDropTarget> target_;
    HWND window_;
    DWORD effect_ = DROPEFFECT_NONE;
    POINT point_;
};

}  // namespace

HRESULT RegisterDragDrop(HWND window, IDropTarget* target) {
    if (!IsWindow(window)) return DRAGDROP_E_INVALIDHWND;
    if (target == nullptr) return E_INVALIDARG;
    std::lock_guard guard(Table().lock);
    if (Table().targets.contains(window.Value())) return DRAGDROP_E_ALREADYREGISTERED;
    Table().targets.emplace(window.Value(), ComPtr<IDropTarget>(target));
    return S_OK;
}

HRESULT RevokeDragDrop(HWND window) {
    ComPtr<IDropTarget> gone;
    std::lock_guard guard(Table().lock);
    const auto it = Table().targets.find(window.Value());
    if (it == Table().targets.end()) return DRAGDROP_E_NOTREGISTERED;
    gone = std::move(it->second);
    Table().targets.erase(it);
    return S_OK;
}

DWORD StandardDropEffect(DWORD keyState, DWORD allowed, DWORD preferred) {
    const bool control = keyState & MK_CONTROL;
    const bool shift = keyState & MK_SHIFT;
    DWORD wanted = DROPEFFECT_NONE;
    if (control && shift) wanted = DROPEFFECT_LINK;
    else if (control) wanted = DROPEFFECT_COPY;
    else if (shift) wanted = DROPEFFECT_MOVE;
    if (wanted != DROPEFFECT_NONE) return (allowed & wanted) ? wanted : DROPEFFECT_NONE;
    if (preferred != DROPEFFECT_NONE && (allowed & preferred)) return preferred;
    for (DWORD effect : {DROPEFFECT_MOVE, DROPEFFECT_COPY, DROPEFFECT_LINK})
        if (allowed & effect) return effect;
    return DROPEFFECT_NONE;
}

HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD okEffects, DWORD* effect) {
    if (data == nullptr || source == nullptr || effect == nullptr) return E_INVALIDARG;
    *effect = DROPEFFECT_NONE;
    const HWND tracker = CreateTracker();
    SetCapture(tracker);
    DragSession session(data, source, okEffects);
    DWORD keys = CurrentKeyState();
    session.Track(MessagePoint(), keys);
    bool escape = false;
    HRESULT result = S_OK;
    for (;;) {
        const HRESULT answer = source->QueryContinueDrag(escape ? TRUE : FALSE, keys);
        if (answer == DRAGDROP_S_DROP) {
            *effect = session.Drop(keys);
            result = DRAGDROP_S_DROP;
            break;
        }
        if (answer != S_OK) {
            session.Leave();
            result = answer == DRAGDROP_S_CANCEL || SUCCEEDED(answer) ? DRAGDROP_S_CANCEL : answer;
            break;
        }
        MSG msg;
        if (!PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE)) {
            if (!ui_detail::AnswerIdleLoop(ModalRequest{ModalKind::DragDrop, HWND{}, HMENU{}, u"", u""}))
                escape = true;  // no one answers: the drag is given up
            continue;
        }
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            escape = true;
            continue;
        }
        const bool mouse = (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
                           msg.message == WM_NCMOUSEMOVE;
        const bool key = msg.message == WM_KEYDOWN || msg.message == WM_KEYUP ||
                         msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSKEYUP || msg.message == WM_CHAR;
        if (mouse) {
            keys = CurrentKeyState();
            if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) session.Track(msg.pt, keys);
        } else if (key) {
            if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) escape = true;
            const DWORD now = CurrentKeyState();
            if (IsModifier(msg.wParam) && now != keys) {
                keys = now;
                session.Track(msg.pt, keys);
            }
            keys = now;
        } else {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    if (GetCapture() == tracker) ReleaseCapture();
    DestroyWindow(tracker);
    return result;
}

namespace ui_detail {

DWORD DropFromOutside(IDataObject* data, POINT screenPoint, DWORD keyState, DWORD okEffects) {
    if (data == nullptr) return DROPEFFECT_NONE;
    DragSession session(data, nullptr, okEffects);
    // The mouse comes over the point with the button held, then lets go.
    const DWORD held = keyState | static_cast<DWORD>(MK_LBUTTON);
    session.Track(screenPoint, held);
    session.Track(screenPoint, held);
    return session.Drop(keyState & ~static_cast<DWORD>(MK_LBUTTON | MK_RBUTTON));
}

void ForgetDropTarget(HWND window) { RevokeDragDrop(window); }

}  // namespace ui_detail
}  // namespace pennaro
