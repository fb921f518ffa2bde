/*
 * Exercises a reader/writer lock kept as byte-range locks on a file: the shared side holds one of
 * ten slots, the exclusive side all ten, and a request that finds no room throws instead of
 * waiting. Several lock objects stand in for several processes, and a separate descriptor probes
 * the slots, so the tests compare what the file shows with what the object counts. Calls follow a
 * fixed order: open the file, take the shared side, then the exclusive side, and release in
 * reverse. Two tests repeat the contention with real child processes.
 */
#include "platform/sync/SimpleFileLock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

#include "platform/testsupport/ChildProcess.h"
#include "SyncTestSupport.h"
#include "platform/files/FileDescriptor.h"
#include "platform/files/OfdLock.h"
#include "platform/sync/Event.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro {
namespace {

using testing::ChildProcess;

// Every SimpleFileLock_ opens its own description of the file, so two of
// them in one process contend exactly as two processes would.
class SlotLockTest : public ::testing::Test {
protected:
    // The file has to exist beforehand, because the probes open it without O_CREAT.
    void SetUp() override {
        path_ = pennaro::testing::TestHome() + "/archive.lock";
        pennaro::testing::WriteTestFile(path_, "data");
    }

    std::unique_ptr<SimpleFileLock_> NewLock() {
        auto lock = std::make_unique<SimpleFileLock_>();
        lock->OpenLockFile(path_);
        return lock;
    }

    // The slots some other description holds now.
    std::set<int> SlotsHeldByOthers() {
        // A new description owns no locks, so those of the test's own lock objects count as held
        // by others too.
        FileDescriptor probe(open(path_.c_str(), O_RDWR));
        std::set<int> held;
        for (int slot = 0; slot < SimpleFileLock_::kSlotCount; ++slot) {
            // Slot n is the single byte at kFirstSlotOffset + n. Asking for an exclusive lock
            // makes the probe conflict with shared and exclusive holders alike.
            if (!CanLockRange(probe.Get(), RangeLockKind::Exclusive,
                              SimpleFileLock_::kFirstSlotOffset + slot, 1))
                held.insert(slot);
        }
        return held;
    }

    std::string path_;
};

TEST_F(SlotLockTest, ReadersTakeSuccessiveSlotsAndAnEleventhFailsAtOnce) {
    std::vector<std::unique_ptr<SimpleFileLock_>> readers;
    for (int i = 0; i < 10; ++i) {
        readers.push_back(NewLock());
        readers.back()->AddSharedUser();
        // Slots are handed out from the lowest free one, so reader i gets slot i.
        EXPECT_EQ(readers.back()->HeldSlot(), i);
    }
    auto eleventh = NewLock();
    try {
        eleventh->AddSharedUser();
        FAIL() << "an eleventh reader got a slot";
    } catch (const LockAttemptFailed& failure) {
        // The exception names the lock that failed, so a caller using several can tell them apart.
        EXPECT_EQ(failure.Lock(), eleventh.get());
    }
    EXPECT_EQ(eleventh->SharedUsers(), 0);
    // Slot 4 becomes the only free one, so the retry on the same object must land there. It also
    // shows that a failed attempt leaves the lock usable.
    readers[4]->RemoveSharedUser();
    eleventh->AddSharedUser();
    EXPECT_EQ(eleventh->HeldSlot(), 4);
}

TEST_F(SlotLockTest, WriterFailingOnOneSlotGivesBackWhatItTookAndKeepsItsOwn) {
    // Arrange: the writer holds slot 3, another reader slot 7, the rest free.
    std::vector<std::unique_ptr<SimpleFileLock_>> fillers;
    for (int i = 0; i < 3; ++i) {
        fillers.push_back(NewLock());
        fillers.back()->AddSharedUser();
    }
    auto writer = NewLock();
    writer->AddSharedUser();
    ASSERT_EQ(writer->HeldSlot(), 3);
    // These four take slots 4 to 7, so the last one added holds slot 7.
    for (int i = 4; i < 8; ++i) {
        fillers.push_back(NewLock());
        fillers.back()->AddSharedUser();
    }
    // Moved out first so that clearing the vector does not destroy this reader as well.
    auto reader7 = std::move(fillers.back());
    fillers.clear();  // closing their descriptions frees slots 0-2 and 4-6
    ASSERT_EQ(SlotsHeldByOthers(), (std::set<int>{3, 7}));

    // Slot 7 is taken, so the writer cannot have all ten. Whatever it locked on the way has to be
    // released again, while its own slot 3 and its shared count stay as they were.
    EXPECT_THROW(writer->AddExclusiveUser(), LockAttemptFailed);
    EXPECT_EQ(writer->ExclusiveUsers(), 0);
    EXPECT_EQ(writer->SharedUsers(), 1);
    EXPECT_EQ(SlotsHeldByOthers(), (std::set<int>{3, 7}));

    reader7->RemoveSharedUser();
    writer->AddExclusiveUser();
    EXPECT_EQ(SlotsHeldByOthers().size(), 10u);
    // With all ten slots held by the writer, a new reader finds none.
    EXPECT_THROW(NewLock()->AddSharedUser(), LockAttemptFailed);
}

TEST_F(SlotLockTest, ReleasingTheExclusiveSideKeepsTheSharedSlot) {
    auto writer = NewLock();
    writer->AddSharedUser();
    writer->AddExclusiveUser();
    writer->AddExclusiveUser();  // counted: a second writer job of the process
    writer->RemoveExclusiveUser();
    // Two exclusive users were added and one removed, so the count is still 1 and all ten slots
    // stay locked.
    EXPECT_EQ(SlotsHeldByOthers().size(), 10u);
    writer->RemoveExclusiveUser();
    // The last exclusive user gives back nine slots; slot 0 belongs to the shared side and stays.
    EXPECT_EQ(SlotsHeldByOthers(), std::set<int>{0});
    writer->RemoveSharedUser();
    EXPECT_TRUE(SlotsHeldByOthers().empty());
}

TEST_F(SlotLockTest, ThreadsOfOneProcessShareOneSlotUntilTheLastLeaves) {
    auto lock = NewLock();
    HANDLE entered[2] = {CreateEvent(TRUE, FALSE), CreateEvent(TRUE, FALSE)};
    HANDLE leave[2] = {CreateEvent(TRUE, FALSE), CreateEvent(TRUE, FALSE)};
    HANDLE threads[2];
    for (int i = 0; i < 2; ++i) {
        // The index is copied because the loop changes it while the thread runs.
        threads[i] = pennaro::testing::StartThread([&, i] {
            lock->AddSharedUser();
            SetEvent(entered[i]);
            WaitForSingleObject(leave[i], pennaro::testing::kGenerousMs);
            lock->RemoveSharedUser();
            return DWORD{0};
        });
    }
    // Waits for both events, so both threads are inside the lock before the count is read.
    ASSERT_EQ(WaitForMultipleObjects(2, entered, TRUE, pennaro::testing::kGenerousMs),
              WAIT_OBJECT_0);
    EXPECT_EQ(lock->SharedUsers(), 2);
    EXPECT_EQ(SlotsHeldByOthers(), std::set<int>{0});
    SetEvent(leave[0]);
    // Setting the event only lets the thread begin to leave. The join makes sure RemoveSharedUser
    // has finished before the slots are probed.
    pennaro::testing::Join(threads[0]);
    EXPECT_EQ(SlotsHeldByOthers(), std::set<int>{0});
    SetEvent(leave[1]);
    pennaro::testing::Join(threads[1]);
    EXPECT_TRUE(SlotsHeldByOthers().empty());
    for (HANDLE h : {entered[0], entered[1], leave[0], leave[1]}) CloseHandle(h);
}

// Records the order in which the hooks run and can make a chosen one throw, to test how a
// half-finished step is undone.
class HookedLock : public SimpleFileLock_ {
public:
    int failAt = 0;  // which hook throws: 1 shared acquired, 2 exclusive acquired
    std::vector<int> calls;

protected:
    void OnSharedAcquired() override { Call(1); }
    void OnExclusiveAcquired() override { Call(2); }
    void OnSharedReleasing() override { Call(3); }
    void OnExclusiveReleasing() override { Call(4); }

private:
    void Call(int hook) {
        // Recorded before the throw, so a failing hook appears in the list too.
        calls.push_back(hook);
        if (hook == failAt) throw std::runtime_error("hook failed");
    }
};

TEST_F(SlotLockTest, HooksRunInTheirPlacesAndAThrowingOneLeavesItsStepUnlocked) {
    HookedLock lock;
    lock.OpenLockFile(path_);
    lock.AddSharedUser();
    lock.AddExclusiveUser();
    lock.RemoveExclusiveUser();
    lock.RemoveSharedUser();
    // The exclusive hooks are nested inside the shared ones: acquire 1, 2, then release 4, 3.
    EXPECT_EQ(lock.calls, (std::vector<int>{1, 2, 4, 3}));

    lock.failAt = 1;
    EXPECT_THROW(lock.AddSharedUser(), std::runtime_error);
    EXPECT_EQ(lock.SharedUsers(), 0);
    EXPECT_TRUE(SlotsHeldByOthers().empty());

    lock.failAt = 2;
    // Only hook 2 throws now, so the shared side is taken normally. The failure after it must undo
    // the exclusive step alone and leave slot 0 held.
    lock.AddSharedUser();
    EXPECT_THROW(lock.AddExclusiveUser(), std::runtime_error);
    EXPECT_EQ(lock.ExclusiveUsers(), 0);
    EXPECT_EQ(SlotsHeldByOthers(), std::set<int>{0});
    lock.RemoveSharedUser();
}

// Taking the shared side first is a precondition. Breaking it is reported as std::logic_error, and
// no slot is left locked.
TEST_F(SlotLockTest, ExclusiveSideWithoutTheSharedSideIsRefused) {
    auto lock = NewLock();
    EXPECT_THROW(lock->AddExclusiveUser(), std::logic_error);
    EXPECT_EQ(lock->ExclusiveUsers(), 0);
    EXPECT_TRUE(SlotsHeldByOthers().empty());
}

TEST_F(SlotLockTest, ReaderOfAReadOnlyFileHoldsItsSlotThroughASideFile) {
    // The guarded file cannot be opened for writing; the slot lives on the
    // side file, which all processes agree on.
    chmod(path_.c_str(), 0400);
    SimpleFileLock_ reader;
    // Nothing in this test creates the side file, so OpenLockFile has to; the probe below opens it
    // without O_CREAT.
    reader.OpenLockFile(path_ + ".slots");
    reader.AddSharedUser();
    FileDescriptor probe(open((path_ + ".slots").c_str(), O_RDWR));
    EXPECT_FALSE(CanLockRange(probe.Get(), RangeLockKind::Exclusive,
                              SimpleFileLock_::kFirstSlotOffset, 1));
    reader.RemoveSharedUser();
}

TEST_F(SlotLockTest, EleventhProcessFailsWhileTenHoldSlots) {
    std::vector<std::unique_ptr<ChildProcess>> holders;
    std::set<std::string> slots;
    for (int i = 0; i < 10; ++i) {
        holders.push_back(std::make_unique<ChildProcess>(SYNC_TEST_CHILD, std::vector<std::string>{"hold-slot", path_}));
        // Reading the line waits until this child has its slot, so the children take their slots
        // one after another.
        slots.insert(holders.back()->ReadLine());
    }
    std::set<std::string> expected;
    for (int i = 0; i < 10; ++i) expected.insert("slot " + std::to_string(i));
    EXPECT_EQ(slots, expected);

    ChildProcess eleventh(SYNC_TEST_CHILD, {"hold-slot", path_});
    EXPECT_EQ(eleventh.ReadLine(), "failed");
    // Being refused is an ordinary answer for the child, so it still exits with 0.
    EXPECT_EQ(eleventh.Finish(), 0);

    // A holder that goes frees its slot for the next process.
    holders[6]->Finish();
    ChildProcess next(SYNC_TEST_CHILD, {"hold-slot", path_});
    EXPECT_EQ(next.ReadLine(), "slot 6");
    next.Finish();
    for (auto& holder : holders) holder->Finish();
}

// Classic POSIX record locks are dropped when a process closes any descriptor of the file. Locks
// owned by the open file description survive that, and this test depends on the difference.
TEST_F(SlotLockTest, ClosingAnotherDescriptorOfTheFileKeepsTheHoldersSlot) {
    auto holder = NewLock();
    holder->AddSharedUser();
    ASSERT_EQ(holder->HeldSlot(), 0);
    {
        FileDescriptor second(open(path_.c_str(), O_RDWR));
        ASSERT_TRUE(second.IsOpen());
    }  // closed here
    ::close(dup(holder->LockFile()));  // and a duplicate of the lock's own descriptor
    ChildProcess other(SYNC_TEST_CHILD, {"hold-slot", path_});
    // The child takes the lowest free slot, so slot 1 proves that slot 0 is still locked as
    // another process sees it.
    EXPECT_EQ(other.ReadLine(), "slot 1");
    other.Finish();
    holder->RemoveSharedUser();
}

}  // namespace
}  // namespace pennaro
