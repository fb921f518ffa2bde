#include "platform/com/bus/ServerStart.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <thread>

#include "platform/com/bus/BusConnection.h"
#include "platform/com/bus/ClassNames.h"
#include "platform/files/SuitePaths.h"
#include "platform/sync/Event.h"
#include "platform/sync/TickCount.h"
#include "platform/sync/Wait.h"
#include "platform/text/StrictUtf8.h"

extern char** environ;

namespace pennaro::bus {

namespace {

std::mutex hookMutex;
std::function<void(pid_t)> startedHook;
std::function<void()> foundHook;

// A manual-reset event shared by the waiter and the thread that sets it.
struct SharedEvent {
    SharedEvent() : handle(CreateEvent(TRUE, FALSE)) {}
    ~SharedEvent() { CloseHandle(handle); }
    SharedEvent(const SharedEvent&) = delete;
    SharedEvent& operator=(const SharedEvent&) = delete;
    HANDLE handle;
};

// Holds the lock file of one class's start while it lives.
class StartLock {
public:
    explicit StartLock(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~StartLock() {
        if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
    }
    StartLock(const StartLock&) = delete;
    StartLock& operator=(const StartLock&) = delete;
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Starts `program -Embedding`; its process id, or -1.
pid_t Spawn(const std::string& program) {
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return -1;
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    char embedding[] = "-Embedding";
    std::string path = program;
    char* argv[] = {path.data(), embedding, nullptr};
    pid_t pid = -1;
    const int r = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    return r == 0 ? pid : -1;
}

}  // namespace

void SetServerStartedHookForTest(std::function<void(pid_t)> hook) {
    std::lock_guard lock(hookMutex);
    startedHook = std::move(hook);
}

void SetClassObjectFoundHookForTest(std::function<void()> hook) {
    std::lock_guard lock(hookMutex);
    foundHook = std::move(hook);
}

void RunClassObjectFoundHook() {
    std::function<void()> hook;
    {
        std::lock_guard lock(hookMutex);
        hook = foundHook;
    }
    if (hook) hook();
}

HRESULT StartLocalServer(REFCLSID clsid, const std::u16string& program) {
    HRESULT hr = S_OK;
    BusConnection* connection = BusConnection::ForProcess(&hr);
    if (connection == nullptr) return hr;
    std::string path;
    if (!EncodeUtf8(program, path) || path.empty() || path.front() != '/') return CO_E_CREATEPROCESS_FAILURE;
    const std::string name = ClassBusName(clsid);
    StartLock lock(EnsureFolder(RuntimeFolder()) + "/start-" + name + ".lock");
    if (!lock.Held()) return CO_E_CREATEPROCESS_FAILURE;
    // The watch is in place at the bus once the question about the owner is
    // answered: a server registering after it is seen.
    auto registered = std::make_shared<SharedEvent>();
    const std::shared_ptr<void> watch = connection->WatchName(name, registered->handle);
    std::string owner;
    hr = connection->NameOwner(name, &owner);
    if (FAILED(hr)) return hr;
    if (hr == S_OK) return S_OK;  // started by another client meanwhile
    const pid_t pid = Spawn(path);
    if (pid < 0) return CO_E_CREATEPROCESS_FAILURE;
    // The reaper: no zombie is left, whenever the server ends.
    auto ended = std::make_shared<SharedEvent>();
    std::thread([pid, ended] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        SetEvent(ended->handle);
    }).detach();
    const ULONGLONG due = GetTickCount64() + kServerStartLimitMs;
    {
        std::lock_guard hookLock(hookMutex);
        if (startedHook) startedHook(pid);
    }
    TickClockWakeup clockMoved;
    while (true) {
        const HANDLE handles[3] = {registered->handle, ended->handle, clockMoved.Event()};
        const ULONGLONG now = GetTickCount64();
        if (now >= due) break;
        const DWORD r = WaitForMultipleObjects(3, handles, FALSE, static_cast<DWORD>(due - now));
        if (r == WAIT_OBJECT_0) return S_OK;
        if (r == WAIT_OBJECT_0 + 1) break;
    }
    // Ended or out of time: registered all the same only if it owns the name.
    hr = connection->NameOwner(name, &owner);
    return hr == S_OK ? S_OK : CO_E_SERVER_EXEC_FAILURE;
}

}  // namespace pennaro::bus
