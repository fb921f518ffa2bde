/*
 * Checks how ReconcileTechnicalEntries settles technical dictionary words against system
 * dictionary words in the chart. Each test puts entries into cells with Add, reconciles once and
 * reads the cells back. A technical entry is dropped if the system word names the same topics;
 * otherwise it can be replaced by clones that carry the system noun's semantic atoms. The clones
 * live in the sentence's cloneDictionaries, so the technical dictionary keeps its own entry.
 */
#include "engine/ej/lookup/TechnicalEntries.h"

#include <gtest/gtest.h>


#include "LookupFixtures.h"
#include "TestSentence.h"
#include "engine/ej/features/CoreDiagnostics.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"

namespace pennaro {
namespace {

constexpr std::int16_t kTechnicalId = 150;

Dictionary_EX MakeDictionary(std::int16_t id) {
    Dictionary_EX dictionary = MakeTemporaryDictionary();
    dictionary.SetDictionaryId(id);
    return dictionary;
}

DomainSet Domains(std::initializer_list<int> numbers) {
    DomainSet set;
    for (int n : numbers) set.Add(n);
    return set;
}

// Fills only the first slot and leaves the other atoms zero. The loop does not check the length,
// so the list must fit the atoms array; the longest one used here has ten.
SemanticSlots SlotsWithAtoms(std::initializer_list<std::int16_t> atoms) {
    SemanticSlots slots{};
    std::size_t i = 0;
    for (std::int16_t atom : atoms) slots[0].atoms[i++] = atom;
    return slots;
}

// Holds one dictionary of each kind, told apart by id: 1 for system, 150 for technical and 10000
// for user.
class TechnicalEntriesTest : public ::testing::Test {
protected:
    TechnicalEntriesTest()
        : system_(MakeDictionary(1)),
          technical_(MakeDictionary(kTechnicalId)),
          user_(MakeDictionary(10000)),
          sentence_({"the", "cell"}),
          services_(TestServices()),
          lookup_(sentence_.analysis(), chart_, services_) {
        // Run is not called in these tests, so the chart is sized here for the two tokens.
        chart_.Reset(2);
    }

    // Adds a new word on each call. The final M of the first feature string is what a clone turns
    // into N.
    FinePOS_EX TechnicalWord() {
        const FinePOS_EX word = AddWord(technical_, "cell", 22, 0, {"N0000000000M"});
        word.GetParaphrases().Current().SetTargetText("saibou");
        return word;
    }

    FinePOS_EX SystemNoun(const char* target, SemanticSlots slots) {
        const FinePOS_EX word = AddWord(system_, "cell");
        word.GetParaphrases().Current().SetTargetText(target);
        word.GetParaphrases().Current().SetSemanticSlots(slots);
        return word;
    }

    // Takes the first and last token of the cell, whereas Add takes the first token and a token
    // count.
    FinePOS_EX ChoiceAt(std::size_t first, std::size_t last, std::size_t i) {
        return chart_.ChoiceOf(chart_.Cell(first, last).items.at(i));
    }

    Dictionary_EX system_;
    Dictionary_EX technical_;
    Dictionary_EX user_;
    TestSentence sentence_;
    LookupServices services_;
    Chart chart_;
    // Must stay the last member: it is built from sentence_, chart_ and services_, and members are
    // constructed in the order of declaration.
    LexicalLookup lookup_;
};

TEST_F(TechnicalEntriesTest, DroppedWhenTheSystemWordHasTheSameTopics) {
    technical_.SetDomains(Domains({3, 7}));
    const FinePOS_EX system = SystemNoun("heya", {});
    // The same topics in another order and with unequal counts, which shows that only the set of
    // numbers is compared.
    system.SetDomainCounts({{7, 2}, {3, 1}});
    lookup_.Add(TechnicalWord(), 1, 1, false);
    lookup_.Add(system, 1, 1, false);
    lookup_.ReconcileTechnicalEntries();
    ASSERT_EQ(chart_.Cell(1, 1).items.size(), 1u);
    EXPECT_EQ(ChoiceAt(1, 1, 0).GetEntry().GetDictionary().GetDictionaryId(), 1);
}

TEST_F(TechnicalEntriesTest, DomainsOutsideTheRangeAreSkipped) {
    technical_.SetDomains(Domains({3, 80}));
    const FinePOS_EX system = SystemNoun("heya", {});
    // 81 and 0 fall outside the range and are skipped, while 80 is still inside it. That leaves 3
    // and 80, the technical dictionary's own topics.
    system.SetDomainCounts({{81, 1}, {3, 1}, {0, 2}, {80, 1}});
    EXPECT_EQ(DomainSetOfCounts(system), Domains({3, 80}));

    // Recorded after DomainSetOfCounts has run, so the check below sees what reconciling reports
    // and not an earlier message.
    RecordCoreDiagnostic("", "");
    lookup_.Add(TechnicalWord(), 1, 1, false);
    lookup_.Add(system, 1, 1, false);
    ASSERT_NO_THROW(lookup_.ReconcileTechnicalEntries());
    EXPECT_FALSE(LastCoreDiagnostic().empty());
    // The good pairs name the technical dictionary's topics.
    ASSERT_EQ(chart_.Cell(1, 1).items.size(), 1u);
    EXPECT_EQ(ChoiceAt(1, 1, 0).GetEntry().GetDictionary().GetDictionaryId(), 1);
}

TEST_F(TechnicalEntriesTest, OnlyBadDomainNumbersNameNoTopics) {
    technical_.SetDomains(Domains({3}));
    const FinePOS_EX system = SystemNoun("heya", {});
    system.SetDomainCounts({{-3, 1}});
    lookup_.Add(TechnicalWord(), 1, 1, false);
    lookup_.Add(system, 1, 1, false);
    ASSERT_NO_THROW(lookup_.ReconcileTechnicalEntries());
    // With -3 skipped no topic remains, which does not equal the set holding 3, so both entries
    // stay.
    EXPECT_EQ(chart_.Cell(1, 1).items.size(), 2u);
}

TEST_F(TechnicalEntriesTest, SameTranslationTakesTheSystemSlots) {
    lookup_.Add(TechnicalWord(), 1, 1, false);
    lookup_.Add(SystemNoun("saibou", SlotsWithAtoms({41, 7})), 1, 1, false);
    lookup_.ReconcileTechnicalEntries();
    ASSERT_EQ(chart_.Cell(1, 1).items.size(), 2u);
    // The clone takes the place of the technical entry in the cell and keeps its dictionary id.
    const FinePOS_EX clone = ChoiceAt(1, 1, 0);
    EXPECT_EQ(clone.GetEntry().GetDictionary().GetDictionaryId(), kTechnicalId);
    EXPECT_EQ(sentence_.analysis().cloneDictionaries.count(kTechnicalId), 1u);
    const SemanticSlots slots = clone.GetParaphrases().Current().GetSemanticSlots();
    EXPECT_EQ(slots[0].atoms[0], 41);
    EXPECT_EQ(slots[0].atoms[1], 7);
    EXPECT_STREQ(clone.GetFeatureStrings().Field(0), "N0000000000N");
    // The technical dictionary itself is unchanged.
    EXPECT_STREQ(TechnicalWord().GetFeatureStrings().Field(0), "N0000000000M");
}

TEST_F(TechnicalEntriesTest, OtherwiseTheSystemNounAtomsInGroupsOfTen) {
    // With differing translations, the atoms of all the noun's paraphrases are merged, sorted and
    // freed of duplicates. These ten and the next three share the 3, giving 1 to 12: the first
    // clone takes 1 to 10, and the second takes 11 and 12.
    const FinePOS_EX system = SystemNoun("heya", SlotsWithAtoms({12, 3, 5, 1, 2, 4, 6, 7, 8, 9}));
    system.AddParaphrase().SetSemanticSlots(SlotsWithAtoms({11, 10, 3}));
    lookup_.Add(TechnicalWord(), 1, 1, false);
    lookup_.Add(system, 1, 1, false);
    lookup_.ReconcileTechnicalEntries();
    ASSERT_EQ(chart_.Cell(1, 1).items.size(), 3u);
    const SemanticSlots first = ChoiceAt(1, 1, 0).GetParaphrases().Current().GetSemanticSlots();
    // The second clone is appended after the system word, which keeps index 1.
    const SemanticSlots second = ChoiceAt(1, 1, 2).GetParaphrases().Current().GetSemanticSlots();
    EXPECT_EQ(first[0].flags & 3, 3);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(first[0].atoms[i], i + 1);
    EXPECT_EQ(second[0].atoms[0], 11);
    EXPECT_EQ(second[0].atoms[1], 12);
    EXPECT_EQ(second[0].atoms[2], 0);
    EXPECT_EQ(ChoiceAt(1, 1, 2).GetEntry().GetDictionary().GetDictionaryId(), kTechnicalId);
}

TEST_F(TechnicalEntriesTest, LongerCellsBorrowTheLastWordsAtoms) {
    // A count of 2 from token 0 fills cell (0, 1). The atoms come from the system noun in the cell
    // of the last token alone.
    lookup_.Add(TechnicalWord(), 0, 2, false);  // over both tokens
    lookup_.Add(SystemNoun("heya", SlotsWithAtoms({9})), 1, 1, false);
    lookup_.ReconcileTechnicalEntries();
    const SemanticSlots slots = ChoiceAt(0, 1, 0).GetParaphrases().Current().GetSemanticSlots();
    EXPECT_EQ(slots[0].atoms[0], 9);
}

TEST_F(TechnicalEntriesTest, WithoutAtomsOrOfOtherDictionariesNothingChanges) {
    const FinePOS_EX technical = TechnicalWord();
    const FinePOS_EX userWord = AddWord(user_, "cell");
    lookup_.Add(technical, 1, 1, false);
    lookup_.Add(userWord, 1, 1, false);
    lookup_.ReconcileTechnicalEntries();
    ASSERT_EQ(chart_.Cell(1, 1).items.size(), 2u);
    // The user dictionary's word is no source of atoms, so the very same entries must remain, not
    // copies.
    EXPECT_TRUE(ChoiceAt(1, 1, 0).IsSame(technical));
    EXPECT_TRUE(ChoiceAt(1, 1, 1).IsSame(userWord));
    EXPECT_TRUE(sentence_.analysis().cloneDictionaries.empty());
}

}  // namespace
}  // namespace pennaro
