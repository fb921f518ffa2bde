// The calls that reach the top-level windows of the whole session.
#include "platform/ui/SessionDesktop.h"

#include <unistd.h>

#include <algorithm>
#include <set>

#include "platform/sync/LastError.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/Windows.h"
#include "platform/ui/detail/DesktopChannel.h"
#include "platform/ui/detail/WindowTable.h"

namespace pennaro {
namespace ui_detail {

std::optional<DesktopReply> AskOtherProcess(HWND window, DesktopRequest request, UINT flags, DWORD timeout) {
    const auto owner = WindowOfOtherProcess(window);
    if (!owner) return std::nullopt;
    request.window = owner->handle;  // the owner's number (an alias names it otherwise here)
    auto reply = AskWindowOwner(*owner, request, flags, timeout);
    if (!reply) return DesktopReply{};  // gone or silent: FALSE, the error set
    return reply;
}

std::optional<DesktopReply> DescribeOtherProcessWindow(HWND window) {
    DesktopRequest request;
    request.kind = DesktopRequestKind::Describe;
    auto reply = AskOtherProcess(window, request);
    if (!reply || !reply->done) return std::nullopt;
    return reply;
}

std::vector<HWND> SessionTopLevelOrder() {
    const SessionTable table = ReadSessionTable();
    std::vector<HWND> local;
    {
        std::lock_guard guard(TableLock());
        local = Desktop().children;
    }
    const pid_t self = getpid();
    std::set<std::uint32_t> ours;
    for (const SessionWindow& w : table.windows)
        if (w.process == self) ours.insert(w.handle);
    std::vector<HWND> ownPublished;
    std::vector<HWND> ownLocalOnly;
    for (HWND h : local) {
        if (ours.count(static_cast<std::uint32_t>(h.Value()))) ownPublished.push_back(h);
        else if (h.Value() < kSessionHandleBase) ownLocalOnly.push_back(h);
    }
    std::vector<HWND> order;
    std::size_t next = 0;
    for (const SessionWindow& w : table.windows) {
        if (w.process != self) order.push_back(HWND{w.handle});
        else if (next < ownPublished.size()) order.push_back(ownPublished[next++]);
    }
    order.insert(order.end(), ownLocalOnly.begin(), ownLocalOnly.end());
    return order;
}

}  // namespace ui_detail

using namespace ui_detail;

BOOL EnumWindows(const WNDENUMPROC& callback, LPARAM lParam) {
    if (!callback) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (HWND window : SessionTopLevelOrder())
        if (!callback(window, lParam)) return TRUE;
    return TRUE;
}

HWND GetTopWindow(HWND parent) {
    if (parent && parent != GetDesktopWindow()) return GetWindow(parent, GW_CHILD);
    const auto order = SessionTopLevelOrder();
    return order.empty() ? HWND{} : order.front();
}

namespace {

bool Matches(HWND window, const char16_t* className, const char16_t* title) {
    std::u16string windowClass;
    std::u16string windowTitle;
    bool found = false;
    {
        std::lock_guard guard(TableLock());
        if (Window* w = FindWindowEntry(window)) {
            windowClass = w->windowClass ? w->windowClass->name : std::u16string();
            windowTitle = w->text;
            found = true;
        }
    }
    if (!found) {
        const auto reply = DescribeOtherProcessWindow(window);
        if (!reply) return false;
        windowClass = reply->className;
        windowTitle = reply->title;
    }
    return (!className || FoldCase(className) == FoldCase(windowClass)) && (!title || title == windowTitle);
}

}  // namespace

HWND FindWindowEx(HWND parent, HWND childAfter, const char16_t* className, const char16_t* title) {
    std::vector<HWND> candidates;
    if (!parent || parent == GetDesktopWindow()) {
        candidates = SessionTopLevelOrder();
    } else {
        std::lock_guard guard(TableLock());
        Window* p = FindWindowOrFail(parent);
        if (!p) return {};
        candidates = p->children;
    }
    auto from = candidates.begin();
    if (childAfter) {
        from = std::find(candidates.begin(), candidates.end(), childAfter);
        if (from == candidates.end()) return {};
        ++from;
    }
    for (auto it = from; it != candidates.end(); ++it)
        if (Matches(*it, className, title)) return *it;
    SetLastError(ERROR_FILE_NOT_FOUND);
    return {};
}

HWND FindWindow(const char16_t* className, const char16_t* title) {
    return FindWindowEx(HWND{}, HWND{}, className, title);
}

BOOL BringWindowToTop(HWND window) {
    const HWND top = GetAncestor(window, GA_ROOT);
    if (!top) {
        DesktopRequest request;
        request.kind = DesktopRequestKind::BringToTop;
        if (auto reply = AskOtherProcess(window, request)) return reply->done ? TRUE : FALSE;
        return FALSE;
    }
    if (window != top && !SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE))
        return FALSE;
    if (!SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE)) return FALSE;
    if (top.Value() >= kSessionHandleBase) RaiseSessionWindow(static_cast<std::uint32_t>(top.Value()));
    return TRUE;
}

}  // namespace pennaro
