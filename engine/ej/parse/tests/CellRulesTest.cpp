// Which cells a rule may build in: restricted rules, the lowest start word,
// sealed islands, part-of-speech segments, rival suppression and the depth
// of the unary closure.
#include <gtest/gtest.h>

#include <map>

#include "ParseFixture.h"
#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/features/HitLimitException.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"

namespace pennaro {
namespace {

using Names = std::set<std::string>;

// Both rules match the same two words. VP has no restriction and is built in either run, so a
// missing NP can only come from the restriction and not from a failed word lookup.
TEST(CellRulesTest, RestrictedRulesOnlyWhereTheCellAllowsThem) {
    for (bool allowed : {false, true}) {
        ParseFixture f("rule NP -> N ADV | restricted\nrule VP -> N ADV\n");
        f.Word("n", "N");
        f.Word("adv", "ADV");
        f.Load({"n", "adv"});
        // The flag belongs to the cell where the mother is built, here the span of both words, not
        // to the cells of its daughters. It has to be set before the cells are parsed.
        if (allowed) f.Cell(0, 1).flags |= ChartCell::kRestrictedRules;
        f.ParseCells();
        EXPECT_EQ(f.Categories(0, 1), (allowed ? Names{"NP", "VP"} : Names{"VP"})) << allowed;
    }
}

TEST(CellRulesTest, RestrictedUnaryRules) {
    for (bool allowed : {false, true}) {
        ParseFixture f("rule NP -> N | restricted\n");
        f.Word("n", "N");
        f.Load({"n"});
        // A unary rule builds in the cell of its own daughter, so the flag sits on the one-word
        // span. N comes from the dictionary and stays in both runs.
        if (allowed) f.Cell(0, 0).flags |= ChartCell::kRestrictedRules;
        f.ParseCells();
        EXPECT_EQ(f.Categories(0, 0), (allowed ? Names{"N", "NP"} : Names{"N"})) << allowed;
    }
}

// The number after `start` is the lowest word at which the rule's span may begin. With 2, span 1-2
// begins too early and stays empty while 2-3 is built; with 3 both begin too early. 0 and 1 give
// equal results because neither checked span begins at word 0.
TEST(CellRulesTest, LowestStartWord) {
    struct Case {
        int start;
        Names atOne;  // the span of words 1-2
        Names atTwo;  // the span of words 2-3
    };
    const Case cases[] = {
        {0, {"NP"}, {"NP"}},
        {1, {"NP"}, {"NP"}},
        {2, {}, {"NP"}},
        {3, {}, {}},
    };
    for (const Case& c : cases) {
        ParseFixture f("rule NP -> ADV ADV | start " + std::to_string(c.start) + "\n");
        f.Word("n", "N");
        f.Word("adv", "ADV");
        f.Load({"n", "adv", "adv", "adv"});
        f.ParseCells();
        EXPECT_EQ(f.Categories(1, 2), c.atOne) << c.start;
        EXPECT_EQ(f.Categories(2, 3), c.atTwo) << c.start;
    }
}

// Gives two ways to cover N ADV ADJ: NP over the first two words and then S, or VP over the last
// two and then S0. An island over words 0-1 lets the first through and cuts the second, so the
// category of the full span tells which way was taken.
const char* const kIslandGrammar =
    "rule NP -> N ADV\n"
    "rule VP -> ADV ADJ\n"
    "rule S0 -> N VP\n"
    "rule S -> NP ADJ\n";

TEST(CellRulesTest, AnIslandsInnerSpansStayInside) {
    for (bool island : {false, true}) {
        ParseFixture f(kIslandGrammar);
        f.Word("n", "N");
        f.Word("adv", "ADV");
        f.Word("adj", "ADJ");
        f.Load({"n", "adv", "adj"});
        if (island) f.Cell(0, 1).flags |= ChartCell::kIsland;
        f.ParseCells();
        EXPECT_EQ(f.Categories(0, 1), Names{"NP"}) << island;
        // The island's own span still combines with what follows it.
        EXPECT_EQ(f.Categories(0, 2), island ? Names{"S"} : (Names{"S", "S0"})) << island;
        // VP would join the ADV inside the island to the ADJ outside it. Without that VP, S0 has
        // no right daughter, which is why S0 is missing from the full span above too.
        EXPECT_EQ(f.Categories(1, 2), (island ? Names{} : Names{"VP"})) << island;
    }
}

TEST(CellRulesTest, AWindowSealsItsInnerSpansButNotItself) {
    ParseFixture f(kIslandGrammar);
    f.Word("n", "N");
    f.Word("adv", "ADV");
    f.Word("adj", "ADJ");
    f.Load({"n", "adv", "adj"});
    f.Cell(0, 1).flags |= ChartCell::kIsland;
    ChartParser parser(*f.sentence, *f.grammar, f.services);
    // Parses one window, the flagged span of words 0-1, so that the flags can be read right after
    // it. The two words inside come out sealed. The island's own cell must stay open, or S -> NP
    // ADJ could not use its NP; word 2 lies outside.
    parser.ParseWindow(1, 1);
    EXPECT_TRUE(f.Cell(0, 0).flags & ChartCell::kSealed);
    EXPECT_TRUE(f.Cell(1, 1).flags & ChartCell::kSealed);
    EXPECT_FALSE(f.Cell(0, 1).flags & ChartCell::kSealed);
    EXPECT_FALSE(f.Cell(2, 2).flags & ChartCell::kSealed);
}

TEST(CellRulesTest, AnIslandIsParsedOnceAsAWhole) {
    ParseFixture f(kIslandGrammar);
    f.Word("n", "N");
    f.Word("adv", "ADV");
    f.Word("adj", "ADJ");
    f.Load({"n", "adv", "adj"});
    f.Cell(0, 1).flags |= ChartCell::kIsland;
    EXPECT_EQ(f.Parse(), kParsed);
    // S takes the island's NP as a finished unit and adds the ADJ. S0 would have to take the ADV
    // alone out of the island.
    EXPECT_EQ(f.RootCategories(), Names{"S"});
}

// A one-word segment that allows only nouns; "run" is a noun in `nounToo`.
struct SegmentResult {
    // The categories left in the cell after the parse. The other two fields tell how they got
    // there: whether the segment's own entries were used, and by how many entries the chart grew,
    // which is not its total.
    Names categories;
    bool fellBack;
    std::size_t entries;
};

// Loads "run" as a verb, and also as a noun if asked, into a cell marked as a segment. The parse
// then either keeps the noun reading or has to put in the segment's entry.
SegmentResult ParseSegment(bool nounToo) {
    ParseFixture f("rule NP -> N\nrule VP -> VT01\n");
    f.Word("run", "VT01");
    if (nounToo) f.WordIn(f.dictionary, "run", "N");
    const Dictionary_EX settings = MakeTemporaryDictionary();
    // Kept in a separate dictionary under another key, so looking up "run" does not find it. It
    // can reach the cell only through `segmentEntries`.
    const FinePOS_EX setting = f.WordIn(settings, "SETPOS_DEF", "N");
    // Names N only. An NP in the result is therefore there because it was built from an allowed N,
    // not because it passes this test itself.
    f.services.segmentAllowsCategory = [](std::uint16_t type, int category) {
        return type == 1 && category == Cat("N");
    };
    f.Load({"run"});
    ChartCell& cell = f.Cell(0, 0);
    cell.flags |= ChartCell::kIsland;
    cell.segmentType = 1;
    cell.segmentEntries = {setting};
    // Counted after loading, so that the difference below holds only what parsing the cells added.
    const std::size_t before = f.sentence->chart.Entries().size();
    f.ParseCells();
    return {f.Categories(0, 0), (cell.flags & ChartCell::kFellBackToSegmentEntries) != 0,
            f.sentence->chart.Entries().size() - before};
}

TEST(CellRulesTest, ASegmentWithoutItsClassFallsBackToItsEntries) {
    const SegmentResult result = ParseSegment(false);
    EXPECT_TRUE(result.fellBack);
    // One entry was listed in `segmentEntries`, so one is added. The verb reading and the VP built
    // on it are gone from the cell.
    EXPECT_EQ(result.entries, 1u);
    // The entry is closed under the unary rules again.
    EXPECT_EQ(result.categories, (Names{"N", "NP"}));
}

TEST(CellRulesTest, ASegmentKeepsWhatItsClassReaches) {
    const SegmentResult result = ParseSegment(true);
    // The dictionary's own noun satisfies the class, so the setting's entry is not needed and the
    // chart does not grow. The verb reading is still dropped, and VP with it.
    EXPECT_FALSE(result.fellBack);
    EXPECT_EQ(result.entries, 0u);
    EXPECT_EQ(result.categories, (Names{"N", "NP"}));
}

TEST(CellRulesTest, SegmentsAllowTheirSettingsCategories) {
    // A noun setting (kind 1) without a test of the caller's own: a verb
    // reading falls back to the setting's noun entry.
    ParseFixture f("rule NP -> N\n");
    f.Word("run", "VT01");
    const Dictionary_EX settings = MakeTemporaryDictionary();
    const FinePOS_EX setting = f.WordIn(settings, "SETPOS_DEF", "N");
    f.Load({"run"});
    ChartCell& cell = f.Cell(0, 0);
    cell.flags |= ChartCell::kIsland;
    cell.segmentType = 1;
    cell.segmentEntries = {setting};
    f.ParseCells();
    EXPECT_TRUE(cell.flags & ChartCell::kFellBackToSegmentEntries);
    EXPECT_TRUE(f.Categories(0, 0).count("N"));
    // The fallback replaces the readings that the class rejects; it does not just add the noun
    // beside them.
    EXPECT_FALSE(f.Categories(0, 0).count("VT01"));
}

TEST(CellRulesTest, OnlyCompleteKeysOfASegmentAreLive) {
    ParseFixture f("rule NP -> N\n");
    f.Word("run", "N");
    // Ignores the segment type and allows NP alone, so N fails the test although NP is built from
    // it.
    f.services.segmentAllowsCategory = [](std::uint16_t, int category) { return category == Cat("NP"); };
    f.Load({"run"});
    f.Cell(0, 0).flags |= ChartCell::kIsland;
    f.Cell(0, 0).segmentType = 65;
    f.ParseCells();
    std::map<std::string, bool> live;
    // The index closes with a `kEnd` entry, which is no category and must be skipped. A key holds
    // twice the category code, so halving it gives back the code to name.
    for (const CellIndexEntry& entry : f.Cell(0, 0).keyIndex)
        if (entry.key != CellIndexEntry::kEnd)
            live[NameOf(entry.key / 2)] = (entry.flags & CellIndexEntry::kLive) != 0;
    // N is packed as NP's daughter but may not combine outside the segment.
    EXPECT_EQ(live, (std::map<std::string, bool>{{"N", false}, {"NP", true}}));
}

// Two readings of one noun; the first preferred (flag 0x10) when asked.
Names FirstRecords(bool singleBest, std::uint8_t preferredFlags, std::uint8_t rivalFlags) {
    ParseFixture f("rule NP -> N\n");
    f.Word("n", "N", {"one"});
    f.WordIn(f.dictionary, "n", "N", {"two"});
    f.Load({"n"});
    // Replaces the whole flag byte of each reading before parsing. The flag then passes up the
    // unary rule, which is how an NP comes to be "NP+".
    f.Cell(0, 0).items[0].flags = preferredFlags;
    f.Cell(0, 0).items[1].flags = rivalFlags;
    if (singleBest) f.sentence->flags |= SentenceAnalysis::kSingleBest;
    f.ParseCells();
    Names first;
    for (const ChartRecord& record : f.Cell(0, 0).records)
        if (!(record.flags & ChartRecord::kNotFirst))
            first.insert(NameOf(record.category) + ((record.flags & ChartRecord::kPreferred) ? "+" : "-"));
    return first;
}

TEST(CellRulesTest, RivalSuppression) {
    struct Case {
        const char* name;
        bool singleBest;
        std::uint8_t preferred;
        std::uint8_t rival;
        Names first;
    };
    const std::uint8_t kPref = ChartRecord::kPreferred;
    const std::uint8_t kMark = ChartRecord::kLookupMark;
    // Suppression needs both single-best mode and a preferred reading. The lookup mark shields a
    // rival only from a preference that lacks the mark: in the fourth case N- and NP- survive, in
    // the fifth both sides are marked and they go.
    const Case cases[] = {
        {"not single-best", false, kPref, 0, {"N+", "N-", "NP+", "NP-"}},
        {"the rival and what is built on it go", true, kPref, 0, {"N+", "NP+"}},
        {"nothing preferred", true, 0, 0, {"N-", "NP-"}},
        {"a marked rival of an unmarked preference stays", true, kPref, kMark, {"N+", "N-", "NP+", "NP-"}},
        {"a marked preference suppresses marked rivals", true, kPref | kMark, kMark, {"N+", "NP+"}},
    };
    for (const Case& c : cases) EXPECT_EQ(FirstRecords(c.singleBest, c.preferred, c.rival), c.first) << c.name;
}

TEST(CellRulesTest, SuppressedRecordsTakeNoPartInBinaryRules) {
    ParseFixture f("rule NP -> N ADV\n");
    f.Word("n", "N", {"one"});
    f.WordIn(f.dictionary, "n", "N", {"two"});
    f.Word("adv", "ADV");
    f.Load({"n", "adv"});
    f.Cell(0, 0).items[0].flags = ChartRecord::kPreferred;
    f.sentence->flags |= SentenceAnalysis::kSingleBest;
    f.ParseCells();
    // One NP edge, built over the preferred noun only.
    const auto& records = f.Cell(0, 1).records;
    // Must stop the test on failure, as the next check reads `records[0]`. Its `first` is an index
    // into the records of the left daughter's cell, the one of word 0.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(f.Cell(0, 0).records[records[0].first].flags & ChartRecord::kPreferred,
              ChartRecord::kPreferred);
}

// Plain category names whose codes fall as the chain goes on.
std::vector<std::string> DescendingCategories(std::size_t count) {
    std::vector<std::string> names;
    for (int code = 1900; code > 100 && names.size() < count; --code) {
        const char* name = GetCategoryName(code);
        // Rules and words are given by name, so a name that resolves to a different code would
        // break the falling order the chain depends on.
        if (!name || !*name || CategoryCodeOfName(name) != code) continue;
        bool plain = true;
        for (const char* p = name; *p; ++p)
            plain = plain && ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9'));
        if (plain) names.push_back(name);
    }
    return names;
}

std::unique_ptr<ParseFixture> ChainFixture(std::size_t rules, const TranslatorOptions& options) {
    // Each rule makes a category below every one made so far, so each new
    // item lands before the closure's walk and is closed at once, one level
    // deeper.
    const std::vector<std::string> names = DescendingCategories(rules + 1);
    // Rule i rewrites name i as name i + 1, so a chain of n rules needs n + 1 names. The word
    // itself carries the first.
    std::string grammar;
    for (std::size_t i = 0; i < rules; ++i) grammar += "rule " + names[i + 1] + " -> " + names[i] + "\n";
    auto f = std::make_unique<ParseFixture>(grammar, options);
    f->Word("w", names[0]);
    f->Load({"w"});
    return f;
}

TEST(CellRulesTest, TheUnaryClosureNestsUpToItsStack) {
    auto f = ChainFixture(45, TranslatorOptions());
    f->ParseCells();
    // The word's own category and one more from each of the 45 rules. One rule more, as in the
    // next test, is too deep.
    EXPECT_EQ(f->Categories(0, 0).size(), 46u);
}

TEST(CellRulesTest, DeeperNestingHitsTheLimit) {
    TranslatorOptions noFallback;
    // With the fallback off, nothing takes the sentence over and the exception leaves `Parse`.
    noFallback.fallbackAllowed = 0;
    auto f = ChainFixture(46, noFallback);
    EXPECT_THROW(f->Parse(), HitLimitException);

    // With the fallback allowed the sentence is taken over by it.
    auto g = ChainFixture(46, TranslatorOptions());
    EXPECT_EQ(g->Parse(), kParsedByFallback);
    EXPECT_TRUE(g->sentence->flags & SentenceAnalysis::kFallbackUsed);
    // The lexical cover's one word under the fallback chain.
    ASSERT_EQ(g->sentence->roots.size(), 1u);
    EXPECT_EQ(g->sentence->fallbackRoots, 1);
    EXPECT_EQ(g->sentence->roots[0]->category, Cat("GLOMTOP"));
}

}  // namespace
}  // namespace pennaro
