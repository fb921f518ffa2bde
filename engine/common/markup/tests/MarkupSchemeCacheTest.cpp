/*
 * Checks that a scheme is parsed once and then copied from the cache until its file changes. Each
 * test owns a cache and an atomic counter and hands both to a short-lived CountingReader for every
 * Load. The counter moves only when a load gets as far as Parse, which tells a real read from a
 * copy, and SameTables or a look at the tag names then shows that the right data arrived. Tests
 * that use files write them to a folder of their own before the first load.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/MarkupSchemeReader.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro {
namespace {

// Counts the schemes it actually parses.
class CountingReader : public MarkupSchemeReader {
public:
    // Cache and counter are held by the test, so many readers, each used for one load, can share
    // them; the counter must outlive the reader.
    CountingReader(MarkupSchemeCache& cache, std::atomic<int>& parses)
        : MarkupSchemeReader(cache), parses_(parses) {}
    void Parse(MarkupTags& tags, std::string_view location, std::string_view text,
               MarkupSchemeErrors* errors) override {
        // Atomic because the thread test gets here from several threads at once.
        ++parses_;
        MarkupSchemeReader::Parse(tags, location, text, errors);
    }

private:
    std::atomic<int>& parses_;
};

// The sizes are compared first, so walking one side is enough: with unique keys and equal counts,
// finding every entry of a in b leaves no room for extra ones in b. The token text tables are left
// out on purpose, since they differ from chain to chain.
bool SameTables(const MarkupTags& a, const MarkupTags& b) {
    if (a.Tags().size() != b.Tags().size() || a.ReferenceNames().size() != b.ReferenceNames().size()) {
        return false;
    }
    for (const auto& [name, info] : a.Tags()) {
        const auto found = b.Tags().find(name);
        if (found == b.Tags().end() || !(found->second == info)) return false;
    }
    for (const auto& [code, name] : a.ReferenceNames()) {
        const auto found = b.ReferenceNames().find(code);
        if (found == b.ReferenceNames().end() || found->second != name) return false;
    }
    return a.PreservedReferences() == b.PreservedReferences() &&
           a.GlobalTranslateAttributes() == b.GlobalTranslateAttributes();
}

// Sets the time explicitly because two writes in quick succession may get the same stamp from a
// coarse file clock.
void SetModified(const std::string& path, int secondsFromNow) {
    std::filesystem::last_write_time(
        path, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(secondsFromNow));
}

TEST(MarkupSchemeCache, SecondChainCopiesWithoutReading) {
    MarkupSchemeCache cache;
    std::atomic<int> parses{0};
    TokenTextTable firstTexts, secondTexts;
    SGMLMarkupTags first, second;
    CountingReader(cache, parses).Load(first, "builtin://HTMLMarkup", &firstTexts, nullptr);
    // The built-in name is spelled in another case and must still hit the same entry, so the count
    // stays at one.
    CountingReader(cache, parses).Load(second, "builtin://htmlmarkup", &secondTexts, nullptr);
    EXPECT_EQ(parses.load(), 1);
    EXPECT_EQ(first.Tags().size(), 91u);
    EXPECT_TRUE(SameTables(first, second));
    // The text table belongs to the chain, not to the scheme: a copy from the cache must point at
    // the table given to its own Load.
    EXPECT_EQ(first.TokenTexts(), &firstTexts);
    EXPECT_EQ(second.TokenTexts(), &secondTexts);
    // The J name is the same scheme under another key.
    SGMLMarkupTags third;
    CountingReader(cache, parses).Load(third, "builtin://HTMLMarkupJ", nullptr, nullptr);
    EXPECT_EQ(parses.load(), 2);
    EXPECT_TRUE(SameTables(first, third));
}

TEST(MarkupSchemeCache, RewrittenFileIsReadAgain) {
    const std::string folder = testing::MakeTestFolder("schemes");
    const std::string path = folder + "/x.sgm";
    testing::WriteTestFile(path, "<TAG NAME=\"ONE\">");
    SetModified(path, -100);
    MarkupSchemeCache cache;
    std::atomic<int> parses{0};
    SGMLMarkupTags a, b, c;
    CountingReader(cache, parses).Load(a, "file://" + path, nullptr, nullptr);
    CountingReader(cache, parses).Load(b, path, nullptr, nullptr);
    EXPECT_EQ(parses.load(), 1);
    EXPECT_TRUE(SameTables(a, b));

    testing::WriteTestFile(path, "<TAG NAME=\"TWO\">");
    // Both texts have the same length, so the size cannot reveal the rewrite. The time moves from
    // 100 to 50 seconds ago, and that difference must cause the second parse.
    SetModified(path, -50);
    CountingReader(cache, parses).Load(c, "file://" + path, nullptr, nullptr);
    EXPECT_EQ(parses.load(), 2);
    EXPECT_EQ(c.Tags().count(u"TWO"), 1u);
    EXPECT_EQ(c.Tags().count(u"ONE"), 0u);
    // The new tables replace the old entry instead of being stored beside it.
    EXPECT_EQ(cache.Size(), 1u);
}

// Needs a file system that keeps the two names apart; elsewhere the second write would replace the
// first file.
TEST(MarkupSchemeCache, NamesDifferingInCaseAreTwoFiles) {
    const std::string folder = testing::MakeTestFolder("cased");
    testing::WriteTestFile(folder + "/x.sgm", "<TAG NAME=\"LOWER\">");
    testing::WriteTestFile(folder + "/X.sgm", "<TAG NAME=\"UPPER\">");
    MarkupSchemeCache cache;
    std::atomic<int> parses{0};
    SGMLMarkupTags lower, upper;
    CountingReader(cache, parses).Load(lower, "file://" + folder + "/x.sgm", nullptr, nullptr);
    CountingReader(cache, parses).Load(upper, "file://" + folder + "/X.sgm", nullptr, nullptr);
    EXPECT_EQ(parses.load(), 2);
    EXPECT_EQ(lower.Tags().count(u"LOWER"), 1u);
    EXPECT_EQ(upper.Tags().count(u"UPPER"), 1u);
    EXPECT_EQ(cache.Size(), 2u);
}

// The first load misspells the name and the second has it right, yet there is one parse: both
// spellings must end up at the same entry.
TEST(MarkupSchemeCache, NameSpelledInAnotherCaseFindsTheFileOnDisk) {
    const std::string folder = testing::MakeTestFolder("spelling");
    testing::WriteTestFile(folder + "/Scheme.sgm", "<TAG NAME=\"ONLY\">");
    MarkupSchemeCache cache;
    std::atomic<int> parses{0};
    SGMLMarkupTags a, b;
    EXPECT_TRUE(CountingReader(cache, parses).Load(a, folder + "/scheme.SGM", nullptr, nullptr));
    EXPECT_TRUE(CountingReader(cache, parses).Load(b, folder + "/Scheme.sgm", nullptr, nullptr));
    EXPECT_EQ(parses.load(), 1);
    EXPECT_EQ(b.Tags().count(u"ONLY"), 1u);
}

TEST(MarkupSchemeCache, LoadsFromManyThreadsAtOnce) {
    const std::string folder = testing::MakeTestFolder("threads");
    testing::WriteTestFile(folder + "/t.sgm", "<TAG NAME=\"T\" BREAKING><CANCONTAIN>A B</CANCONTAIN>");
    MarkupSchemeCache cache;
    std::atomic<int> parses{0};
    SGMLMarkupTags reference;
    // Parsed before the threads start, so the built-in scheme accounts for exactly one parse and
    // every later one is for the file.
    CountingReader(cache, parses).Load(reference, "builtin://HTMLMarkup", nullptr, nullptr);
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // The thread number is captured by value because the loop goes on changing it. Everything
        // else is captured by reference and stays alive until the joins below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                SGMLMarkupTags tags;
                // Spreads the file loads so that each thread mixes both schemes: thread 0 takes
                // the file in rounds 0, 3, 6 and so on, thread 1 in rounds 2, 5, 8.
                const bool file = (t + i) % 3 == 0;
                CountingReader(cache, parses)
                    .Load(tags, file ? "file://" + folder + "/t.sgm" : std::string("builtin://HTMLMarkup"),
                          nullptr, nullptr);
                if (file ? tags.Tags().size() != 1 || !tags.IsBreaking(u"<t>")
                         : !SameTables(tags, reference)) {
                    ++mismatches;
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(mismatches.load(), 0);
    // Several threads may parse the file at once before the first store.
    EXPECT_GE(parses.load(), 2);
    // A thread can parse the file at most once, since its own first load has stored it before its
    // next one. With eight threads and the built-in parse, the count lies between 2 and 9.
    EXPECT_LE(parses.load(), 1 + 8);
}

}  // namespace
}  // namespace pennaro
