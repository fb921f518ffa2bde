/*
 * Checks the record that holds one sentence while it is analysed, the options it is made from, and
 * the block pool. A record copies its options when constructed, and Load then brings in tokens,
 * spans and settings and derives status, flags and domain mode from them and from the record's
 * fields. Source text is read back through token ids, which needs tokenTexts and tokenIds to be
 * set first.
 */
#include <gtest/gtest.h>

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenListBuilder.h"
#include "engine/common/TokenTextTable.h"
#include "engine/ej/core/BlockPool.h"
#include "engine/ej/core/SentenceAnalysis.h"

namespace pennaro {
namespace {

TEST(TranslatorOptionsTest, Defaults) {
    const TranslatorOptions options;
    EXPECT_FALSE(options.dictionaryPriorities.valid);
    EXPECT_DOUBLE_EQ(options.dictionaryPriorities.range, -32768.0);
    EXPECT_EQ(options.scoreLevel, 20);
    EXPECT_FLOAT_EQ(options.userWeight, 0.11f);
    EXPECT_EQ(options.analysisMode, 1);
    EXPECT_EQ(options.fallbackAllowed, 1);
    EXPECT_EQ(options.searchLevel, 10);
    EXPECT_EQ(options.properNounMode, 13);
    EXPECT_EQ(options.showGloms, 1);
    EXPECT_EQ(options.styleCode, 41);
    EXPECT_EQ(options.politenessCode, 23);
}

// Codes 42 to 44 turn on one switch each and turn the other two off; 41 turns on all three.
TEST(TranslatorOptionsTest, StyleCodesSetTheSwitches) {
    const struct {
        int code;
        std::array<std::uint8_t, 3> switches;
    } rows[] = {{42, {1, 0, 0}}, {43, {0, 1, 0}}, {44, {0, 0, 1}}, {41, {1, 1, 1}}};
    TranslatorOptions options;
    for (const auto& row : rows) {
        options.SetStyleCode(row.code);
        EXPECT_EQ(options.styleSwitches, row.switches) << row.code;
    }
    // The loop ended with all switches on, so 42 first brings them to a pattern that shows whether
    // 50 touches them.
    options.SetStyleCode(42);
    options.SetStyleCode(50);  // other codes leave the switches
    EXPECT_EQ(options.styleSwitches, (std::array<std::uint8_t, 3>{1, 0, 0}));
    EXPECT_EQ(options.styleCode, 50);
}

TEST(SentenceAnalysisTest, CopiesTheOptions) {
    TranslatorOptions options;
    options.dictionaryPriorities.SetWeight(1, 2.0);
    options.dictionaryPriorities.SetWeight(10001, 1.0);
    // The results fit scaling the weights to 0..1 by their smallest and largest: (2 - 1) / (2 - 1)
    // = 1 for id 1 and (1 - 1) / (2 - 1) = 0 for id 10001. Id 30003, the record's own special
    // dictionary, is given no weight here and still gets 2.0, above both.
    options.dictionaryPriorities.Normalise();
    options.politenessCode = 21;
    SentenceAnalysis analysis(options);
    EXPECT_EQ(analysis.GetAnalysisMode(), 1);
    EXPECT_EQ(analysis.politenessCode, 21);
    EXPECT_EQ(analysis.variant2Allowed, 1);
    EXPECT_EQ(analysis.variant5Allowed, 1);
    EXPECT_EQ(analysis.firstDomainActive, 0);
    EXPECT_FLOAT_EQ(analysis.parseThreshold, 3.0e38f);
    EXPECT_EQ(analysis.domains.mode, DomainCounts::kNormalMode);
    EXPECT_DOUBLE_EQ(analysis.DictionaryPriority(1), 1.0);
    EXPECT_DOUBLE_EQ(analysis.DictionaryPriority(10001), 0.0);
    EXPECT_DOUBLE_EQ(analysis.DictionaryPriority(30003), 2.0);
    // The record holds its own copy.
    options.dictionaryPriorities.weights.clear();
    EXPECT_DOUBLE_EQ(analysis.DictionaryPriority(1), 1.0);
    EXPECT_EQ(analysis.SetAnalysisMode(20), 1);
    EXPECT_EQ(analysis.GetAnalysisMode(), 20);
}

TEST(SentenceAnalysisTest, HasItsOwnInMemoryDictionaries) {
    SentenceAnalysis analysis{TranslatorOptions()};
    EXPECT_EQ(analysis.specialDictionary.GetDictionaryId(), 30003);
    EXPECT_EQ(analysis.properNounDictionary.GetDictionaryId(), 30002);
    EXPECT_TRUE(analysis.specialDictionary.IsWritable());
    EXPECT_TRUE(analysis.cloneDictionaries.empty());
    // Each record makes its own.
    SentenceAnalysis other{TranslatorOptions()};
    other.specialDictionary.AddEntry("zxjTEST");
    // Begin equal to End means an empty dictionary: the entry added to the other record has not
    // shown up here.
    EXPECT_TRUE(analysis.specialDictionary.Begin().Equals(analysis.specialDictionary.End()));
    EXPECT_FALSE(other.specialDictionary.Begin().Equals(other.specialDictionary.End()));
}

TEST(SentenceAnalysisTest, LoadSetsCountsStatusAndDomains) {
    TranslatorOptions options;
    options.optionSwitches[9] = 1;
    SentenceAnalysis analysis(options);
    // Has to be set before Load, which chooses the domain mode from it; a newly made record is in
    // normal mode.
    analysis.firstDomainActive = 1;
    std::vector<AnalysisToken> tokens(3);
    std::vector<TokenSpan> spans = {{TokenSpan::kCapitalSequence, "", 0, 1}};
    std::vector<TokenPosSetting> settings = {{"zxjCOLON_NOSPACE", 2, 2}};
    // The last argument marks the sentence as fallback only, which shows both in status and in the
    // flags.
    ASSERT_TRUE(analysis.Load(tokens, spans, settings, true));
    EXPECT_EQ(analysis.TokenCount(), 3);
    EXPECT_EQ(analysis.status, 1);
    EXPECT_TRUE(analysis.flags & SentenceAnalysis::kFallbackOnly);
    EXPECT_EQ(analysis.domains.mode, DomainCounts::kFirstDomainMode);
    EXPECT_TRUE(analysis.domains.IsCarried(2));
    EXPECT_FALSE(analysis.domains.IsCarried(1));
    EXPECT_EQ(analysis.spans, spans);
    EXPECT_EQ(analysis.posSettings, settings);

    // The counterpart, with option switch, first domain and fallback argument all left off.
    SentenceAnalysis plain{TranslatorOptions()};
    ASSERT_TRUE(plain.Load(tokens, {}, {}, false));
    EXPECT_EQ(plain.status, 0);
    EXPECT_FALSE(plain.domains.IsCarried(2));
}

// 32767 is the largest signed 16-bit number. A refused load leaves the record without tokens, and
// it can be loaded again afterwards.
TEST(SentenceAnalysisTest, LoadRefusesMoreTokensThanIndexesCanNumber) {
    SentenceAnalysis analysis{TranslatorOptions()};
    std::vector<AnalysisToken> tokens(32768);
    EXPECT_FALSE(analysis.Load(tokens, {}, {}, false));
    EXPECT_EQ(analysis.TokenCount(), 0);
    tokens.resize(32767);
    EXPECT_TRUE(analysis.Load(tokens, {}, {}, false));
    EXPECT_EQ(analysis.TokenCount(), 32767);
}

TEST(SentenceAnalysisTest, SourceTextBetweenTwoIds) {
    TokenIdAllocator allocator;
    TokenTextTable texts;
    TokenListBuilder builder(allocator, texts);
    // Makes seven ids: "Hello", the two spaces as one, "big", the line end, "world", the period
    // and the sentence end.
    builder.Text(u"Hello  big").Newline().Text(u"world.").EndOfSentence();
    SentenceAnalysis analysis{TranslatorOptions()};
    // Only a pointer is stored, so the table is declared before the record and outlives it.
    analysis.tokenTexts = &texts;
    analysis.tokenIds = builder.Ids();
    const auto& ids = builder.Ids();
    // Both ends are included. The double space comes back as written, the line end as one space,
    // and the sentence end adds nothing.
    EXPECT_EQ(analysis.SourceText(ids[0], ids[6]), u"Hello  big world.");
    // The serial number decides, whatever the type in the argument.
    EXPECT_EQ(analysis.SourceText(WithTokenType(ids[2], 0), ids[4]), u"big world");
    AnalysisToken first;
    first.id = ids[2];
    AnalysisToken last;
    last.id = ids[2];
    EXPECT_EQ(analysis.BracedSourceText(first, last), u"{big}");
}

// The two small requests share a block and the block-sized one takes another, hence two in use.
// Release(true) puts both aside for reuse; Release(false) gives up the block in use and the one
// still put aside.
TEST(BlockPoolTest, ReleaseKeepsOrFreesBlocks) {
    BlockPool pool;
    void* a = pool.Allocate(10);
    void* b = pool.Allocate(10);
    EXPECT_NE(a, b);
    pool.Allocate(BlockPool::kBlockSize);  // needs a block of its own
    EXPECT_EQ(pool.BlocksInUse(), 2u);
    pool.Release(true);
    EXPECT_EQ(pool.BlocksInUse(), 0u);
    EXPECT_EQ(pool.ReleasedBlocks(), 2u);
    pool.Allocate(10);  // reuses a kept block
    EXPECT_EQ(pool.ReleasedBlocks(), 1u);
    pool.Release(false);
    EXPECT_EQ(pool.ReleasedBlocks(), 0u);
}

}  // namespace
}  // namespace pennaro
