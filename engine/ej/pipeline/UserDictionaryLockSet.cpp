#include "engine/ej/pipeline/UserDictionaryLockSet.h"

namespace pennaro {

void UserDictionaryLockingInterface::AddUse() {
    CriticalSectionHolder hold(section_);
    if (uses_ == 0) TakeLockSlot();
    ++uses_;
}

void UserDictionaryLockingInterface::RemoveUse() {
    CriticalSectionHolder hold(section_);
    if (uses_ == 0) return;
    --uses_;
    if (uses_ == 0) GiveLockSlotBack();
}

std::int32_t UserDictionaryLockingInterface::UseCount() {
    CriticalSectionHolder hold(section_);
    return uses_;
}

UserDictionaryLockSet::UserDictionaryLockSet(std::vector<UserDictionaryLockingInterface*> locks) {
    locks_.reserve(locks.size());
    try {
        for (UserDictionaryLockingInterface* lock : locks) {
            if (lock == nullptr) continue;
            lock->AddUse();
            locks_.push_back(lock);
        }
    } catch (...) {
        for (auto at = locks_.rbegin(); at != locks_.rend(); ++at) (*at)->RemoveUse();
        locks_.clear();
        throw;
    }
}

void UserDictionaryLockSet::ReleaseAll() {
    // Every entry is given back even when one fails: the run is over.
    for (UserDictionaryLockingInterface* lock : locks_) {
        try {
            lock->RemoveUse();
        } catch (...) {
        }
    }
    locks_.clear();
}

}  // namespace pennaro
