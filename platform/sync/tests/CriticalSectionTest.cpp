/*
 * Checks that a critical section is recursive for its owner and exclusive between threads. Probing
 * from a second thread is essential, as the owner's own TryEnter succeeds while it holds the
 * section.
 */
#include "platform/sync/CriticalSection.h"

#include <gtest/gtest.h>

#include "SyncTestSupport.h"

namespace pennaro {
namespace {

using testing::Join;
using testing::StartThread;

bool AnotherThreadCanEnter(CriticalSection& section) {
    HANDLE thread = StartThread([&] {
        if (!section.TryEnter()) return DWORD{0};
        section.Leave();
        return DWORD{1};
    });
    return Join(thread) == 1;
}

TEST(CriticalSection, OwnerEntersAgainAndHoldsUntilLeftAsOftenAsEntered) {
    CriticalSection section;
    {
        CriticalSectionHolder outer(section);
        {
            CriticalSectionHolder inner(section);
            // Third entry on top of outer and inner; the Leave takes the depth back to two, so
            // other threads stay shut out.
            EXPECT_TRUE(section.TryEnter());
            section.Leave();
            EXPECT_FALSE(AnotherThreadCanEnter(section));
        }
        EXPECT_FALSE(AnotherThreadCanEnter(section));
    }
    EXPECT_TRUE(AnotherThreadCanEnter(section));
}

TEST(CriticalSection, SerialisesUpdatesFromManyThreads) {
    CriticalSection section;
    long total = 0;  // deliberately not atomic: only the section guards it
    std::vector<HANDLE> threads;
    for (int t = 0; t < 4; ++t) {
        threads.push_back(StartThread([&] {
            for (int i = 0; i < 10000; ++i) {
                CriticalSectionHolder hold(section);
                // The nested hold puts re-entry under contention too; 4 threads times 10000 rounds
                // give 40000.
                CriticalSectionHolder again(section);
                ++total;
            }
            return DWORD{0};
        }));
    }
    for (HANDLE thread : threads) Join(thread);
    EXPECT_EQ(total, 40000);
}

}  // namespace
}  // namespace pennaro
