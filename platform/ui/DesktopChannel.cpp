#include "platform/ui/detail/DesktopChannel.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "platform/sync/Event.h"
#include "platform/sync/LastError.h"
#include "platform/sync/MessageQueue.h"
#include "platform/sync/SentMessages.h"
#include "platform/sync/Wait.h"
#include "platform/ui/Input.h"
#include "platform/ui/SessionDesktop.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/Windows.h"
#include "platform/ui/detail/DesktopFiles.h"
#include "platform/ui/detail/ForeignHandles.h"
#include "platform/ui/detail/InputState.h"
#include "platform/ui/detail/WindowTable.h"

namespace pennaro::ui_detail {
namespace {

// A peer that stops half-way through a frame is given up after this long.
constexpr int kFrameStallMs = 60'000;

std::string SocketPath(const std::string& folder, pid_t process) {
    return folder + "/" + std::to_string(process) + ".socket";
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool WriteFrame(int fd, std::string_view body) {
    std::string frame(4, '\0');
    const auto size = static_cast<std::uint32_t>(body.size());
    for (int i = 0; i < 4; ++i) frame[static_cast<std::size_t>(i)] = static_cast<char>((size >> (8 * i)) & 0xFF);
    frame += body;
    return WriteAll(fd, frame);
}

// Waits for the descriptor to be readable; `waitMs` < 0: no limit.
bool Readable(int fd, int waitMs) {
    pollfd p{fd, POLLIN, 0};
    for (;;) {
        const int n = poll(&p, 1, waitMs);
        if (n < 0 && errno == EINTR) continue;
        return n > 0;
    }
}

bool ReadExactly(int fd, char* out, std::size_t size, int firstWaitMs) {
    int waitMs = firstWaitMs;
    while (size > 0) {
        if (!Readable(fd, waitMs)) return false;
        const ssize_t n = recv(fd, out, size, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        out += n;
        size -= static_cast<std::size_t>(n);
        waitMs = kFrameStallMs;
    }
    return true;
}

// The body of the next frame; nothing when the peer closed, stalled, the
// first byte did not come within `firstWaitMs`, or the frame is too long.
std::optional<std::string> ReadFrame(int fd, int firstWaitMs) {
    unsigned char prefix[4];
    if (!ReadExactly(fd, reinterpret_cast<char*>(prefix), 4, firstWaitMs)) return std::nullopt;
    const std::uint32_t size = prefix[0] | (prefix[1] << 8) | (prefix[2] << 16) | (std::uint32_t{prefix[3]} << 24);
    if (size > kMaxDesktopFrame) return std::nullopt;
    std::string body(size, '\0');
    if (size > 0 && !ReadExactly(fd, body.data(), size, kFrameStallMs)) return std::nullopt;
    return body;
}

void ServeConnection(int fd) {
    if (auto body = ReadFrame(fd, kFrameStallMs)) {
        DesktopReply reply;
        if (auto request = DecodeDesktopRequest(*body)) {
            try {
                reply = AnswerDesktopRequest(*request);
            } catch (const std::exception&) {
                reply = DesktopReply{};  // a procedure's exception stays here; the asker gets 0
            }
        } else {
            reply.error = ERROR_INVALID_PARAMETER;
        }
        WriteFrame(fd, EncodeDesktopReply(reply));
    }
    close(fd);
}

void Accept(int listening) {
    for (;;) {
        const int fd = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        std::thread(ServeConnection, fd).detach();
    }
}

// Runs `work` on the window's own thread and answers its result.
template <typename F>
LRESULT OnWindowThread(DWORD thread, F work) {
    LRESULT result = 0;
    SendToThread(thread, [work]() -> LRESULT { return work(); }, SMTO_NORMAL, INFINITE, &result);
    return result;
}

DesktopReply Deliver(const DesktopRequest& request, HWND window, const std::u16string& className) {
    DesktopReply reply;
    const LPARAM lParam = static_cast<LPARAM>(request.lParam);
    if (!CarriesPlainValues(request.message, lParam) ||
        (request.message >= WM_USER && request.message < 0x8000 && ClassTakesStructures(className))) {
        reply.error = ERROR_INVALID_PARAMETER;
        return reply;
    }
    if (request.kind == DesktopRequestKind::Post) {
        if (request.message == WM_COPYDATA) {
            reply.error = ERROR_MESSAGE_SYNC_ONLY;
            return reply;
        }
        reply.done = PostMessage(window, request.message, request.wParam, lParam) != FALSE;
        if (!reply.done) reply.error = GetLastError();
        return reply;
    }
    COPYDATASTRUCT copied;
    LPARAM carried = lParam;
    if (request.message == WM_COPYDATA) {
        copied.dwData = request.dataTag;
        copied.cbData = static_cast<DWORD>(request.data.size());
        copied.lpData = request.data.empty() ? nullptr : const_cast<char*>(request.data.data());
        carried = reinterpret_cast<LPARAM>(&copied);
    }
    ULONG_PTR result = 0;
    reply.done = SendMessageTimeout(window, request.message, request.wParam, carried, request.flags & ~SMTO_BLOCK,
                                    request.timeout, &result) != FALSE;
    reply.result = static_cast<std::int64_t>(result);
    if (!reply.done) reply.error = GetLastError();
    return reply;
}

// The sockets this process listens on (never destroyed: detached threads
// accept on them until the process ends).
std::mutex& ListeningLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

std::set<std::string>& ListeningPaths() {
    static auto* paths = new std::set<std::string>;
    return *paths;
}

// A process ending normally takes its socket files with it; one that is
// killed leaves them, and the next process of that pid replaces them.
void RemoveSocketFiles() {
    std::lock_guard guard(ListeningLock());
    // A forked copy that exits without exec is not the socket's owner.
    const std::string own = "/" + std::to_string(getpid()) + ".socket";
    for (const std::string& path : ListeningPaths())
        if (path.ends_with(own)) unlink(path.c_str());
}

}  // namespace

bool ListenOnDesktop() {
    std::lock_guard guard(ListeningLock());
    std::string folder;
    try {
        folder = DesktopFolder();
    } catch (const std::exception&) {
        return false;
    }
    const std::string path = SocketPath(folder, getpid());
    if (ListeningPaths().count(path)) return true;
    sockaddr_un address;
    if (!FillAddress(path, address)) return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    unlink(path.c_str());  // left by an ended process that had this pid
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, 64) != 0) {
        close(fd);
        return false;
    }
    static const bool removesAtExit = std::atexit(RemoveSocketFiles) == 0;
    (void)removesAtExit;
    ListeningPaths().insert(path);
    // The thread lives as long as the process; it owns the descriptor.
    std::thread(Accept, fd).detach();
    return true;
}

bool IsWindowOfThisProcess(HWND window) {
    std::lock_guard guard(TableLock());
    return FindWindowEntry(window) != nullptr;
}

std::optional<SessionWindow> WindowOfOtherProcess(HWND window) {
    if (auto alias = ForeignWindowOf(window)) {
        if (!ProcessRuns(alias->process)) return std::nullopt;
        return alias;
    }
    const std::uint64_t value = window.Value();
    if (value < kSessionHandleBase || value > 0xFFFFFFFFu) return std::nullopt;
    auto entry = FindSessionWindow(static_cast<std::uint32_t>(value));
    if (!entry || entry->process == getpid()) return std::nullopt;
    return entry;
}

std::optional<DesktopReply> AskWindowOwner(const SessionWindow& owner, const DesktopRequest& request, UINT flags,
                                           DWORD timeout) {
    std::string folder;
    try {
        folder = DesktopFolder();
    } catch (const std::exception&) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return std::nullopt;
    }
    sockaddr_un address;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || !FillAddress(SocketPath(folder, owner.process), address) ||
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        !WriteFrame(fd, EncodeDesktopRequest(request))) {
        if (fd >= 0) close(fd);
        ForgetSessionProcess(owner.process);  // its socket refuses: it has gone
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return std::nullopt;
    }
    const int waitMs = timeout == INFINITE ? -1 : static_cast<int>(std::min<DWORD>(timeout, 0x7FFFFFFF));
    std::optional<std::string> body;
    bool answered = false;
    if (flags & SMTO_BLOCK) {
        body = ReadFrame(fd, waitMs);
        answered = body.has_value() || !Readable(fd, 0);
    } else {
        // A reader thread waits for the reply; this thread serves what is
        // sent to it meanwhile (the owner may send back to it).
        struct Shared {
            HANDLE done = CreateEvent(TRUE, FALSE);
            std::optional<std::string> body;
            bool timedOut = false;
        };
        auto shared = std::make_shared<Shared>();
        std::thread reader([shared, fd, waitMs] {
            if (!Readable(fd, waitMs)) shared->timedOut = true;
            else shared->body = ReadFrame(fd, 0);
            SetEvent(shared->done);
        });
        while (MsgWaitForMultipleObjects(1, &shared->done, FALSE, INFINITE, QS_SENDMESSAGE) != WAIT_OBJECT_0) {
        }
        reader.join();
        CloseHandle(shared->done);
        body = std::move(shared->body);
        answered = !shared->timedOut;
    }
    close(fd);
    if (!answered) {
        SetLastError(ERROR_TIMEOUT);
        return std::nullopt;
    }
    if (!body) {
        // Closed without a reply: the owner ended while handling it.
        if (!ProcessRuns(owner.process)) ForgetSessionProcess(owner.process);
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return std::nullopt;
    }
    auto reply = DecodeDesktopReply(*body);
    if (!reply) SetLastError(ERROR_INVALID_DATA);
    else if (!reply->done && reply->error) SetLastError(reply->error);
    return reply;
}

namespace {

// The focus window of the thread (when it is that thread's) and its caret.
DesktopReply AnswerThreadInput(DWORD thread) {
    DesktopReply reply;
    reply.done = true;
    const HWND focus = GetFocus();
    if (focus && GetWindowThreadProcessId(focus, nullptr) == thread) reply.result = static_cast<std::int64_t>(focus.Value());
    if (const auto caret = ThreadCaret(thread)) {
        reply.hasCaret = true;
        reply.caretX = caret->x;
        reply.caretY = caret->y;
    }
    return reply;
}

// SetFocus for a thread of another process attached to `thread`: run on
// `thread`, so the windows hear WM_KILLFOCUS and WM_SETFOCUS as from it.
DesktopReply AnswerSetFocus(DWORD thread, HWND window) {
    DesktopReply reply;
    if (window && GetWindowThreadProcessId(window, nullptr) != thread) {
        reply.error = ERROR_INVALID_PARAMETER;
        return reply;
    }
    const LRESULT previous = OnWindowThread(thread, [=] { return static_cast<LRESULT>(SetFocus(window).Value()); });
    reply.done = !window || GetFocus() == window;
    reply.result = previous;
    if (!reply.done) reply.error = ERROR_INVALID_WINDOW_HANDLE;
    return reply;
}

}  // namespace

DesktopReply AnswerDesktopRequest(const DesktopRequest& request) {
    if (request.kind == DesktopRequestKind::ThreadInput) return AnswerThreadInput(static_cast<DWORD>(request.wParam));
    if (request.kind == DesktopRequestKind::SetFocus)
        return AnswerSetFocus(static_cast<DWORD>(request.wParam), HWND{request.window});
    DesktopReply reply;
    const HWND window{request.window};
    DWORD thread = 0;
    std::u16string className;
    {
        std::lock_guard guard(TableLock());
        Window* w = FindWindowEntry(window);
        if (!w || w == &Desktop()) {
            reply.error = ERROR_INVALID_WINDOW_HANDLE;
            return reply;
        }
        thread = w->thread;
        className = w->windowClass ? w->windowClass->name : std::u16string();
        if (request.kind == DesktopRequestKind::Describe) {
            reply.done = true;
            reply.thread = w->thread;
            reply.style = w->style;
            reply.exStyle = w->exStyle;
            reply.userData = w->userData;
            reply.visible = VisibleUnderLock(*w);
            reply.className = className;
            reply.title = w->text;
            const HWND up = (w->style & WS_CHILD) ? w->parent : w->owner;
            if (up != Desktop().handle) reply.parent = static_cast<std::uint32_t>(up.Value());
        }
        if (request.kind == DesktopRequestKind::GetProp) {
            auto it = w->props.find(FoldCase(request.text));
            reply.done = true;
            reply.result = it == w->props.end() ? 0 : static_cast<std::int64_t>(it->second.Value());
            return reply;
        }
    }
    if (request.kind == DesktopRequestKind::Describe) {
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        reply.originX = origin.x;
        reply.originY = origin.y;
        return reply;
    }
    switch (request.kind) {
        case DesktopRequestKind::Send:
        case DesktopRequestKind::Post: return Deliver(request, window, className);
        case DesktopRequestKind::Show: {
            const int command = static_cast<int>(request.wParam);
            reply.result = OnWindowThread(thread, [=] { return static_cast<LRESULT>(ShowWindow(window, command)); });
            break;
        }
        case DesktopRequestKind::Foreground:
            reply.result = OnWindowThread(thread, [=] { return static_cast<LRESULT>(SetForegroundWindow(window)); });
            break;
        case DesktopRequestKind::Input: {
            const UINT virtualKey = static_cast<UINT>(request.wParam & 0xFF);
            const LPARAM extra = virtualKey == VK_PACKET ? static_cast<LPARAM>((request.dataTag & 0xFFFF) << 32) : 0;
            reply.result = InjectKey(request.lParam ? WM_KEYUP : WM_KEYDOWN, virtualKey, extra) ? 1 : 0;
            break;
        }
        case DesktopRequestKind::BringToTop:
            reply.result = OnWindowThread(thread, [=] { return static_cast<LRESULT>(BringWindowToTop(window)); });
            break;
        default: reply.error = ERROR_INVALID_PARAMETER; return reply;
    }
    reply.done = true;
    return reply;
}

}  // namespace pennaro::ui_detail
