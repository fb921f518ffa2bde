#include "platform/ui/InputMethod.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

#include "platform/com/GlobalMemory.h"
#include "platform/sync/LastError.h"
#include "platform/text/TextConversions.h"
#include "platform/ui/SessionDesktop.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/Windows.h"

namespace pennaro {
namespace {

struct WindowInput {
    bool open = false;
    bool enabled = true;
    std::u16string result;
};

struct InputMethodState {
    std::map<std::uint64_t, WindowInput> windows;  // by window handle
    bool processEnabled = true;
    std::vector<InputMethodRequest> requests;
};

std::mutex& Lock() {
    static auto* lock = new std::mutex;
    return *lock;
}

InputMethodState& State() {
    static auto* state = new InputMethodState;
    return *state;
}

// A context names its window.
HWND WindowOf(HIMC context) { return HWND{context.Value()}; }

// Copies `bytes` of the result the way both string calls answer.
LONG CopyOut(std::string_view data, void* buffer, DWORD bytes) {
    if (bytes == 0) return static_cast<LONG>(data.size());
    if (!buffer) return IMM_ERROR_GENERAL;
    const std::size_t copied = std::min<std::size_t>(data.size(), bytes);
    std::memcpy(buffer, data.data(), copied);
    return static_cast<LONG>(copied);
}

// The window's result string, or nothing for a bad context or index.
std::optional<std::u16string> ResultOf(HIMC context, DWORD index) {
    const HWND window = WindowOf(context);
    if (!context || !IsWindow(window) || (index != GCS_RESULTSTR && index != GCS_COMPSTR)) return std::nullopt;
    if (index == GCS_COMPSTR) return std::u16string();  // nothing is being composed between commits
    std::lock_guard guard(Lock());
    auto it = State().windows.find(window.Value());
    return it == State().windows.end() ? std::u16string() : it->second.result;
}

}  // namespace

HIMC ImmGetContext(HWND window) {
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return {};
    }
    return HIMC{window.Value()};
}

BOOL ImmReleaseContext(HWND window, HIMC context) { return context && WindowOf(context) == window ? TRUE : FALSE; }

BOOL ImmSetOpenStatus(HIMC context, BOOL open) {
    const HWND window = WindowOf(context);
    if (!context || !IsWindow(window)) return FALSE;
    std::lock_guard guard(Lock());
    State().windows[window.Value()].open = open != FALSE;
    State().requests.push_back({InputMethodCall::SetOpenStatus, window, open != FALSE});
    return TRUE;
}

BOOL ImmGetOpenStatus(HIMC context) {
    if (!context) return FALSE;
    return InputMethodOpen(WindowOf(context)) ? TRUE : FALSE;
}

LONG ImmGetCompositionString(HIMC context, DWORD index, void* buffer, DWORD bytes) {
    const auto result = ResultOf(context, index);
    if (!result) return IMM_ERROR_GENERAL;
    return CopyOut(std::string_view(reinterpret_cast<const char*>(result->data()), result->size() * 2), buffer, bytes);
}

LONG ImmGetCompositionStringA(HIMC context, DWORD index, void* buffer, DWORD bytes) {
    const auto result = ResultOf(context, index);
    if (!result) return IMM_ERROR_GENERAL;
    return CopyOut(ConvertWideToCp932String(result->c_str()), buffer, bytes);
}

LRESULT SendIMEMessageExA(HWND window, LPARAM requestBlock) {
    if (!IsWindow(window)) return 0;
    const HGLOBAL block{static_cast<std::uint64_t>(requestBlock)};
    if (GlobalSize(block) < 8) return 0;
    const auto* fields = static_cast<const unsigned char*>(GlobalLock(block));
    if (!fields) return 0;
    std::uint32_t function = 0, value = 0;
    std::memcpy(&function, fields, 4);
    std::memcpy(&value, fields + 4, 4);
    GlobalUnlock(block);
    std::lock_guard guard(Lock());
    WindowInput& input = State().windows[window.Value()];
    switch (function) {
        case IME_GETOPEN: return input.open ? 1 : 0;
        case IME_SETOPEN: {
            const bool was = input.open;
            input.open = value != 0;
            State().requests.push_back({InputMethodCall::SendIMEMessage, window, value != 0});
            return was ? 1 : 0;
        }
        default: return 0;
    }
}

BOOL WINNLSEnableIME(HWND window, BOOL enable) {
    if (window && !IsWindow(window)) return FALSE;
    std::lock_guard guard(Lock());
    InputMethodState& state = State();
    bool& enabled = window ? state.windows[window.Value()].enabled : state.processEnabled;
    const bool was = enabled;
    enabled = enable != FALSE;
    state.requests.push_back({InputMethodCall::EnableIME, window, enable != FALSE});
    return was ? TRUE : FALSE;
}

std::vector<InputMethodRequest> InputMethodRequests() {
    std::lock_guard guard(Lock());
    return State().requests;
}

void ClearInputMethodRequests() {
    std::lock_guard guard(Lock());
    State().requests.clear();
}

bool InputMethodOpen(HWND window) {
    std::lock_guard guard(Lock());
    auto it = State().windows.find(window.Value());
    return it != State().windows.end() && it->second.open;
}

namespace ui_detail {

bool CommitComposition(HWND window, std::u16string_view text) {
    if (!IsWindow(window)) return false;
    {
        std::lock_guard guard(Lock());
        State().windows[window.Value()].result.assign(text);
    }
    const WPARAM last = text.empty() ? 0 : text.back();
    bool posted = PostMessage(window, WM_IME_STARTCOMPOSITION, 0, 0) &&
                  PostMessage(window, WM_IME_COMPOSITION, last, GCS_RESULTSTR) &&
                  PostMessage(window, WM_IME_ENDCOMPOSITION, 0, 0);
    for (char16_t unit : text) posted = posted && PostMessage(window, WM_IME_CHAR, unit, 1);
    return posted;
}

}  // namespace ui_detail
}  // namespace pennaro
