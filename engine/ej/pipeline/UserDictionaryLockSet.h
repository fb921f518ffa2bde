#pragma once
// The user dictionaries' cross-process lock slots for one translation run.
// A user dictionary answers the locking interface (asked by the name below);
// its use count lives under its own critical section: the first use takes a
// lock slot of its file, the last gives it back. A run's set adds a use to
// each dictionary it lists and removes them all when the run ends, also when
// it ends by a failure.
#include <cstdint>
#include <vector>

#include "platform/sync/CriticalSection.h"

namespace pennaro {

inline constexpr char kUserDictionaryLockingInterfaceName[] =
    "Dictionary_EJ_35UserDict_LockingInterface";

class UserDictionaryLockingInterface {
  public:
    virtual ~UserDictionaryLockingInterface() = default;

    // When taking the slot throws, the count is as it was before.
    void AddUse();
    void RemoveUse();
    std::int32_t UseCount();

  protected:
    virtual void TakeLockSlot() = 0;
    virtual void GiveLockSlotBack() = 0;

  private:
    CriticalSection section_;
    std::int32_t uses_ = 0;
};

class UserDictionaryLockSet {
  public:
    // Adds a use to each entry in order (null entries are skipped). When one
    // throws, the entries already handled lose their use again, in reverse
    // order, and the exception continues.
    explicit UserDictionaryLockSet(std::vector<UserDictionaryLockingInterface*> locks);
    ~UserDictionaryLockSet() { ReleaseAll(); }
    UserDictionaryLockSet(const UserDictionaryLockSet&) = delete;
    UserDictionaryLockSet& operator=(const UserDictionaryLockSet&) = delete;

    // Removes the uses (in order; a failing one does not stop the rest);
    // later calls do nothing.
    void ReleaseAll();

    std::size_t Count() const { return locks_.size(); }

  private:
    std::vector<UserDictionaryLockingInterface*> locks_;
};

}  // namespace pennaro
