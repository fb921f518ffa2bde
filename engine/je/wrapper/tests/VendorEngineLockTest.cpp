// The wrapper's life and its locks, against the recording fake.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>

#include "engine/je/vendor/JeProgramFolder.h"
#include "engine/je/wrapper/EngineErrorReport.h"
#include "engine/je/wrapper/VendorBinding.h"
#include "engine/je/wrapper/VendorEngineLock.h"
#include "engine/je/wrapper/tests/WrapperFixture.h"
#include "platform/files/PathHelpers.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro::je::testing {
namespace {

using Wrapper = DivedezEngineWrapper;
constexpr auto kBound = std::chrono::seconds(60);

class VendorEngineLockTest : public WrapperTest {
  protected:
    ComPtr<IDispatch> defaults_ = MakePreferences(DefaultPreferenceValues());
};

TEST_F(VendorEngineLockTest, TheFirstHolderStartsTheLibraryInOrder) {
    {
        VendorEngineLock holder(defaults_.Get());
        EXPECT_EQ(ProcessWrapper(), &holder.Wrapper());
    }
    const std::vector<std::string> calls = CallsStartingWith(Log(), "m");
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0],
              "mtdll_initialize(\"Software\\Quillon Corp.\\PennaroV6\\CommonPreferences\", "
              "\"PennaroV6\", 1, 0, 0)");
    EXPECT_EQ(calls[1], "mt_create_new_custom(1, \"PennaroV6\")");
    EXPECT_EQ(calls[2], "mt_initialize(1, \"PennaroV6\")");
    // A second holder finds the wrapper made.
    { VendorEngineLock again(defaults_.Get()); }
    EXPECT_EQ(CallsStartingWith(Log(), "mtdll_initialize").size(), 1u);
}

TEST_F(VendorEngineLockTest, WithoutTheFolderValueEveryCallFails22UntilItIsWritten) {
    WriteLibraryFolderValue("");
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            VendorEngineLock holder(defaults_.Get());
            ADD_FAILURE() << "a holder was made without the library's folder";
        } catch (...) {
            EXPECT_EQ(DescribeEngineFailure(std::current_exception()).code, 22);
        }
        EXPECT_EQ(ProcessWrapper(), nullptr);
    }
    EXPECT_EQ(Log(), "");  // nothing was loaded or called
    WriteLibraryFolderValue(JeLibraryFolder());
    VendorEngineLock holder(defaults_.Get());
    EXPECT_NE(ProcessWrapper(), nullptr);
}

TEST_F(VendorEngineLockTest, AFolderValueLongerThanAPathBufferIsReadWhole) {
    // Three levels of 120 characters: the value is well over 260 bytes.
    std::string folder = pennaro::testing::MakeTestFolder("long");
    for (int level = 0; level < 3; ++level) folder = JoinPath(folder, std::string(120, 'a' + level));
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(JoinPath(JeLibraryFolder(), "VMTLIB2.dll"), JoinPath(folder, "VMTLIB2.dll"));
    ASSERT_GT(folder.size(), 360u);
    WriteLibraryFolderValue(folder);
    VendorEngineLock holder(defaults_.Get());
    EXPECT_NE(ProcessWrapper(), nullptr);
    // The copy is a library of its own: the fake loaded by the fixture saw nothing.
    EXPECT_EQ(Log(), "");
}

TEST_F(VendorEngineLockTest, ALibraryLackingOneEntryPointIsNotFoundAndNeverCalled) {
    const std::string incomplete = JoinPath(JoinPath(PENNARO_TEST_INCOMPLETE_PROGRAM_FOLDER, "je"), "DLLs");
    std::string missing;
    EXPECT_EQ(VendorBinding::Load(JoinPath(incomplete, "VMTLIB2.dll"), &missing), nullptr);
    EXPECT_EQ(missing, "mt_tm_search_ex");

    WriteLibraryFolderValue(incomplete);
    EXPECT_THROW(VendorEngineLock holder(defaults_.Get()), Wrapper::DivedezDLLsNotFound);
    EXPECT_EQ(ProcessWrapper(), nullptr);
    const FakeControl lacking = FakeControlOf(PENNARO_TEST_INCOMPLETE_PROGRAM_FOLDER);
    ASSERT_NE(lacking.callLog, nullptr);
    EXPECT_STREQ(lacking.callLog(), "");

    std::unique_ptr<VendorBinding> whole =
        VendorBinding::Load(JoinPath(JeLibraryFolder(), "VMTLIB2.dll"), &missing);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(missing, "");
    EXPECT_NE(whole->Calls().mt_tm_find_str_ex, nullptr);
    EXPECT_NE(whole->Calls().mtdll_initialize, nullptr);
}

TEST_F(VendorEngineLockTest, ACreationThatFailedIsMadeAgainByTheNextHolder) {
    Script("fail\t2\t4711\n");  // the second call: mt_create_new_custom
    try {
        VendorEngineLock holder(defaults_.Get());
        ADD_FAILURE() << "the failed creation made a holder";
    } catch (const Wrapper::DivedezError& e) {
        EXPECT_EQ(e.Code(), 4711);
    }
    EXPECT_EQ(ProcessWrapper(), nullptr);
    EXPECT_EQ(CallsStartingWith(Log(), "mt_get_last_error").size(), 1u);
    VendorEngineLock holder(defaults_.Get());
    EXPECT_NE(ProcessWrapper(), nullptr);
    EXPECT_EQ(CallsStartingWith(Log(), "mtdll_initialize").size(), 2u);
    EXPECT_EQ(CallsStartingWith(Log(), "mt_create_new_custom").size(), 2u);
}

TEST_F(VendorEngineLockTest, NestedHoldersOnOneThreadDoNotDeadlock) {
    auto nested = std::async(std::launch::async, [&] {
        VendorEngineLock outer(defaults_.Get());
        VendorEngineLock inner(defaults_.Get());
        return inner.GetUserDictionaryNames().size() + outer.GetTechnicalDictionaryNames().size();
    });
    ASSERT_EQ(nested.wait_for(kBound), std::future_status::ready);
    EXPECT_EQ(nested.get(), 0u);
}

TEST_F(VendorEngineLockTest, HoldersOfTwoThreadsTakeTurns) {
    std::mutex orderLock;
    std::vector<std::string> order;
    auto note = [&](const char* what) {
        std::lock_guard<std::mutex> hold(orderLock);
        order.emplace_back(what);
    };
    std::promise<void> firstHolds;
    std::promise<void> secondWaiting;
    auto first = std::async(std::launch::async, [&] {
        VendorEngineLock holder(defaults_.Get());
        firstHolds.set_value();
        // The other thread cannot take the vendor lock while this holder lives.
        const bool othersBlocked = std::async(std::launch::async, [] {
                                       const bool taken = VendorLock().try_lock();
                                       if (taken) VendorLock().unlock();
                                       return !taken;
                                   }).get();
        secondWaiting.get_future().wait_for(kBound);
        note("first ends");
        return othersBlocked;
    });
    ASSERT_EQ(firstHolds.get_future().wait_for(kBound), std::future_status::ready);
    auto second = std::async(std::launch::async, [&] {
        secondWaiting.set_value();
        VendorEngineLock holder(defaults_.Get());
        note("second holds");
    });
    ASSERT_EQ(first.wait_for(kBound), std::future_status::ready);
    ASSERT_EQ(second.wait_for(kBound), std::future_status::ready);
    EXPECT_TRUE(first.get());
    EXPECT_EQ(order, (std::vector<std::string>{"first ends", "second holds"}));
}

TEST_F(VendorEngineLockTest, ShutdownWithoutAWrapperDoesNothing) {
    EXPECT_NO_THROW(Wrapper::Shutdown());
    EXPECT_EQ(Log(), "");
    { VendorEngineLock holder(defaults_.Get()); }
    Wrapper::Shutdown();
    EXPECT_EQ(ProcessWrapper(), nullptr);
    EXPECT_EQ(CallsStartingWith(Log(), "mt_terminate").size(), 1u);
    EXPECT_EQ(CallsStartingWith(Log(), "mtdll_terminate").size(), 1u);
    EXPECT_NO_THROW(Wrapper::Shutdown());
    EXPECT_EQ(CallsStartingWith(Log(), "mt_terminate").size(), 1u);
}

TEST_F(VendorEngineLockTest, DictionaryNameListings) {
    Script("possible\tDICT_USER\t<DO-NOT-USE>\tTRANSAC\ttransac\ta_\tmine\tWork\tb_\n");
    VendorEngineLock holder(defaults_.Get());
    EXPECT_EQ(holder.GetUserDictionaryNames(), (std::vector<std::u16string>{u"MINE", u"WORK"}));
    EXPECT_EQ(holder.GetReservedUserDictionaryNames(), (std::vector<std::u16string>{u"A_", u"B_"}));
}

TEST_F(VendorEngineLockTest, AFailingCallIsFollowedAtOnceByItsLastError) {
    VendorEngineLock holder(defaults_.Get());
    const std::size_t before = CallsStartingWith(Log(), "m").size();
    Script("fail\t1\t1234\n");
    try {
        holder.FirstSentence(u"猫です。");
        ADD_FAILURE() << "the failing call was not reported";
    } catch (const Wrapper::DivedezError& e) {
        EXPECT_EQ(e.Code(), 1234);
    }
    const std::vector<std::string> calls = CallsStartingWith(Log(), "m");
    ASSERT_EQ(calls.size(), before + 2);
    EXPECT_EQ(calls[before].rfind("mt_set_src(1, ", 0), 0u);
    EXPECT_EQ(calls[before + 1], "mt_get_last_error(1)");
}

}  // namespace
}  // namespace pennaro::je::testing
