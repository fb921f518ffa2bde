/*
 * Checks that a named mutex exists as long as some process holds a handle to it, and that other
 * processes can see it. The other side is a child program that holds or looks up a name and
 * reports one line on stdout; reading that line orders the two processes, so the parent looks only
 * after the child has acted. The last test stays in one process and checks that markers with
 * similar names are not mixed up.
 */
#include <gtest/gtest.h>

#include "platform/testsupport/ChildProcess.h"
#include "SyncTestSupport.h"
#include "platform/sync/LastError.h"
#include "platform/sync/Mutex.h"
#include "platform/sync/NamedObjectMarker.h"

namespace pennaro {
namespace {

using testing::ChildProcess;

// Closes its handle before answering, since a probe left open would itself keep the name alive for
// later checks.
bool SeenFromHere(const char* name) {
    HANDLE mutex = OpenMutex(name);
    if (mutex) CloseHandle(mutex);
    return mutex != nullptr;
}

TEST(NamedMutex, HeldByAnotherProcessIsSeenAndGoesWhenItExits) {
    const char* name = "EjEngineServer";
    EXPECT_FALSE(SeenFromHere(name));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    ChildProcess holder(SYNC_TEST_CHILD, {"hold-mutex", name});
    ASSERT_EQ(holder.ReadLine(), "held 0");
    EXPECT_TRUE(SeenFromHere(name));
    HANDLE mine = CreateMutex(TRUE, name);
    ASSERT_TRUE(mine);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Has to go before the child finishes, or this handle would keep the name alive past the
    // child.
    CloseHandle(mine);
    EXPECT_EQ(holder.Finish(), 0);
    EXPECT_FALSE(SeenFromHere(name));
}

TEST(NamedMutex, GoesWhenItsHolderIsKilled) {
    ChildProcess holder(SYNC_TEST_CHILD, {"hold-mutex", "Some Tool\\Running"});
    ASSERT_EQ(holder.ReadLine(), "held 0");
    EXPECT_TRUE(SeenFromHere("Some Tool\\Running"));
    // The backslash belongs to the name, so the part before it names nothing.
    EXPECT_FALSE(SeenFromHere("Some Tool"));
    holder.Kill();
    EXPECT_FALSE(SeenFromHere("Some Tool\\Running"));
}

TEST(NamedMutex, HeldHereIsSeenByAnotherProcessUntilTheLastHandleCloses) {
    const char* name = "DictionaryWorkbench";
    HANDLE first = CreateMutex(TRUE, name);
    ASSERT_TRUE(first);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    HANDLE second = CreateMutex(FALSE, name);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    auto askOther = [&] {
        ChildProcess child(SYNC_TEST_CHILD, {"has-mutex", name});
        std::string answer = child.ReadLine();
        child.Finish();
        return answer;
    };
    EXPECT_EQ(askOther(), "yes");
    // Both handles name one object: the owner's second take does not block.
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);
    CloseHandle(first);
    EXPECT_EQ(askOther(), "yes");
    CloseHandle(second);
    EXPECT_EQ(askOther(), "no");
}

TEST(NamedMutex, SecondProcessCreatingTheNameIsToldItExisted) {
    HANDLE mine = CreateMutex(TRUE, "TypingTranslator");
    ChildProcess child(SYNC_TEST_CHILD, {"hold-mutex", "TypingTranslator"});
    EXPECT_EQ(child.ReadLine(), "held 1");
    child.Finish();
    CloseHandle(mine);
}

TEST(NamedObjectMarker, NamesThatDifferOnlyInUnsafeCharactersStayApart) {
    // Starts true so that the check below proves Hold wrote false.
    bool existed = true;
    auto a = NamedObjectMarker::Hold("test", "a/b", existed);
    EXPECT_FALSE(existed);
    // "a%2Fb" is the percent-encoded form of "a/b", so it would collide if the percent sign were
    // not kept apart too.
    for (const char* other : {"a\\b", "a%2Fb", "a_b", "a b", ".."})
        EXPECT_FALSE(NamedObjectMarker::IsHeld("test", other)) << other;
    EXPECT_TRUE(NamedObjectMarker::IsHeld("test", "a/b"));
    a.Release();
    EXPECT_FALSE(NamedObjectMarker::IsHeld("test", "a/b"));
}

}  // namespace
}  // namespace pennaro
