// The window layer's part of each thread's queue: WM_PAINT and WM_TIMER
// made when asked, and what a window's end takes with it.
#include <mutex>
#include <vector>

#include "platform/sync/SynthesizedMessages.h"
#include "platform/sync/Thread.h"
#include "platform/ui/DisplayLink.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/DisplayList.h"
#include "platform/ui/detail/ScrollState.h"
#include "platform/ui/detail/HotKeyTable.h"
#include "platform/ui/detail/InputState.h"
#include "platform/ui/detail/SessionWindows.h"
#include "platform/ui/detail/Timers.h"
#include "platform/ui/detail/WindowLifetime.h"
#include "platform/ui/detail/WindowTable.h"

namespace pennaro::ui_detail {

bool TakePaintMessage(HWND filterWindow, UINT first, UINT last, MSG& out);
bool TakeTimerMessage(HWND filterWindow, UINT first, UINT last, bool remove, MSG& out);
// Answers the threads whose timers stopped.
std::vector<DWORD> StopTimersOf(HWND window);

namespace {

class WindowQueueMessages : public SynthesizedMessages {
public:
    bool Take(HWND window, UINT filterMin, UINT filterMax, bool remove, MSG& out) override {
        std::lock_guard guard(TableLock());
        return TakePaintMessage(window, filterMin, filterMax, out) ||
               TakeTimerMessage(window, filterMin, filterMax, remove, out);
    }
    void InputRetrieved(const MSG& message) override { NoteKeyRetrieved(message); }
    void ThreadEnding(DWORD thread) override { DestroyWindowsOfThread(thread); }
};

// Installed before main runs, whenever the window layer is linked in.
const bool installed = [] {
    static auto* provider = new WindowQueueMessages;
    SetSynthesizedMessages(provider);
    return true;
}();

}  // namespace

void WindowCreated(HWND window) {
    bool visible = false;
    {
        std::lock_guard guard(TableLock());
        if (Window* w = FindWindowEntry(window)) {
            UpdateQueueStatus(w->thread);
            visible = (w->style & WS_VISIBLE) != 0;
        }
    }
    // Made visible: a display shows it now (ShowWindow was not called).
    if (DisplayLink* link = CurrentDisplayLink(); link && visible) link->WindowShown(window, true);
}

void WindowDestroying(HWND /*window*/) {}

void WindowDestroyed(HWND window) {
    if (DisplayLink* link = CurrentDisplayLink()) link->WindowGone(window);
    {
        std::lock_guard guard(TableLock());
        // The timers' thread is the window's, which may be ending (not the
        // caller's) when it is a child of an ending thread's window.
        for (DWORD thread : StopTimersOf(window)) UpdateQueueStatus(thread);
        ForgetLockedWindow(window);
        UpdateQueueStatus(GetCurrentThreadId());
    }
    WindowGone(window);
    ForgetDropTarget(window);
    if (window.Value() >= kSessionHandleBase) RemoveSessionWindow(static_cast<std::uint32_t>(window.Value()));
    DropHotKeysOfWindow(static_cast<std::uint32_t>(window.Value()));
    ForgetDisplayList(window);
    ForgetScrollBars(window);
}

}  // namespace pennaro::ui_detail
