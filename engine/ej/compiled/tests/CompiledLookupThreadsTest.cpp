// Several threads look growing words up in one dictionary at once: the
// lookup cache is the one state they share. Run under the tsan preset too.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/ej/compiled/CompiledDictionary.h"
#include "engine/ej/compiled/WordListInterfaces.h"
#include "engine/ej/compiled/tests/CompiledFixture.h"

namespace pennaro {
namespace {

using namespace testing;

std::vector<std::string> Headwords(ForwardIterator<Entry_EX> entries) {
    std::vector<std::string> headwords;
    for (; !entries.AtEnd(); entries.Advance()) headwords.push_back(entries.Current().GetHeadword());
    return headwords;
}

TEST(CompiledLookupThreadsTest, InterleavedGrowingLookupsAgreeWithFreshOnes) {
    FixtureDictionary d;
    const std::vector<std::string> words = {"abcd", "abcd e", "abcd ef", "abcde", "abcdef", "bcde",
                                            "bcde f", "bcdef", "cdef", "cdefg", "cdefgh", "zz"};
    for (std::size_t i = 0; i < words.size(); ++i) {
        d.entries.push_back({words[i], {FixtureFinePOS{}}});
        d.keys.emplace_back(words[i], static_cast<int>(i));
    }
    d.idioms = FixtureIdiomGroups{};
    (*d.idioms)[0] = {{"a.m.", 1}};
    const Dictionary_EX dictionary = OpenFixtureDictionary(d);

    // Each thread grows its own words a byte at a time, so the searches of
    // the threads keep extending, and breaking, each other's cached word.
    const std::vector<std::string> targets = {"abcdefgh", "abcd efg", "bcde fgh", "cdefghij"};
    std::vector<std::vector<std::vector<std::string>>> expected(targets.size());
    for (std::size_t t = 0; t < targets.size(); ++t) {
        const Dictionary_EX fresh = OpenFixtureDictionary(d);
        for (std::size_t n = 1; n <= targets[t].size(); ++n)
            expected[t].push_back(Headwords(fresh.Lookup(targets[t].substr(0, n))));
    }

    std::vector<std::thread> threads;
    std::vector<int> mismatches(targets.size() * 2, 0);
    for (std::size_t t = 0; t < targets.size() * 2; ++t) {
        threads.emplace_back([&, t] {
            const std::size_t target = t % targets.size();
            Dictionary_EX mine = dictionary;
            for (int round = 0; round < 200; ++round) {
                for (std::size_t n = 1; n <= targets[target].size(); ++n) {
                    if (Headwords(mine.Lookup(targets[target].substr(0, n))) != expected[target][n - 1])
                        ++mismatches[t];
                }
                if (Headwords(mine.LookupByPrefix(targets[target].substr(0, 4))).empty()) ++mismatches[t];
                auto* idioms = dynamic_cast<AlmightyIdiomInterface_*>(
                    mine.GetInterface("AlmightyIdiomInterface_"));
                if (!idioms || idioms->GetGroup(0)->size() != 1) ++mismatches[t];
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (int count : mismatches) EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace pennaro
