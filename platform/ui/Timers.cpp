#include "platform/ui/Timers.h"

#include <map>

#include "platform/sync/LastError.h"
#include "platform/sync/MessageQueue.h"
#include "platform/sync/SynthesizedMessages.h"
#include "platform/sync/Thread.h"
#include "platform/sync/TickCount.h"
#include "platform/ui/detail/Timers.h"
#include "platform/ui/detail/WindowLifetime.h"
#include "platform/ui/detail/WindowTable.h"

namespace pennaro {
namespace ui_detail {
namespace {

struct Timer {
    DWORD thread = 0;
    ULONGLONG period = 0;
    ULONGLONG due = 0;
    TIMERPROC procedure;
    LPARAM procedureKey = 0;  // what WM_TIMER carries in lParam; 0: none
};

struct Timers {
    // (window, id); thread timers have a null window and ids of their own.
    std::map<std::pair<std::uint64_t, UINT_PTR>, Timer> byKey;
    UINT_PTR nextThreadTimerId = 1;
    LPARAM nextProcedureKey = 1;
};

Timers& TheTimers() {
    static auto* timers = new Timers;
    return *timers;
}

bool PassesFilter(HWND candidate, HWND filterWindow, UINT message, UINT first, UINT last) {
    if (filterWindow == HWND_THREAD_MESSAGES) {
        if (candidate) return false;
    } else if (filterWindow && candidate != filterWindow) {
        return false;
    }
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

}  // namespace

void UpdateQueueStatus(DWORD thread) {
    DWORD status = 0;
    for (Window* w : WindowsOfThread(thread))
        if (w->invalid && VisibleUnderLock(*w) && !PaintHeldBackUnderLock(*w)) status |= QS_PAINT;
    ULONGLONG due = kNoTimerDue;
    for (const auto& [key, timer] : TheTimers().byKey)
        if (timer.thread == thread) due = std::min(due, timer.due);
    SetSynthesizedStatus(thread, status, due);
}

bool TakeTimerMessage(HWND filterWindow, UINT first, UINT last, bool remove, MSG& out) {
    const DWORD self = GetCurrentThreadId();
    const ULONGLONG now = GetTickCount64();
    auto& byKey = TheTimers().byKey;
    auto chosen = byKey.end();
    for (auto it = byKey.begin(); it != byKey.end(); ++it) {
        const Timer& timer = it->second;
        if (timer.thread != self || timer.due > now) continue;
        if (!PassesFilter(HWND{it->first.first}, filterWindow, WM_TIMER, first, last)) continue;
        if (chosen == byKey.end() || timer.due < chosen->second.due) chosen = it;
    }
    if (chosen == byKey.end()) return false;
    out = MSG{};
    out.hwnd = HWND{chosen->first.first};
    out.message = WM_TIMER;
    out.wParam = chosen->first.second;
    out.lParam = chosen->second.procedureKey;
    out.time = static_cast<DWORD>(now);
    if (remove) {
        chosen->second.due = now + chosen->second.period;
        UpdateQueueStatus(self);
    }
    return true;
}

ULONGLONG NextTimerDueOfThisThread() {
    const DWORD self = GetCurrentThreadId();
    std::lock_guard guard(TableLock());
    ULONGLONG due = kNoTimerDue;
    for (const auto& [key, timer] : TheTimers().byKey)
        if (timer.thread == self) due = std::min(due, timer.due);
    return due;
}

std::vector<DWORD> StopTimersOf(HWND window) {
    std::vector<DWORD> threads;
    std::erase_if(TheTimers().byKey, [&](const auto& entry) {
        if (entry.first.first != window.Value()) return false;
        threads.push_back(entry.second.thread);
        return true;
    });
    return threads;
}

bool CallTimerProcedure(const MSG& msg, LRESULT& answer) {
    TIMERPROC procedure;
    {
        std::lock_guard guard(TableLock());
        for (const auto& [key, timer] : TheTimers().byKey) {
            if (timer.procedureKey == msg.lParam && key.first == msg.hwnd.Value() &&
                key.second == msg.wParam) {
                procedure = timer.procedure;
                break;
            }
        }
    }
    if (!procedure) return false;
    procedure(msg.hwnd, WM_TIMER, msg.wParam, GetTickCount());
    answer = 0;
    return true;
}

}  // namespace ui_detail

using namespace ui_detail;

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure) {
    const DWORD self = GetCurrentThreadId();
    EnsureMessageQueue();
    std::lock_guard guard(TableLock());
    if (window) {
        Window* w = FindWindowOrFail(window);
        if (!w) return 0;
        if (w->thread != self) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
    }
    Timers& timers = TheTimers();
    if (!window) {
        auto existing = timers.byKey.find({0, id});
        if (id == 0 || existing == timers.byKey.end() || existing->second.thread != self)
            id = timers.nextThreadTimerId++;
    }
    Timer& timer = timers.byKey[{window.Value(), id}];
    timer.thread = self;
    timer.period = std::max<UINT>(elapse, USER_TIMER_MINIMUM);
    timer.due = GetTickCount64() + timer.period;
    timer.procedure = std::move(procedure);
    timer.procedureKey = timer.procedure ? timers.nextProcedureKey++ : 0;
    UpdateQueueStatus(self);
    return id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    std::lock_guard guard(TableLock());
    auto& byKey = TheTimers().byKey;
    auto it = byKey.find({window.Value(), id});
    if (it == byKey.end() || it->second.thread != GetCurrentThreadId()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const DWORD thread = it->second.thread;
    byKey.erase(it);
    UpdateQueueStatus(thread);
    return TRUE;
}

}  // namespace pennaro
