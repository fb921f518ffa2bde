#include "engine/ej/pipeline/UserDictionaryLockSet.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace pennaro::testing {
namespace {

// A user dictionary's locking interface whose lock slot is a log entry; it
// can be told to fail taking the slot.
class SlotLog : public UserDictionaryLockingInterface {
  public:
    SlotLog(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    bool failTaking = false;

  protected:
    void TakeLockSlot() override {
        if (failTaking) throw std::runtime_error("no free lock slot");
        log_.push_back("take " + name_);
    }
    void GiveLockSlotBack() override { log_.push_back("give " + name_); }

  private:
    std::vector<std::string>& log_;
    std::string name_;
};

TEST(UserDictionaryLockSet, FirstUseTakesTheSlotAndLastUseGivesItBack) {
    std::vector<std::string> log;
    SlotLog a(log, "a"), b(log, "b");
    {
        UserDictionaryLockSet first({&a, nullptr, &b});
        EXPECT_EQ(first.Count(), 2u);
        UserDictionaryLockSet second({&a});
        EXPECT_EQ(a.UseCount(), 2);
        EXPECT_EQ(b.UseCount(), 1);
        first.ReleaseAll();
        first.ReleaseAll();
        EXPECT_EQ(a.UseCount(), 1);
        EXPECT_EQ(b.UseCount(), 0);
    }
    EXPECT_EQ(a.UseCount(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"take a", "take b", "give b", "give a"}));
}

TEST(UserDictionaryLockSet, AFailedSlotGivesBackTheUsesAlreadyTaken) {
    std::vector<std::string> log;
    SlotLog a(log, "a"), b(log, "b"), c(log, "c");
    c.failTaking = true;
    EXPECT_THROW(UserDictionaryLockSet({&a, &b, &c}), std::runtime_error);
    EXPECT_EQ(a.UseCount(), 0);
    EXPECT_EQ(b.UseCount(), 0);
    EXPECT_EQ(c.UseCount(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"take a", "take b", "give b", "give a"}));
}

}  // namespace
}  // namespace pennaro::testing
