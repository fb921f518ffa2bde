// The memory set of a job over its archives: options from the preferences,
// the archives it takes part with, and what its lookups hand the translator.
#include "engine/ej/pipeline/ArchiveTranslationMemory.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "ArchiveFixture.h"
#include "FixtureCore.h"
#include "engine/ej/service/MemoryArchiveStore.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro {
namespace {

using testing::Sjis;

// An archive body that is not a TBEArchiveBody, the class whose Dictionary() the list test
// compares against, so a set built from preferences holding nothing else must come out empty.
class OtherArchive : public MemoryArchiveBody {
public:
    std::uint32_t GetArchiveNumber() const override { return 1005; }
};

// The style texts are passed and stored as 23, 22, 21, while TranslationMemoryEntry::targets runs
// 21, 22, 23. An empty string means the record has no text for that style.
testing::FixtureSentence Stored(const std::u16string& source, const std::u16string& style23,
                                const std::u16string& style22, const std::u16string& style21) {
    testing::FixtureSentence sentence;
    sentence.source = Sjis(source);
    sentence.translations[0] = Sjis(style23);
    sentence.translations[1] = Sjis(style22);
    sentence.translations[2] = Sjis(style21);
    return sentence;
}

// Builds the archive bytes, writes them under the test home and opens the result through the same
// OpenMemoryArchive call for each archive. The number given here is what a found entry later
// reports as its dictionaryId.
MemoryArchiveHandle Archive(const std::string& name, std::uint32_t number,
                            const std::vector<testing::FixtureSentence>& sentences) {
    const std::string path = testing::TestHome() + "/" + name;
    testing::WriteTestFile(path, testing::BuildArchiveFixture(sentences).bytes);
    return OpenMemoryArchive(path, number);
}

class ArchiveTranslationMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The two archives overlap on purpose. The shared sentence lacks a 21 text here but has
        // one in the second archive, and the tea sentence has a 21 text alone, so the style
        // decides which record can answer.
        first_ = Archive("first.MQMEJ", 1001,
                         {Stored(u"Both hold this.", u"一の常体", u"一の敬体", u""),
                          Stored(u"We sell cheap green tea in the shop", u"", u"", u"茶")});
        second_ = Archive("second.MQMEJ", 1003,
                          {Stored(u"Both hold this.", u"二の常体", u"二の敬体", u"二の丁重"),
                           Stored(u"Only the second.", u"常体", u"敬体", u"丁重")});
        prefs_.archives = {first_, second_};
        // Only the middle flag is set, so similar search is on and other styles are off unless a
        // test changes it.
        prefs_.moreFlags = {0, 1, 0};
    }

    MemoryArchiveHandle first_;
    MemoryArchiveHandle second_;
    DecorePrefs prefs_;
};

TEST_F(ArchiveTranslationMemoryTest, OptionsComeFromThePreferences) {
    // Across the rows the second flag alone decides similar search and the third alone decides
    // other styles; the first changes neither. The strengths 50, 60, 70 and 85 are taken over as
    // they are, while 55 and 0 give 60.
    const struct {
        std::array<std::uint8_t, 3> moreFlags;
        std::int32_t strength;
        bool similar;
        bool otherStyles;
        std::int32_t similarity;
    } rows[] = {
        {{0, 1, 0}, 50, true, false, 50},  {{1, 0, 1}, 60, false, true, 60},
        {{0, 1, 1}, 70, true, true, 70},   {{0, 0, 0}, 85, false, false, 85},
        // Any other strength leaves the initial threshold.
        {{0, 1, 0}, 55, true, false, 60},  {{0, 1, 0}, 0, true, false, 60},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.strength);
        prefs_.moreFlags = row.moreFlags;
        prefs_.fuzzyStrength = row.strength;
        // A new set is built for each row, so its options come from that row's preferences and no
        // lookup has run when the match kind is read.
        const ArchiveTranslationMemory memory(prefs_);
        EXPECT_EQ(memory.SimilarSearch(), row.similar);
        EXPECT_EQ(memory.OtherStyles(), row.otherStyles);
        EXPECT_EQ(memory.Similarity(), row.similarity);
        EXPECT_EQ(memory.Context().SimilarityThreshold(), row.similarity);
        EXPECT_EQ(memory.LastMatchKind(), static_cast<std::uint32_t>(kNoMatch));
    }
}

TEST_F(ArchiveTranslationMemoryTest, OnlyTheEnginesArchivesTakePartInListOrder) {
    // With a foreign archive as the only entry, the set counts as empty although the preference
    // list is not.
    prefs_.archives = {std::make_shared<OtherArchive>()};
    EXPECT_TRUE(ArchiveTranslationMemory(prefs_).Empty());
    // The engine's archives are listed in reverse, with the foreign one between them. Two must
    // remain, second before first, so the order follows the list and not the archive numbers.
    prefs_.archives = {second_, std::make_shared<OtherArchive>(), first_};
    const ArchiveTranslationMemory memory(prefs_);
    EXPECT_FALSE(memory.Empty());
    const auto& archives = memory.Context().Archives();
    ASSERT_EQ(archives.Count(), 2u);
    // The pointers are compared, so the context must refer to the dictionary inside the opened
    // body and not to a copy of it.
    EXPECT_EQ(archives[0], &dynamic_cast<TBEArchiveBody&>(*second_).Dictionary());
    EXPECT_EQ(archives[1], &dynamic_cast<TBEArchiveBody&>(*first_).Dictionary());
}

TEST_F(ArchiveTranslationMemoryTest, ExactLookupsTakeTheFirstArchiveWithATextForTheStyle) {
    ArchiveTranslationMemory memory(prefs_);
    // An entry comes whole from one archive. Asking for 21 skips archive 1001, and then 22 and 23
    // are also the texts of 1003, not a mix of both records.
    const struct {
        const char* sentence;
        std::int32_t style;
        bool found;
        std::int16_t dictionaryId;
        std::array<std::u16string, 3> targets;  // styles 21, 22, 23
    } rows[] = {
        {"Both hold this.", 22, true, 1001, {u"", u"一の敬体", u"一の常体"}},
        {"Both hold this.", 23, true, 1001, {u"", u"一の敬体", u"一の常体"}},
        // The first archive has no text for 21: the second answers.
        {"Both hold this.", 21, true, 1003, {u"二の丁重", u"二の敬体", u"二の常体"}},
        {"Only the second.", 22, true, 1003, {u"丁重", u"敬体", u"常体"}},
        {"Stored nowhere.", 22, false, 0, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.sentence) + " " + std::to_string(row.style));
        // The rows share one set, so the lookup state is reset to keep the kind and score of the
        // row before from meeting this row's checks.
        memory.ResetLookup();
        TranslationMemoryEntry entry;
        ASSERT_EQ(memory.FindExact(row.sentence, entry, row.style), row.found);
        if (!row.found) {
            EXPECT_EQ(memory.LastMatchKind(), static_cast<std::uint32_t>(kNoMatch));
            EXPECT_EQ(memory.MatchScore(), 0u);
            continue;
        }
        EXPECT_EQ(entry.dictionaryId, row.dictionaryId);
        EXPECT_EQ(entry.targets, row.targets);
        EXPECT_EQ(memory.LastMatchKind(), static_cast<std::uint32_t>(kExactMatch));
        EXPECT_EQ(memory.MatchScore(), 100u);
    }
}

TEST_F(ArchiveTranslationMemoryTest, SimilarLookupsGiveTheFirstMatchAndItsScore) {
    // The threshold of 70 lies between the two scores used below, 76 and 56, so one query passes
    // and the other fails.
    prefs_.fuzzyStrength = 70;
    ArchiveTranslationMemory memory(prefs_);
    TranslationMemoryEntry entry;
    // The only similar record has a text for 21 alone.
    EXPECT_TRUE(memory.FindSimilar("We sell cheap black tea in the shop", entry, 21, memory.Similarity()));
    EXPECT_EQ(entry.dictionaryId, 1001);
    EXPECT_EQ(entry.targets[0], u"茶");
    EXPECT_EQ(memory.LastMatchKind(), static_cast<std::uint32_t>(kNormalizedOrSimilarMatch));
    EXPECT_EQ(memory.MatchScore(), 76u);  // 7 of 8 words: 7*7/(8*8)
    // Resetting must clear the score of 76 left by the match above.
    memory.ResetLookup();
    EXPECT_EQ(memory.MatchScore(), 0u);
    // Asked for 22, it is kept only with the second option.
    EXPECT_FALSE(memory.FindSimilar("We sell cheap black tea in the shop", entry, 22, memory.Similarity()));
    // The third flag now allows other styles. A second set is built with it, and the 21 text comes
    // back although 22 was asked for.
    prefs_.moreFlags = {0, 1, 1};
    ArchiveTranslationMemory anyStyle(prefs_);
    EXPECT_TRUE(anyStyle.FindSimilar("We sell cheap black tea in the shop", entry, 22, anyStyle.Similarity()));
    EXPECT_EQ(entry.targets[0], u"茶");
    // Below the threshold nothing is similar (6 of 8 words: 56).
    EXPECT_FALSE(anyStyle.FindSimilar("We sell cheap black tea in a shop", entry, 22, anyStyle.Similarity()));
    EXPECT_EQ(anyStyle.LastMatchKind(), static_cast<std::uint32_t>(kNoMatch));
}

TEST_F(ArchiveTranslationMemoryTest, TheSetKeepsItsArchivesOpen) {
    auto memory = std::make_unique<ArchiveTranslationMemory>(prefs_);
    // The test drops its own handles and those in the preferences, which leaves the set to keep
    // the archives alive for the lookup.
    prefs_.archives.clear();
    first_.reset();
    second_.reset();
    TranslationMemoryEntry entry;
    EXPECT_TRUE(memory->FindExact("Only the second.", entry, 23));
    EXPECT_EQ(entry.targets[2], u"常体");
}

}  // namespace
}  // namespace pennaro
