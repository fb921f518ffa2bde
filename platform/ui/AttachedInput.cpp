// AttachThreadInput: a thread shares another's input state, so that it
// reads the other's focus and caret (and sets its focus). The other thread
// may be of another process; then those are asked of its owner.
#include <map>
#include <mutex>

#include "platform/sync/LastError.h"
#include "platform/sync/Thread.h"
#include "platform/ui/Input.h"
#include "platform/ui/Windows.h"
#include "platform/ui/detail/DesktopChannel.h"
#include "platform/ui/detail/ForeignHandles.h"
#include "platform/ui/detail/InputState.h"
#include "platform/ui/detail/SessionWindows.h"
#include "platform/ui/detail/WindowTable.h"

namespace pennaro {
namespace ui_detail {
namespace {

std::mutex& Lock() {
    static auto* lock = new std::mutex;
    return *lock;
}

// Attaching thread -> the thread it is attached to.
std::map<DWORD, DWORD>& Attachments() {
    static auto* attachments = new std::map<DWORD, DWORD>;
    return *attachments;
}

// A thread of this process that has an input state: it owns windows or a
// caret (the calling thread always has one).
bool HasInputState(DWORD thread) {
    if (thread == GetCurrentThreadId()) return true;
    if (ThreadCaret(thread)) return true;
    std::lock_guard guard(TableLock());
    return !WindowsOfThread(thread).empty();
}

std::optional<ForeignThread> AttachedForeignThread() {
    const DWORD attached = AttachedInputThread();
    if (!attached) return std::nullopt;
    auto foreign = ForeignThreadOf(attached);
    if (foreign && !ProcessRuns(foreign->process)) return std::nullopt;
    return foreign;
}

// Asks the owner of the foreign thread; a window of that thread in the
// session table tells where its owner listens.
std::optional<DesktopReply> AskForeignThread(const ForeignThread& thread, DesktopRequest request) {
    request.wParam = thread.thread;
    SessionWindow owner;
    owner.process = thread.process;
    owner.thread = thread.thread;
    auto reply = AskWindowOwner(owner, request);
    if (!reply || !reply->done) return std::nullopt;
    return reply;
}

}  // namespace

DWORD AttachedInputThread() {
    std::lock_guard guard(Lock());
    auto it = Attachments().find(GetCurrentThreadId());
    return it == Attachments().end() ? 0 : it->second;
}

std::optional<HWND> AttachedForeignFocus() {
    const auto thread = AttachedForeignThread();
    if (!thread) return std::nullopt;
    DesktopRequest request;
    request.kind = DesktopRequestKind::ThreadInput;
    const auto reply = AskForeignThread(*thread, request);
    if (!reply) return HWND{};
    return AliasOfForeignWindow(thread->process, thread->thread, static_cast<std::uint32_t>(reply->result));
}

std::optional<std::optional<POINT>> AttachedForeignCaret() {
    const auto thread = AttachedForeignThread();
    if (!thread) return std::nullopt;
    DesktopRequest request;
    request.kind = DesktopRequestKind::ThreadInput;
    const auto reply = AskForeignThread(*thread, request);
    if (!reply || !reply->hasCaret) return std::optional<POINT>{};
    return std::optional<POINT>{POINT{reply->caretX, reply->caretY}};
}

std::optional<HWND> AttachedForeignSetFocus(HWND window) {
    const auto thread = AttachedForeignThread();
    if (!thread) return std::nullopt;
    DesktopRequest request;
    request.kind = DesktopRequestKind::SetFocus;
    if (window) {
        const auto target = WindowOfOtherProcess(window);
        // Only windows of the attached thread's process take the focus so.
        if (!target || target->process != thread->process) return std::nullopt;
        request.window = target->handle;
    }
    const auto reply = AskForeignThread(*thread, request);
    if (!reply) return HWND{};
    return AliasOfForeignWindow(thread->process, thread->thread, static_cast<std::uint32_t>(reply->result));
}

}  // namespace ui_detail

using namespace ui_detail;

BOOL AttachThreadInput(DWORD attach, DWORD attachTo, BOOL doAttach) {
    const auto foreign = ForeignThreadOf(attachTo);
    const bool valid = attach != attachTo && attach < kForeignThreadBase && HasInputState(attach) &&
                       (foreign ? ProcessRuns(foreign->process) : HasInputState(attachTo));
    if (!valid) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard guard(Lock());
    auto& attachments = Attachments();
    if (doAttach) {
        attachments[attach] = attachTo;
        return TRUE;
    }
    auto it = attachments.find(attach);
    if (it == attachments.end() || it->second != attachTo) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    attachments.erase(it);
    return TRUE;
}

}  // namespace pennaro
