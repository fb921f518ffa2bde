/*
 * Exercises registry change watches from end to end: a test arms a watch tied to a Flag, changes a
 * hive through Write, then checks whether the flag was raised. Within one process the result is
 * known as soon as Write returns, because Write itself fires the signals that fell due. For a
 * change made in a forked child, the parent's store has to notice it by itself, so those tests
 * wait with a time limit. All tests share the single RegistryStore instance, so keys and armed
 * watches outlive a test unless something removes them.
 */
#include "platform/registry/RegistryStore.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>

#include "platform/registry/RegistryValueTypes.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro::registry {
namespace {

// A flag a notification raises, with a wait that gives up after a generous
// while so that a missing notification fails the test instead of hanging it.
struct Flag {
    std::mutex mutex;
    std::condition_variable raised;
    bool set = false;

    // The callable holds a pointer to this flag, not a copy of it, and may run on another thread,
    // hence the lock around the write to set.
    RegistryStore::Signal Signal() {
        return [this] {
            std::lock_guard lock(mutex);
            set = true;
            raised.notify_all();
        };
    }
    // Returns true at once if the flag was raised before the call, since the predicate is tested
    // before sleeping; returns false only when the limit runs out with set still false.
    bool WaitFor(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex);
        return raised.wait_for(lock, limit, [this] { return set; });
    }
    bool IsSet() {
        std::lock_guard lock(mutex);
        return set;
    }
};

// Creates each key along the path and then sets one value; an empty name stops after the keys.
// Only the low byte of number is stored, so 1 becomes the bytes 1, 0, 0, 0, while 256 would be
// written as 0.
void Write(HiveRoot rootKind, const std::vector<std::u16string>& path, const std::u16string& name,
           std::uint32_t number) {
    RegistryStore& store = RegistryStore::Instance();
    std::vector<RegistryStore::Signal> due;
    {
        // One lock spans both the change and the collecting of due signals. It is released at the
        // end of this block, so the callbacks run by Fire do not execute under it.
        auto guard = store.Lock();
        auto hive = store.Hive(rootKind);
        hive->Modify([&](RegistryKey& root) {
            RegistryKey* key = &root;
            for (const auto& step : path) key = &key->CreateSubkey(step);
            if (!name.empty())
                key->SetValue(name, REG_DWORD,
                              {static_cast<std::uint8_t>(number), 0, 0, 0});
            return true;
        });
        due = store.DueSignals(*hive);
    }
    RegistryStore::Fire(due);
}

// Every watch of a test has this owner; the fixture disarms them before the
// flags they raise go away.
constexpr std::uint64_t kOwner = 42;

bool Arm(HiveRoot rootKind, std::vector<std::u16string> path, bool subtree, std::uint32_t filter,
         Flag& flag) {
    RegistryStore& store = RegistryStore::Instance();
    auto guard = store.Lock();
    return store.Watch(kOwner, store.Hive(rootKind), std::move(path), subtree, filter,
                       flag.Signal());
}

class RegistryStoreTest : public ::testing::Test {
protected:
    // Also runs after a failed ASSERT has ended the test body early, so a leftover watch cannot
    // distort ArmedCount in the next test.
    void TearDown() override {
        auto guard = RegistryStore::Instance().Lock();
        RegistryStore::Instance().Disarm(kOwner);
    }
};

// The child works on its own copy of memory: flags raised there stay unset in the parent. It
// leaves through _exit, which skips static destructors and exit handlers inherited from the test
// program. A crash in body shows up as a status other than a normal exit with 0.
template <typename Body>
void InChild(Body body) {
    pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// An upper bound, not a delay: a wait ends as soon as the flag is raised.
constexpr auto kPatience = std::chrono::seconds(20);
const std::vector<std::u16string> kEngines = {u"Software", u"Quillon Corp.", u"PennaroV6",
                                              u"TranslationEngines"};

TEST_F(RegistryStoreTest, InProcessWriteFiresOnceAndOnlyForTheWatchedKey) {
    // The key exists before the watch is armed, so the later write of Count changes a value and
    // creates no key.
    Write(HiveRoot::LocalMachine, kEngines, u"", 0);
    Flag watched, unrelated;
    ASSERT_TRUE(Arm(HiveRoot::LocalMachine, kEngines, false, REG_NOTIFY_CHANGE_LAST_SET, watched));
    ASSERT_TRUE(Arm(HiveRoot::LocalMachine, {u"Software", u"Other"}, true,
                    REG_NOTIFY_CHANGE_LAST_SET | REG_NOTIFY_CHANGE_NAME, unrelated));
    Write(HiveRoot::LocalMachine, kEngines, u"Count", 1);
    EXPECT_TRUE(watched.IsSet());
    EXPECT_FALSE(unrelated.IsSet());
    // One-shot: only the unrelated watch stays armed.
    EXPECT_EQ(RegistryStore::Instance().ArmedCount(), 1u);
    Write(HiveRoot::LocalMachine, {u"Software", u"Other"}, u"x", 1);
    EXPECT_TRUE(unrelated.IsSet());
    EXPECT_EQ(RegistryStore::Instance().ArmedCount(), 0u);
}

TEST_F(RegistryStoreTest, FilterDecidesWhichChangesCount) {
    struct Case {
        const char* what;
        bool subtree;
        std::uint32_t filter;
        std::vector<std::u16string> writtenKey;  // relative to the watched key
        const char16_t* valueName;               // empty: only create the key
        bool fires;
    } const cases[] = {
        {"value, values watched", false, REG_NOTIFY_CHANGE_LAST_SET, {}, u"v", true},
        {"value, names watched", false, REG_NOTIFY_CHANGE_NAME, {}, u"v", false},
        {"new subkey, names watched", false, REG_NOTIFY_CHANGE_NAME, {u"New"}, u"", true},
        {"new subkey, values watched", false, REG_NOTIFY_CHANGE_LAST_SET, {u"New"}, u"", false},
        {"deep value, key only", false, REG_NOTIFY_CHANGE_LAST_SET, {u"A", u"B"}, u"v", false},
        {"deep value, subtree", true, REG_NOTIFY_CHANGE_LAST_SET, {u"A", u"B"}, u"v", true},
        {"deep key, subtree names", true, REG_NOTIFY_CHANGE_NAME, {u"A", u"New"}, u"", true},
    };
    for (const Case& c : cases) {
        const std::vector<std::u16string> base = {u"Software", u"Case"};
        std::vector<std::u16string> existing = base;
        existing.push_back(u"A");
        existing.push_back(u"B");
        // A and B must exist before arming. Then the "deep value" cases change just a value two
        // levels below the watched key, and the "deep key" case adds only New under A.
        Write(HiveRoot::CurrentUser, existing, u"", 0);
        Flag flag;
        ASSERT_TRUE(Arm(HiveRoot::CurrentUser, base, c.subtree, c.filter, flag));
        std::vector<std::u16string> target = base;
        target.insert(target.end(), c.writtenKey.begin(), c.writtenKey.end());
        Write(HiveRoot::CurrentUser, target, c.valueName, 7);
        EXPECT_EQ(flag.IsSet(), c.fires) << c.what;
        // Leave no armed watch behind for the next case.
        auto guard = RegistryStore::Instance().Lock();
        auto hive = RegistryStore::Instance().Hive(HiveRoot::CurrentUser);
        // Dropping the whole tree gives each case the same start. Otherwise New from the third
        // case would still exist in the fourth, which would then create nothing and prove nothing.
        hive->Modify([](RegistryKey& root) { return root.RemoveSubkey(u"Software"); });
        // The returned signals are discarded, not fired; the flag has already been checked.
        RegistryStore::Instance().DueSignals(*hive);
    }
}

TEST_F(RegistryStoreTest, ChangeInAnotherProcessDeepInTheSubtreeFires) {
    Write(HiveRoot::LocalMachine, kEngines, u"", 0);
    Flag subtree, unrelated;
    ASSERT_TRUE(Arm(HiveRoot::LocalMachine, kEngines, true,
                    REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET, subtree));
    ASSERT_TRUE(Arm(HiveRoot::LocalMachine, {u"Software", u"Unrelated"}, true,
                    REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET, unrelated));
    // The watches were armed before the fork, in the parent. The value is written two levels below
    // the watched key, so only a subtree watch covers it.
    InChild([] {
        auto engine = kEngines;
        engine.push_back(u"Pennaro V6 E to J Translation Engine 6.5");
        engine.push_back(u"Deeper");
        Write(HiveRoot::LocalMachine, engine, u"SourceLanguage", 1);
    });
    EXPECT_TRUE(subtree.WaitFor(kPatience));
    EXPECT_FALSE(unrelated.IsSet());
}

TEST_F(RegistryStoreTest, ChangeInAnotherProcessOfAnUnrelatedKeyDoesNotFire) {
    Write(HiveRoot::LocalMachine, kEngines, u"", 0);
    Flag watched, other;
    // This watch takes in names and values of the whole subtree, so it stays quiet only because
    // the write lands in a sibling branch under Software.
    ASSERT_TRUE(Arm(HiveRoot::LocalMachine, kEngines, true,
                    REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET, watched));
    ASSERT_TRUE(Arm(HiveRoot::LocalMachine, {u"Software", u"Elsewhere"}, true,
                    REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET, other));
    InChild([] { Write(HiveRoot::LocalMachine, {u"Software", u"Elsewhere", u"k"}, u"v", 1); });
    // The other watch sees the same file event: once it fired, that event
    // has been looked at for the watched key too.
    ASSERT_TRUE(other.WaitFor(kPatience));
    EXPECT_FALSE(watched.IsSet());
}

}  // namespace
}  // namespace pennaro::registry
