/*
 * Implements mutexes as kernel objects whose owner, count and abandoned flag change under
 * WaitLock(). CreateMutex and OpenMutex first search this process's name table, then ask
 * NamedObjectMarker about other processes, holding the table's lock throughout so that two threads
 * cannot make two objects for one name. Waits take a mutex through IsSignalledFor and Acquire;
 * ReleaseMutex or OwnerEnded frees it. CreateMutex takes WaitLock() inside the table's lock, so
 * code holding WaitLock() must not take the table's lock.
 */
#include "platform/sync/Mutex.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/sync/LastError.h"
#include "platform/sync/NamedObjectMarker.h"
#include "platform/sync/detail/KernelObject.h"
#include "platform/sync/detail/ThreadState.h"

namespace pennaro {
namespace {

using sync_detail::ThreadState;
using sync_detail::WaitLock;

constexpr std::string_view kMarkerKind = "mutex";

class MutexObject;

// Named mutexes of this process, so that a second CreateMutex or OpenMutex of
// a name answers the same object.
struct NameTable {
    std::mutex lock;
    // Weak, so the table keeps no mutex alive; an entry may have expired, which FindNamed allows
    // for.
    std::map<std::string, std::weak_ptr<MutexObject>> byName;
};

NameTable& Names() {
    // Never freed, so a handle closed while statics are being destroyed still finds the table.
    static auto* names = new NameTable;
    return *names;
}

// owner_ is a thread id, 0 while the mutex is free; recursion_ counts the takes its owner has
// still to release. Objects must be made by make_shared, because Acquire uses shared_from_this.
class MutexObject : public sync_detail::KernelObject,
                    public std::enable_shared_from_this<MutexObject> {
public:
    MutexObject(std::string name, NamedObjectMarker marker)
        : name_(std::move(name)), marker_(std::move(marker)) {}

    // The owner passes too, so a nested wait by it goes through instead of blocking on itself.
    bool IsSignalledFor(const ThreadState& thread) const override {
        return owner_ == 0 || owner_ == thread.id;
    }

    // Returns whether the last owner ended without releasing; clearing the flag means one taker is
    // told. It does not check that the mutex is free, so IsSignalledFor must hold under the same
    // lock.
    bool Acquire(ThreadState& thread) override {
        if (owner_ == thread.id) {
            ++recursion_;
            return false;
        }
        owner_ = thread.id;
        recursion_ = 1;
        // This reference keeps an owned mutex alive even when its last handle is closed.
        thread.ownedMutexes.push_back(shared_from_this());
        bool wasAbandoned = abandoned_;
        abandoned_ = false;
        return wasAbandoned;
    }

    // Under WaitLock().
    bool Release(ThreadState& thread) {
        if (owner_ != thread.id || recursion_ == 0) return false;
        // After two takes, the first release brings the count from 2 to 1 and the thread stays
        // owner; the second frees the mutex.
        if (--recursion_ > 0) return true;
        owner_ = 0;
        auto& owned = thread.ownedMutexes;
        for (auto it = owned.begin(); it != owned.end(); ++it) {
            if (it->get() == this) {
                // Drops a reference to this very object. The caller must hold another, as
                // ReleaseMutex does, for the code below to be valid.
                owned.erase(it);
                break;
            }
        }
        WakeWaiters();
        return true;
    }

    void OwnerEnded(ThreadState&) override {
        owner_ = 0;
        recursion_ = 0;
        abandoned_ = true;
        WakeWaiters();
    }

    void LastHandleClosed() override {
        if (name_.empty()) return;
        NameTable& names = Names();
        std::lock_guard guard(names.lock);
        auto it = names.byName.find(name_);
        // FindNamed passes over a mutex without open handles, so a newer one may already have this
        // entry; it must then stay.
        if (it != names.byName.end() && it->second.lock().get() == this) names.byName.erase(it);
        // Done here and not left to the destructor, because an owning thread's reference can
        // outlast the last handle while the name must go now.
        marker_.Release();
    }

private:
    const std::string name_;
    NamedObjectMarker marker_;  // guarded by the name table's lock
    // Under WaitLock().
    DWORD owner_ = 0;
    int recursion_ = 0;
    bool abandoned_ = false;
};

// Under the name table's lock: the live mutex of that name in this process.
std::shared_ptr<MutexObject> FindNamed(NameTable& names, const std::string& name) {
    auto it = names.byName.find(name);
    if (it == names.byName.end()) return nullptr;
    auto object = it->second.lock();
    // One whose last handle is being closed is as good as gone.
    if (object && object->OpenHandles() == 0) return nullptr;
    return object;
}

// Takes ownership before the handle exists, so no other thread can get in first. The object is
// new, so Acquire has no abandonment to report.
HANDLE AddOwned(std::shared_ptr<MutexObject> object, bool owned) {
    if (owned) {
        std::lock_guard guard(WaitLock());
        object->Acquire(sync_detail::CurrentThread());
    }
    return sync_detail::HandleTable::Add(std::move(object));
}

}  // namespace

HANDLE CreateMutex(BOOL initialOwner, const char* name) {
    if (!name) {
        SetLastError(ERROR_SUCCESS);
        return AddOwned(std::make_shared<MutexObject>("", NamedObjectMarker()), initialOwner);
    }
    NameTable& names = Names();
    std::lock_guard guard(names.lock);
    if (auto existing = FindNamed(names, name)) {
        HANDLE handle = sync_detail::HandleTable::Add(std::move(existing));
        SetLastError(ERROR_ALREADY_EXISTS);
        return handle;
    }
    bool existed = false;
    NamedObjectMarker marker;
    try {
        marker = NamedObjectMarker::Hold(kMarkerKind, name, existed);
    } catch (const std::system_error&) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The object now owns the marker, which keeps the name held for other processes.
    auto object = std::make_shared<MutexObject>(name, std::move(marker));
    names.byName[name] = object;
    // When another process holds the name, existed is true: the caller gets a new local object,
    // unowned, with ERROR_ALREADY_EXISTS.
    HANDLE handle = AddOwned(std::move(object), initialOwner && !existed);
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

HANDLE OpenMutex(const char* name) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    NameTable& names = Names();
    std::lock_guard guard(names.lock);
    if (auto existing = FindNamed(names, name)) return sync_detail::HandleTable::Add(existing);
    // Asked first because Hold would create the file and hold the name, making it exist for others
    // for a moment.
    if (!NamedObjectMarker::IsHeld(kMarkerKind, name)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    bool existed = false;
    NamedObjectMarker marker;
    try {
        marker = NamedObjectMarker::Hold(kMarkerKind, name, existed);
    } catch (const std::system_error&) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    if (!existed) {  // its holder ended in the meantime
        // The marker just taken is let go on return, so a failed open does not leave the name
        // held.
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    auto object = std::make_shared<MutexObject>(name, std::move(marker));
    names.byName[name] = object;
    return sync_detail::HandleTable::Add(std::move(object));
}

BOOL ReleaseMutex(HANDLE mutex) {
    auto object = sync_detail::HandleTable::FindAs<MutexObject>(mutex);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard guard(WaitLock());
    if (object->Release(sync_detail::CurrentThread())) return TRUE;
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
}

}  // namespace pennaro
