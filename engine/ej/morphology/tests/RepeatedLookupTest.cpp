// Looking the same derivable words up again reuses what the first lookup
// derived: the scratch dictionary does not grow and no reading is doubled.
#include <gtest/gtest.h>

#include "engine/ej/compiled/tests/CompiledFixture.h"
#include "engine/ej/morphology/RewritingDictionary.h"
#include "engine/ej/morphology/tests/MorphologyFixtures.h"

namespace pennaro {
namespace {

using namespace testing;

// Six of the seven words give one entry each. "axes" gives none, because its stem "ax" is too
// short to be used.
const char* const kWords[] = {"boxes", "Remake", "remake", "wolves", "classes", "axes", "glass"};

// What one pass over the words found. The two vectors run in parallel: readings[i] is the number
// of fine POSes entries[i] had at that moment.
struct Snapshot {
    std::vector<Entry_EX> entries;
    std::vector<std::size_t> readings;
};

Snapshot LookUpAll(const Dictionary_EX& rewriting) {
    Snapshot s;
    for (const char* word : kWords)
        for (const Entry_EX& e : Entries(rewriting.Lookup(word))) {
            s.entries.push_back(e);
            s.readings.push_back(FinePOSCount(e));
        }
    return s;
}

// Runs the same words twice through one rewriting dictionary and compares the sizes of its scratch
// dictionary. The base must hold the stems of kWords, and "glass" as a headword, or the fixed
// counts below fail.
void ExpectSecondLookupAddsNothing(const Dictionary_EX& base) {
    Dictionary_EX rewriting = MakeRewriting(base, ShippedTables());
    // A reference to the live scratch, not a copy, so the later counts show what the second pass
    // did to it.
    auto& scratch = dynamic_cast<RewritingDictionaryRep_&>(*rewriting.Body()).Scratch();
    const Snapshot first = LookUpAll(rewriting);
    // boxes, Remake, remake, wolves, classes and glass itself.
    ASSERT_EQ(first.entries.size(), 6u);
    const std::size_t entries = EntryCount(scratch.Dictionary());
    const std::size_t derivations = scratch.DerivationCount();
    // One fewer than the entries found: "glass" is handed out from the base and needs no derived
    // entry.
    EXPECT_EQ(entries, 5u);

    const Snapshot second = LookUpAll(rewriting);
    EXPECT_EQ(EntryCount(scratch.Dictionary()), entries);
    EXPECT_EQ(scratch.DerivationCount(), derivations);
    ASSERT_EQ(second.entries.size(), first.entries.size());
    for (std::size_t i = 0; i < first.entries.size(); ++i) {
        EXPECT_TRUE(second.entries[i].IsSameEntry(first.entries[i])) << i;
        EXPECT_EQ(second.readings[i], 1u) << i;
        // The handles of the first pass are counted again, because a reading added to a reused
        // entry would show up there as well.
        EXPECT_EQ(FinePOSCount(first.entries[i]), 1u) << i;
    }
}

TEST(RepeatedLookup, InMemoryDictionary) {
    Dictionary_EX base = MakeTemporaryDictionary();
    base.SetDictionaryId(3);
    AddEntry(base, "box", {CountNoun("hako")});
    AddEntry(base, "class", {CountNoun("kurasu")});
    AddEntry(base, "wolf", {CountNoun("ookami")});
    AddEntry(base, "glass", {CountNoun("garasu")});
    AddEntry(base, "ax", {CountNoun("ono")});
    AddEntry(base, "make", {Verb("VT01", "tukur-")});
    // Kept beside "make" so that "Remake" and "remake" each have a stem of their own, and neither
    // gets two.
    AddEntry(base, "Make", {Verb("VT01", "MAKE")});
    ExpectSecondLookupAddsNothing(base);
}

// The same words and targets as above, but served from a compiled dictionary, so reuse must not
// depend on the base being in memory.
TEST(RepeatedLookup, CompiledDictionary) {
    FixtureDictionary d;
    d.id = 3;
    auto noun = [](const char* target) {
        FixtureFinePOS fp;
        fp.pos = CategoryCode("N");
        fp.featureBlock = ShortFeatureBlock(kCountNoun, kNounString1, kNounString2);
        FixtureParaphrase pp;
        pp.target = target;
        pp.targetPOS = 134;
        fp.paraphrases.push_back(pp);
        return fp;
    };
    auto verb = [](const char* target) {
        FixtureFinePOS fp;
        fp.pos = CategoryCode("VT01");
        fp.featureBlock = ShortFeatureBlock("P1I0__0000", "", "");
        FixtureParaphrase pp;
        pp.target = target;
        pp.targetPOS = 194;
        fp.paraphrases.push_back(pp);
        return fp;
    };
    // Keys sorted in headword order.
    d.entries = {{"ax", {noun("ono")}},       {"box", {noun("hako")}},  {"class", {noun("kurasu")}},
                 {"glass", {noun("garasu")}}, {"make", {verb("tukur-")}}, {"Make", {verb("MAKE")}},
                 {"wolf", {noun("ookami")}}};
    // Each key gives an index into d.entries. Keys are in small letters, so "make" is listed
    // twice, for entry 4 ("make") and entry 5 ("Make").
    d.keys = {{"ax", 0}, {"box", 1}, {"class", 2}, {"glass", 3}, {"make", 4}, {"make", 5}, {"wolf", 6}};
    ExpectSecondLookupAddsNothing(OpenFixtureDictionary(d));
}

}  // namespace
}  // namespace pennaro
