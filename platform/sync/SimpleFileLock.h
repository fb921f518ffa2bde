#pragma once
// A reader/writer lock across processes, made of ten one-byte lock slots far
// beyond the data of the file it guards. A process that reads holds one slot;
// a process that writes holds all ten, and so excludes every other reader and
// writer. Within a process, user counts make the lock re-entrant: all users
// share the one slot. Nothing ever waits: a slot that cannot be taken at once
// is reported by LockAttemptFailed.
//
// The slots are write locks on the descriptor given to SetLockFile (or opened
// by OpenLockFile), which must therefore be open for writing; a reader opens
// one for the lock alone. A file that is rewritten by rename keeps its lock on
// a stable side file instead, since the rename replaces the locked inode.
// Each holder keeps its own open file description, so closing some other
// descriptor of the same file does not drop its slot.
#include <exception>
#include <string>
#include <sys/types.h>

#include "platform/files/FileDescriptor.h"
#include "platform/sync/CriticalSection.h"

namespace pennaro {

class SimpleFileLock_;

class LockAttemptFailed : public std::exception {
public:
    explicit LockAttemptFailed(SimpleFileLock_* lock) : lock_(lock) {}
    SimpleFileLock_* Lock() const { return lock_; }
    const char* what() const noexcept override { return "the file is locked by another process"; }

private:
    SimpleFileLock_* lock_;
};

class SimpleFileLock_ {
public:
    static constexpr int kSlotCount = 10;
    // Slot i is the byte at kFirstSlotOffset + i: the top of the first 4 GB.
    static constexpr off_t kFirstSlotOffset = 0xFFFFFFF6;
    static constexpr off_t kSlotLength = 1;

    SimpleFileLock_() = default;
    virtual ~SimpleFileLock_() = default;
    SimpleFileLock_(const SimpleFileLock_&) = delete;
    SimpleFileLock_& operator=(const SimpleFileLock_&) = delete;

    // The descriptor whose open file description holds the slots; not owned.
    // Set before the first use; both sides must be released before the
    // descriptor is closed or replaced.
    void SetLockFile(int fd) { fd_ = fd; }
    // Opens `path` read-write for the lock alone (making it when missing) and
    // uses it; the lock owns that descriptor. Throws std::system_error.
    void OpenLockFile(const std::string& path);
    int LockFile() const { return fd_; }

    // Counted use; the lock's critical section is held throughout. The first
    // shared user takes a slot, the first exclusive user the nine others; a
    // writer takes the shared side first and leaves it last. A failed first
    // use throws LockAttemptFailed and leaves the count as it was.
    void AddSharedUser();
    void RemoveSharedUser();
    void AddExclusiveUser();
    void RemoveExclusiveUser();

    // The slot operations behind the counted use; callers hold Lock().
    // AcquireExclusive requires the shared slot to be held (std::logic_error
    // otherwise: "every slot but the held one" means nothing without it).
    void AcquireShared();
    void AcquireExclusive();
    void ReleaseShared();
    void ReleaseExclusive();

    CriticalSection& Lock() { return lock_; }
    int SharedUsers() const { return sharedUsers_; }
    int ExclusiveUsers() const { return exclusiveUsers_; }
    // The slot held for the shared side; -1 while it is not held.
    int HeldSlot() const { return heldSlot_; }

protected:
    // Right after the shared slot was locked, right after the other nine were
    // locked, right before the shared slot is unlocked, right before the nine
    // are unlocked. A hook that throws on acquiring leaves that step's slots
    // unlocked.
    virtual void OnSharedAcquired() {}
    virtual void OnExclusiveAcquired() {}
    virtual void OnSharedReleasing() {}
    virtual void OnExclusiveReleasing() {}

private:
    static off_t SlotOffset(int slot) { return kFirstSlotOffset + slot; }
    void UnlockOtherSlots();

    CriticalSection lock_;
    int sharedUsers_ = 0;
    int exclusiveUsers_ = 0;
    int fd_ = -1;
    int heldSlot_ = -1;
    FileDescriptor ownedFile_;
};

}  // namespace pennaro
