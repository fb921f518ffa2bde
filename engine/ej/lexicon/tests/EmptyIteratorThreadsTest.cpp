#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/ej/lexicon/GenericIteratorReps.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"

namespace pennaro {
namespace {

// Failed lookups on many threads hand out empty iterators; copying and
// dropping them must not race (run this under ThreadSanitizer).
TEST(EmptyIterator, CopiedAndDroppedFromSeveralThreads) {
    Dictionary_EX shared = MakeTemporaryDictionary();
    const std::string tooLong(300, 'q');
    constexpr int kThreads = 8;
    constexpr int kRounds = 2000;
    std::vector<std::thread> threads;
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            Dictionary_EX own = MakeTemporaryDictionary();
            std::vector<ForwardIterator<Entry_EX>> kept;
            for (int i = 0; i < kRounds; ++i) {
                // The handle refuses this key without touching the shared body.
                ForwardIterator<Entry_EX> a = shared.Lookup(tooLong);
                ForwardIterator<Entry_EX> b = own.Lookup("absent");
                ForwardIterator<Entry_EX> c = MakeEmptyForwardIterator<Entry_EX>();
                ForwardIterator<Entry_EX> copy = a;
                copy.Advance();
                if (!a.AtEnd() || !b.AtEnd() || !copy.Equals(b) || !c.Equals(a)) ++failures[t];
                kept.push_back(b);
                if (kept.size() > 16) kept.erase(kept.begin());
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0);
}

}  // namespace
}  // namespace pennaro
