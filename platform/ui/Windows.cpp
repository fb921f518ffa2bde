#include "platform/ui/Windows.h"

#include <unistd.h>

#include <algorithm>
#include <exception>
#include <utility>

#include "platform/sync/LastError.h"
#include "platform/sync/MessageQueue.h"
#include "platform/sync/Thread.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/detail/DesktopChannel.h"
#include "platform/ui/detail/ForeignHandles.h"
#include "platform/ui/detail/MenuState.h"
#include "platform/ui/detail/Timers.h"
#include "platform/ui/detail/WindowLifetime.h"
#include "platform/ui/detail/WindowTable.h"

namespace pennaro {

using namespace ui_detail;

namespace {

constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

bool IsChildStyle(const Window& w) { return (w.style & WS_CHILD) != 0; }

void Unlink(Window& w) {
    if (Window* parent = FindWindowEntry(w.parent)) std::erase(parent->children, w.handle);
}

// Collects `window` and its descendants, parents before children.
void CollectTree(HWND window, std::vector<HWND>& out) {
    Window* w = FindWindowEntry(window);
    if (!w) return;
    out.push_back(window);
    for (HWND child : w->children) CollectTree(child, out);
}

std::vector<HWND> Children(HWND window) {
    std::lock_guard guard(TableLock());
    Window* w = FindWindowEntry(window);
    return w ? w->children : std::vector<HWND>{};
}

// Keeps going past a procedure's exception so the tree is taken down whole;
// the first exception is thrown again at the end.
struct FirstException {
    std::exception_ptr first;
    template <typename F>
    void Run(F&& f) {
        try {
            f();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
};

void SendDestroy(HWND window, FirstException& errors) {
    errors.Run([&] { SendMessage(window, WM_DESTROY, 0, 0); });
    for (HWND child : Children(window)) SendDestroy(child, errors);
}

void FreeTree(HWND window, FirstException& errors) {
    for (HWND child : Children(window)) FreeTree(child, errors);
    errors.Run([&] { SendMessage(window, WM_NCDESTROY, 0, 0); });
    {
        std::lock_guard guard(TableLock());
        Window* w = FindWindowEntry(window);
        if (!w) return;
        Unlink(*w);
        if (w->windowClass) --w->windowClass->windows;
        ReleaseWindowMenusUnderLock(*w);
        RemoveWindow(window);
    }
    WindowDestroyed(window);
}

}  // namespace

namespace ui_detail {

void DestroyWindowsOfThread(DWORD thread) {
    std::vector<HWND> removed;
    std::vector<DWORD> threads;
    {
        std::lock_guard guard(TableLock());
        // The thread's windows whose parent is not the thread's own, each
        // with its whole tree (children of other threads included).
        std::vector<HWND> trees;
        for (Window* w : WindowsOfThread(thread)) {
            const Window* parent = FindWindowEntry(w->parent);
            if (!parent || parent == &Desktop() || parent->thread != thread)
                CollectTree(w->handle, trees);
        }
        for (HWND h : trees) {
            Window* w = FindWindowEntry(h);
            if (!w) continue;  // in two trees: already gone
            threads.push_back(w->thread);
            Unlink(*w);
            if (w->windowClass) --w->windowClass->windows;
            ReleaseWindowMenusUnderLock(*w);
            RemoveWindow(h);
            removed.push_back(h);
        }
        for (DWORD t : threads) UpdateQueueStatus(t);
        // Windows left behind forget owners that went.
        for (Window* w : AllWindows())
            if (w->owner && !FindWindowEntry(w->owner)) w->owner = HWND{};
    }
    for (HWND h : removed) WindowDestroyed(h);
}

}  // namespace ui_detail

namespace {

// WM_PARENTNOTIFY(WM_CREATE): a child's parent hears of it, and the
// parent's parent while the window it heard through is a child itself;
// WS_EX_NOPARENTNOTIFY ends the chain at that window.
void AnnounceCreation(HWND child) {
    const WPARAM wParam = (WPARAM{static_cast<WORD>(GetDlgCtrlID(child))} << 16) | WM_CREATE;
    for (HWND w = child; IsWindow(w);) {
        const DWORD style = static_cast<DWORD>(GetWindowLong(w, GWL_STYLE));
        const DWORD exStyle = static_cast<DWORD>(GetWindowLong(w, GWL_EXSTYLE));
        if (!(style & WS_CHILD) || (exStyle & WS_EX_NOPARENTNOTIFY)) break;
        const HWND parent = GetParent(w);
        if (!parent) break;
        // Waits only for a parent of this thread: one of another thread
        // may not be serving its queue while its child is made.
        SendNotifyMessage(parent, WM_PARENTNOTIFY, wParam, static_cast<LPARAM>(child.Value()));
        w = parent;
    }
}

}  // namespace

namespace {

WindowCreationHook& ThreadCreationHook() {
    thread_local WindowCreationHook hook;
    return hook;
}

}  // namespace

WindowCreationHook SetWindowCreationHook(WindowCreationHook hook) {
    return std::exchange(ThreadCreationHook(), std::move(hook));
}

HWND CreateWindowEx(DWORD exStyle, const char16_t* className, const char16_t* windowName,
                    DWORD style, int x, int y, int width, int height, HWND parent, HMENU menu,
                    HINSTANCE instance, void* param) {
    if (!className) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return {};
    }
    EnsureMessageQueue();
    RegisterStandardControls();
    HWND handle;
    {
        std::lock_guard guard(TableLock());
        auto windowClass = FindClass(className);
        if (!windowClass) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return {};
        }
        Window* parentEntry = parent ? FindWindowEntry(parent) : nullptr;
        if (parent && !parentEntry) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return {};
        }
        auto w = std::make_unique<Window>();
        w->thread = GetCurrentThreadId();
        w->windowClass = windowClass;
        w->procedure = windowClass->procedure;
        w->instance = instance;
        w->style = style;
        w->exStyle = exStyle;
        w->extra.assign(static_cast<std::size_t>(windowClass->windowExtra), 0);
        if (style & WS_CHILD) {
            if (!parentEntry || parentEntry == &Desktop()) {
                SetLastError(ERROR_TLW_WITH_WSCHILD);
                return {};
            }
            w->parent = parent;
            w->id = static_cast<LONG_PTR>(menu.Value());
        } else {
            w->parent = Desktop().handle;
            // The owner of a top-level window is always a top-level window.
            for (Window* o = parentEntry; o && o != &Desktop(); o = FindWindowEntry(o->parent)) {
                if (!IsChildStyle(*o)) {
                    w->owner = o->handle;
                    break;
                }
            }
        }
        const bool defaultPlace = x == CW_USEDEFAULT;
        const bool defaultSize = width == CW_USEDEFAULT;
        const LONG left = defaultPlace ? 0 : x;
        const LONG top = defaultPlace ? 0 : y;
        const LONG cx = defaultSize ? ((style & WS_CHILD) ? 0 : kDefaultWidth) : std::max(width, 0);
        const LONG cy = defaultSize ? ((style & WS_CHILD) ? 0 : kDefaultHeight) : std::max(height, 0);
        w->rect = RECT{left, top, left + cx, top + cy};
        w->normalRect = w->rect;
        // A top-level window is published in the session's table, with a
        // handle every process reads the same; the process listens for
        // requests about it first.
        std::uint32_t sessionHandle = 0;
        if (!(style & WS_CHILD) && ListenOnDesktop()) sessionHandle = AddSessionWindow(w->thread);
        ++windowClass->windows;
        Window& added = AddWindow(std::move(w), sessionHandle);
        handle = added.handle;
        if (!(style & WS_CHILD) && menu) AttachMenuBarUnderLock(added, menu);
        added.announcedClient = ClientRectUnderLock(added);
        Window& parentOfNew = *FindWindowEntry(added.parent);
        parentOfNew.children.insert(parentOfNew.children.begin(), handle);
    }
    CREATESTRUCT cs;
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    const LPARAM csParam = reinterpret_cast<LPARAM>(&cs);
    if (const WindowCreationHook& hook = ThreadCreationHook()) hook(handle, cs);
    if (!SendMessage(handle, WM_NCCREATE, 0, csParam) ||
        SendMessage(handle, WM_CREATE, 0, csParam) == -1) {
        DestroyWindow(handle);
        return {};
    }
    if (!IsWindow(handle)) return {};  // destroyed by its own creation messages
    WindowCreated(handle);
    AnnounceCreation(handle);
    return handle;
}

HWND CreateWindow(const char16_t* className, const char16_t* windowName, DWORD style, int x,
                  int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                  void* param) {
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu,
                          instance, param);
}

BOOL DestroyWindow(HWND window) {
    std::vector<HWND> owned;
    {
        std::lock_guard guard(TableLock());
        Window* w = FindWindowOrFail(window);
        if (!w) return FALSE;
        if (w == &Desktop() || w->thread != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (w->destroying) return TRUE;  // already on its way (called again from a handler)
        std::vector<HWND> tree;
        CollectTree(window, tree);
        for (HWND h : tree) FindWindowEntry(h)->destroying = true;
        for (HWND top : Desktop().children) {
            Window* o = FindWindowEntry(top);
            if (o && o->owner == window && !o->destroying) owned.push_back(top);
        }
    }
    FirstException errors;
    for (HWND o : owned) errors.Run([&] { DestroyWindow(o); });
    WindowDestroying(window);
    SendDestroy(window, errors);
    FreeTree(window, errors);
    if (errors.first) std::rethrow_exception(errors.first);
    return TRUE;
}

BOOL IsWindow(HWND window) {
    {
        std::lock_guard guard(TableLock());
        if (FindWindowEntry(window)) return TRUE;
    }
    return WindowOfOtherProcess(window) ? TRUE : FALSE;
}

HWND GetDesktopWindow() { return HWND{kDesktopHandle}; }

HWND GetParent(HWND window) {
    {
        std::lock_guard guard(TableLock());
        if (Window* w = FindWindowEntry(window)) return IsChildStyle(*w) ? w->parent : w->owner;
    }
    const auto other = WindowOfOtherProcess(window);
    const auto reply = other ? DescribeOtherProcessWindow(window) : std::nullopt;
    if (!reply) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return {};
    }
    return AliasOfForeignWindow(other->process, reply->thread, reply->parent);
}

HWND SetParent(HWND window, HWND newParent) {
    std::lock_guard guard(TableLock());
    Window* w = FindWindowOrFail(window);
    if (!w || w == &Desktop()) return {};
    if (!newParent) newParent = Desktop().handle;
    Window* p = FindWindowOrFail(newParent);
    if (!p) return {};
    for (Window* up = p; up; up = up == &Desktop() ? nullptr : FindWindowEntry(up->parent)) {
        if (up == w) {  // would make the window its own ancestor
            SetLastError(ERROR_INVALID_PARAMETER);
            return {};
        }
    }
    const HWND previous = w->parent;
    Unlink(*w);
    w->parent = newParent;
    p->children.insert(p->children.begin(), window);
    return previous;
}

namespace {

// GetWindow among the top-level windows of the session.
HWND SessionSibling(HWND window, UINT relation) {
    const std::vector<HWND> order = SessionTopLevelOrder();
    if (order.empty()) return {};
    auto it = std::find(order.begin(), order.end(), window);
    switch (relation) {
        case GW_HWNDFIRST: return order.front();
        case GW_HWNDLAST: return order.back();
        case GW_HWNDNEXT: return it != order.end() && it + 1 < order.end() ? *(it + 1) : HWND{};
        case GW_HWNDPREV: return it != order.end() && it > order.begin() ? *(it - 1) : HWND{};
        default: return {};
    }
}

bool IsSiblingRelation(UINT relation) { return relation <= GW_HWNDPREV; }

}  // namespace

HWND GetWindow(HWND window, UINT relation) {
    bool topLevel = false;
    {
        std::lock_guard guard(TableLock());
        Window* w = FindWindowEntry(window);
        topLevel = w && w != &Desktop() && w->parent == Desktop().handle;
    }
    if (IsSiblingRelation(relation) && (topLevel || (window.Value() >= kSessionHandleBase && WindowOfOtherProcess(window))))
        return SessionSibling(window, relation);
    std::lock_guard guard(TableLock());
    Window* w = FindWindowOrFail(window);
    if (!w) return {};
    if (relation == GW_CHILD) return w->children.empty() ? HWND{} : w->children.front();
    if (relation == GW_OWNER) return w->owner;
    Window* parent = FindWindowEntry(w->parent);
    if (!parent) return {};
    const auto& siblings = parent->children;
    auto it = std::find(siblings.begin(), siblings.end(), window);
    switch (relation) {
        case GW_HWNDFIRST: return siblings.front();
        case GW_HWNDLAST: return siblings.back();
        case GW_HWNDNEXT: return it + 1 < siblings.end() ? *(it + 1) : HWND{};
        case GW_HWNDPREV: return it > siblings.begin() ? *(it - 1) : HWND{};
        default: SetLastError(ERROR_INVALID_PARAMETER); return {};
    }
}

HWND GetAncestor(HWND window, UINT flags) {
    std::lock_guard guard(TableLock());
    Window* w = FindWindowOrFail(window);
    if (!w || w == &Desktop()) return {};
    if (flags == GA_PARENT) return w->parent;
    while (w->parent != Desktop().handle) w = FindWindowEntry(w->parent);
    if (flags == GA_ROOTOWNER) {
        while (Window* o = FindWindowEntry(w->owner)) w = o;
    }
    return w->handle;
}

HWND GetTopLevelParent(HWND window) { return GetAncestor(window, GA_ROOT); }

BOOL IsChild(HWND parent, HWND window) {
    std::lock_guard guard(TableLock());
    Window* w = FindWindowEntry(window);
    while (w && IsChildStyle(*w)) {
        if (w->parent == parent) return TRUE;
        w = FindWindowEntry(w->parent);
    }
    return FALSE;
}

HWND GetDlgItem(HWND parent, int id) {
    std::lock_guard guard(TableLock());
    Window* p = FindWindowOrFail(parent);
    if (!p) return {};
    for (HWND child : p->children)
        if (FindWindowEntry(child)->id == id) return child;
    return {};
}

int GetDlgCtrlID(HWND window) {
    std::lock_guard guard(TableLock());
    Window* w = FindWindowOrFail(window);
    return w && IsChildStyle(*w) ? static_cast<int>(w->id) : 0;
}

DWORD GetWindowThreadProcessId(HWND window, DWORD* processId) {
    {
        std::lock_guard guard(TableLock());
        if (Window* w = FindWindowEntry(window)) {
            if (processId) *processId = static_cast<DWORD>(getpid());
            return w->thread;
        }
    }
    const auto other = WindowOfOtherProcess(window);
    if (processId) *processId = other ? static_cast<DWORD>(other->process) : 0;
    if (!other) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    // Another process's thread ids are its own: this process names the
    // thread by an alias (see AttachThreadInput).
    return other ? AliasOfForeignThread(other->process, other->thread) : 0;
}

namespace {

// GetWindowLongPtr of another process's window: the values its owner
// tells (user data and styles); 0 for the rest.
LONG_PTR OtherProcessWindowLong(HWND window, int index) {
    const auto reply = DescribeOtherProcessWindow(window);
    if (!reply) return 0;
    switch (index) {
        case GWL_STYLE: return static_cast<LONG>(reply->style);
        case GWL_EXSTYLE: return static_cast<LONG>(reply->exStyle);
        case GWLP_USERDATA: return reply->userData;
        default: SetLastError(ERROR_ACCESS_DENIED); return 0;
    }
}

}  // namespace

LONG_PTR GetWindowLongPtr(HWND window, int index) {
    std::unique_lock guard(TableLock());
    Window* w = FindWindowEntry(window);
    if (!w) {
        guard.unlock();
        if (WindowOfOtherProcess(window)) return OtherProcessWindowLong(window, index);
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
        case GWLP_HINSTANCE: return static_cast<LONG_PTR>(w->instance.Value());
        case GWLP_HWNDPARENT:
            return static_cast<LONG_PTR>((IsChildStyle(*w) ? w->parent : w->owner).Value());
        case GWLP_ID: return w->id;
        case GWL_STYLE: return static_cast<LONG>(w->style);
        case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
        case GWLP_USERDATA: return w->userData;
        default: break;
    }
    std::uint64_t value = 0;
    ReadExtraBytes(w->extra, index, sizeof(std::uint64_t), value);
    return static_cast<LONG_PTR>(value);
}

LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value) {
    std::lock_guard guard(TableLock());
    Window* w = FindWindowOrFail(window);
    if (!w || w == &Desktop()) return 0;
    auto swap = [](auto& field, auto next) {
        const auto previous = field;
        field = next;
        return static_cast<LONG_PTR>(previous);
    };
    switch (index) {
        case GWLP_ID: return swap(w->id, value);
        case GWL_STYLE: return static_cast<LONG>(swap(w->style, static_cast<DWORD>(value)));
        case GWL_EXSTYLE: return static_cast<LONG>(swap(w->exStyle, static_cast<DWORD>(value)));
        case GWLP_USERDATA: return swap(w->userData, value);
        case GWLP_WNDPROC:
        case GWLP_HINSTANCE:
        case GWLP_HWNDPARENT:
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        default: break;
    }
    std::uint64_t previous = 0;
    WriteExtraBytes(w->extra, index, sizeof(std::uint64_t), static_cast<std::uint64_t>(value),
                    previous);
    return static_cast<LONG_PTR>(previous);
}

LONG GetWindowLong(HWND window, int index) {
    if (index < 0) return static_cast<LONG>(GetWindowLongPtr(window, index));
    std::lock_guard guard(TableLock());
    Window* w = FindWindowOrFail(window);
    std::uint64_t value = 0;
    if (w) ReadExtraBytes(w->extra, index, sizeof(LONG), value);
    return static_cast<LONG>(static_cast<std::uint32_t>(value));
}

LONG SetWindowLong(HWND window, int index, LONG value) {
    if (index < 0) return static_cast<LONG>(SetWindowLongPtr(window, index, value));
    std::lock_guard guard(TableLock());
    Window* w = FindWindowOrFail(window);
    std::uint64_t previous = 0;
    if (w) {
        WriteExtraBytes(w->extra, index, sizeof(LONG),
                        static_cast<std::uint32_t>(value), previous);
    }
    return static_cast<LONG>(static_cast<std::uint32_t>(previous));
}

WNDPROC GetWindowProc(HWND window) {
    std::lock_guard guard(TableLock());
    Window* w = FindWindowOrFail(window);
    return w ? w->procedure : WNDPROC{};
}

WNDPROC SetWindowProc(HWND window, WNDPROC procedure) {
    std::lock_guard guard(TableLock());
    Window* w = FindWindowOrFail(window);
    if (!w || w == &Desktop() || !procedure) {
        if (w) SetLastError(ERROR_INVALID_PARAMETER);
        return {};
    }
    return std::exchange(w->procedure, std::move(procedure));
}

BOOL IsWindowUnicode(HWND window) { return IsWindow(window); }

BOOL SetProp(HWND window, const char16_t* name, HANDLE value) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard guard(TableLock());
    Window* w = FindWindowOrFail(window);
    if (!w) return FALSE;
    w->props[FoldCase(name)] = value;
    return TRUE;
}

HANDLE GetProp(HWND window, const char16_t* name) {
    if (!name) return {};
    std::unique_lock guard(TableLock());
    Window* w = FindWindowEntry(window);
    if (!w) {
        guard.unlock();
        DesktopRequest request;
        request.kind = DesktopRequestKind::GetProp;
        request.text = name;
        if (auto reply = AskOtherProcess(window, request)) return HANDLE{static_cast<std::uint64_t>(reply->result)};
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return {};
    }
    auto it = w->props.find(FoldCase(name));
    return it == w->props.end() ? HANDLE{} : it->second;
}

HANDLE RemoveProp(HWND window, const char16_t* name) {
    if (!name) return {};
    std::lock_guard guard(TableLock());
    Window* w = FindWindowOrFail(window);
    if (!w) return {};
    auto it = w->props.find(FoldCase(name));
    if (it == w->props.end()) return {};
    const HANDLE value = it->second;
    w->props.erase(it);
    return value;
}

}  // namespace pennaro
