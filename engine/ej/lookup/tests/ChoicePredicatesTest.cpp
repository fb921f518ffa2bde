/*
 * Checks the predicates that decide whether a translation may be used for a sentence: domain
 * restriction, suppression by learning, and a style that is not allowed. Each table row sets up
 * one word with one altered translation and asks each predicate in turn. The combined predicate
 * must hold exactly when one of the three does. A separate test covers the mode in which domain 1
 * is accepted without being active.
 */
#include "engine/ej/lookup/ChoicePredicates.h"

#include <gtest/gtest.h>

#include "LookupFixtures.h"
#include "TestSentence.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"

namespace pennaro {
namespace {

DomainSet Domain(int d) {
    DomainSet set;
    set.Add(d);
    return set;
}

// The settings of one translation and the answer expected from each predicate. The answer of
// IsExcludedChoice is worked out from the last three fields and has no column.
struct PredicateCase {
    const char* name;
    int style;
    bool marked;
    int domain;         // of the translation; 7 is the sentence's active one
    float learned;      // 0: nothing learned
    bool withLearning;  // the learning interface is handed over
    bool restricted;
    bool suppressed;
    bool disallowed;
};

// Styles 4 and -2 have no switch among the three and are expected to be disallowed, while style 0
// needs none. A domain restricts only marked translations, and a positive learned value lifts that
// restriction.
TEST(ChoicePredicatesTest, Table) {
    // Style switches: 1 on, 2 off, 3 on.
    const PredicateCase cases[] = {
        {"plain", 0, false, 3, 0, true, false, false, false},
        {"style 1", 1, false, 3, 0, true, false, false, false},
        {"style 2", 2, false, 3, 0, true, false, false, true},
        {"style 3", 3, false, 3, 0, true, false, false, false},
        {"style 4", 4, false, 3, 0, true, false, false, true},
        {"negative style", -2, false, 3, 0, true, false, false, true},
        {"marked, inactive domain", 0, true, 3, 0, true, true, false, false},
        {"marked, active domain", 0, true, 7, 0, true, false, false, false},
        {"unmarked, inactive domain", 0, false, 3, 0, true, false, false, false},
        {"marked, inactive, taught", 0, true, 3, 0.5f, true, false, false, false},
        {"marked, inactive, taught, no interface", 0, true, 3, 0.5f, false, true, false, false},
        {"suppressed", 0, false, 3, -1.0f, true, false, true, false},
        {"suppressed, no interface", 0, false, 3, -1.0f, false, false, false, false},
        {"marked, inactive, suppressed", 0, true, 3, -1.0f, true, false, true, false},
    };
    for (const PredicateCase& c : cases) {
        Dictionary_EX dictionary = MakeTemporaryDictionary();
        const FinePOS_EX word = AddWord(dictionary, "word");
        const Paraphrase_EX translation = word.GetParaphrases().Current();
        translation.SetParaphraseCode3(c.style);
        translation.SetParaphraseMark(c.marked);
        translation.SetParaphraseDomains(Domain(c.domain));
        ChoiceLearning* learning = ActiveLearningOf(word);
        ASSERT_NE(learning, nullptr);
        // The value is stored even when the row then withholds the interface. Such rows show that
        // a stored -1 or 0.5 has no effect unless the interface is handed over.
        if (c.learned != 0) learning->SetLearned(word, translation, c.learned);
        if (!c.withLearning) learning = nullptr;

        TestSentence sentence({"word"});
        SentenceAnalysis& analysis = sentence.analysis();
        analysis.styleSwitches = {1, 0, 1};
        // The counts are indexed from zero, so index 6 is domain 7. Domain 3 is left without a
        // count and stays inactive.
        analysis.domains.counts[6] = 3;

        EXPECT_EQ(IsDomainRestricted(analysis, word, translation, learning), c.restricted) << c.name;
        EXPECT_EQ(IsSuppressed(word, translation, learning), c.suppressed) << c.name;
        EXPECT_EQ(IsDisallowedStyle(analysis, translation), c.disallowed) << c.name;
        EXPECT_EQ(IsExcludedChoice(analysis, word, translation, learning),
                  c.restricted || c.suppressed || c.disallowed)
            << c.name;
    }
}

// The same marked translation is asked about twice with only the mode changed between. Domain 1
// has no count, so the first answer is restricted; no learning interface is passed that could lift
// it.
TEST(ChoicePredicatesTest, FirstDomainModeAcceptsDomainOne) {
    Dictionary_EX dictionary = MakeTemporaryDictionary();
    const FinePOS_EX word = AddWord(dictionary, "word");
    const Paraphrase_EX translation = word.GetParaphrases().Current();
    translation.SetParaphraseMark(true);
    translation.SetParaphraseDomains(Domain(1));
    TestSentence sentence({"word"});
    EXPECT_TRUE(IsDomainRestricted(sentence.analysis(), word, translation, nullptr));
    sentence.analysis().domains.mode = DomainCounts::kFirstDomainMode;
    EXPECT_FALSE(IsDomainRestricted(sentence.analysis(), word, translation, nullptr));
}

}  // namespace
}  // namespace pennaro
