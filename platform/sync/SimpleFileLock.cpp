/*
 * Counts users under one critical section and turns just the first arrival and the last departure
 * on each side into byte-range lock calls on fd_. heldSlot_ ties the sides together: the shared
 * side sets it, and the exclusive side locks and unlocks the slots that differ from it, so the
 * shared side has to come first and leave last. A failed acquisition puts locks and count back
 * before the exception leaves.
 */
#include "platform/sync/SimpleFileLock.h"

#include <fcntl.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "platform/files/OfdLock.h"

namespace pennaro {

void SimpleFileLock_::OpenLockFile(const std::string& path) {
    FileDescriptor file(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!file.IsOpen())
        throw std::system_error(errno, std::generic_category(), "cannot open " + path);
    ownedFile_ = std::move(file);
    fd_ = ownedFile_.Get();
}

void SimpleFileLock_::AcquireShared() {
    int slot = 0;
    // Readers lock exclusively too, so no two holders share a byte and each settles on the first
    // free one: with slots 0 and 1 taken elsewhere the loop stops at 2.
    while (slot < kSlotCount &&
           !TryLockRange(fd_, RangeLockKind::Exclusive, SlotOffset(slot), kSlotLength))
        ++slot;
    if (slot == kSlotCount) throw LockAttemptFailed(this);
    heldSlot_ = slot;
    try {
        OnSharedAcquired();
    } catch (...) {
        UnlockRange(fd_, SlotOffset(slot), kSlotLength);
        heldSlot_ = -1;
        throw;
    }
}

void SimpleFileLock_::UnlockOtherSlots() {
    // Unlocking a byte this description does not hold is harmless.
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (slot != heldSlot_) UnlockRange(fd_, SlotOffset(slot), kSlotLength);
}

void SimpleFileLock_::AcquireExclusive() {
    if (heldSlot_ < 0)
        throw std::logic_error("the exclusive side needs the shared side held first");
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (slot == heldSlot_) continue;
        // With slot 3 held and slot 5 taken elsewhere, slots 0, 1, 2 and 4 are locked and then let
        // go again; slot 3 stays, so the caller is still a reader.
        if (!TryLockRange(fd_, RangeLockKind::Exclusive, SlotOffset(slot), kSlotLength)) {
            UnlockOtherSlots();
            throw LockAttemptFailed(this);
        }
    }
    try {
        OnExclusiveAcquired();
    } catch (...) {
        UnlockOtherSlots();
        throw;
    }
}

void SimpleFileLock_::ReleaseShared() {
    if (heldSlot_ < 0) return;
    OnSharedReleasing();
    UnlockRange(fd_, SlotOffset(heldSlot_), kSlotLength);
    heldSlot_ = -1;
}

void SimpleFileLock_::ReleaseExclusive() {
    OnExclusiveReleasing();
    UnlockOtherSlots();
}

void SimpleFileLock_::AddSharedUser() {
    CriticalSectionHolder hold(lock_);
    if (++sharedUsers_ != 1) return;
    try {
        AcquireShared();
    } catch (...) {
        --sharedUsers_;
        throw;
    }
}

void SimpleFileLock_::RemoveSharedUser() {
    CriticalSectionHolder hold(lock_);
    if (sharedUsers_ <= 0) return;  // unbalanced: nothing is held
    if (--sharedUsers_ == 0) ReleaseShared();
}

void SimpleFileLock_::AddExclusiveUser() {
    CriticalSectionHolder hold(lock_);
    if (++exclusiveUsers_ != 1) return;
    try {
        AcquireExclusive();
    } catch (...) {
        --exclusiveUsers_;
        throw;
    }
}

void SimpleFileLock_::RemoveExclusiveUser() {
    CriticalSectionHolder hold(lock_);
    if (exclusiveUsers_ <= 0) return;
    if (--exclusiveUsers_ == 0) ReleaseExclusive();
}

}  // namespace pennaro
