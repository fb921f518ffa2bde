// The caret: one per thread, as each thread has its own input state. A
// thread attached to another's input (AttachThreadInput) reads that one's.
#include <map>
#include <mutex>

#include "platform/sync/LastError.h"
#include "platform/sync/Thread.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Windows.h"
#include "platform/ui/detail/InputState.h"

namespace pennaro {
namespace {

struct CaretState {
    HWND window;
    int width = 0;
    int height = 0;
    POINT position{0, 0};
    int hidden = 1;  // ShowCaret counts down to shown
};

std::mutex& CaretLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

// By thread; never destroyed (detached threads may end after exit began).
std::map<DWORD, CaretState>& Carets() {
    static auto* carets = new std::map<DWORD, CaretState>;
    return *carets;
}

// Under CaretLock(): the calling thread's caret, or null.
CaretState* OwnCaret() {
    auto it = Carets().find(GetCurrentThreadId());
    return it == Carets().end() ? nullptr : &it->second;
}

}  // namespace

namespace ui_detail {

std::optional<POINT> ThreadCaret(DWORD thread) {
    std::lock_guard guard(CaretLock());
    auto it = Carets().find(thread);
    if (it == Carets().end()) return std::nullopt;
    return it->second.position;
}

}  // namespace ui_detail

BOOL CreateCaret(HWND window, HBITMAP, int width, int height) {
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    std::lock_guard guard(CaretLock());
    Carets()[GetCurrentThreadId()] = CaretState{window, width > 0 ? width : 1, height, POINT{0, 0}, 1};
    return TRUE;
}

BOOL DestroyCaret() {
    std::lock_guard guard(CaretLock());
    return Carets().erase(GetCurrentThreadId()) ? TRUE : FALSE;
}

BOOL SetCaretPos(int x, int y) {
    std::lock_guard guard(CaretLock());
    CaretState* caret = OwnCaret();
    if (!caret) return FALSE;
    caret->position = POINT{x, y};
    return TRUE;
}

BOOL GetCaretPos(POINT* point) {
    if (!point) return FALSE;
    if (auto foreign = ui_detail::AttachedForeignCaret()) {
        if (!*foreign) return FALSE;
        *point = **foreign;
        return TRUE;
    }
    // Attached to a thread of this process: the caret is that thread's when
    // it has one.
    if (const DWORD attached = ui_detail::AttachedInputThread()) {
        if (auto position = ui_detail::ThreadCaret(attached)) {
            *point = *position;
            return TRUE;
        }
    }
    std::lock_guard guard(CaretLock());
    const CaretState* caret = OwnCaret();
    if (!caret) return FALSE;
    *point = caret->position;
    return TRUE;
}

BOOL ShowCaret(HWND window) {
    std::lock_guard guard(CaretLock());
    CaretState* caret = OwnCaret();
    if (!caret || (window && window != caret->window)) return FALSE;
    if (caret->hidden > 0) --caret->hidden;
    return TRUE;
}

BOOL HideCaret(HWND window) {
    std::lock_guard guard(CaretLock());
    CaretState* caret = OwnCaret();
    if (!caret || (window && window != caret->window)) return FALSE;
    ++caret->hidden;
    return TRUE;
}

HWND CaretWindow() {
    HWND window;
    {
        std::lock_guard guard(CaretLock());
        if (const CaretState* caret = OwnCaret()) window = caret->window;
    }
    return IsWindow(window) ? window : HWND{};
}

bool CaretVisible() {
    std::lock_guard guard(CaretLock());
    const CaretState* caret = OwnCaret();
    return caret && caret->hidden == 0;
}

}  // namespace pennaro
