/*
 * Checks how LexicalLookup::PreferChoice ranks a candidate entry against the current one, giving 1
 * for the candidate, -1 for the current entry and 0 for neither. The outcome depends on the entry
 * variants, on whether variant 5 is allowed in the sentence, and on the weights of the
 * dictionaries holding the entries. Each case therefore builds its own sentence, weights and
 * dictionaries.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "LookupFixtures.h"
#include "TestSentence.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "engine/ej/lookup/LexicalLookup.h"

namespace pennaro {
namespace {

// Variant 5 against variant 5 needs a clear lead: a difference of 1.5 decides, while 0.7 gives 0.
struct Choice {
    int variant;
    std::int16_t dictionary;  // 1 weighs 0, 2 weighs 1.5, 3 weighs 0.7
};

// An empty optional stands for a missing entry and reaches PreferChoice as a null pointer.
struct PreferCase {
    const char* name;
    std::optional<Choice> candidate;
    std::optional<Choice> current;
    bool variantFiveAllowed;
    int preference;
};

TEST(PreferChoiceTest, Table) {
    const PreferCase cases[] = {
        {"neither", std::nullopt, std::nullopt, true, 0},
        {"no current", Choice{0, 1}, std::nullopt, true, 1},
        {"no candidate", std::nullopt, Choice{5, 1}, true, -1},
        {"5 over 5, heavier", Choice{5, 2}, Choice{5, 1}, true, 1},
        {"5 over 5, less than one heavier", Choice{5, 3}, Choice{5, 1}, true, 0},
        {"5 over 5, lighter", Choice{5, 1}, Choice{5, 2}, true, -1},
        {"5 over 5, less than one lighter", Choice{5, 1}, Choice{5, 3}, true, 0},
        {"5 over 2", Choice{5, 1}, Choice{2, 2}, true, 1},
        {"5 over 0", Choice{5, 1}, Choice{0, 2}, true, 1},
        {"2 over 5", Choice{2, 2}, Choice{5, 1}, true, -1},
        {"2 over 2, heavier", Choice{2, 2}, Choice{2, 1}, true, 1},
        {"2 over 0, heavier", Choice{2, 2}, Choice{0, 1}, true, 1},
        {"2 over 0, lighter", Choice{2, 1}, Choice{0, 2}, true, -1},
        {"0 over nothing better", Choice{0, 2}, Choice{0, 1}, true, -1},
        {"4 is no candidate", Choice{4, 2}, Choice{0, 1}, true, -1},
        {"5 not allowed counts as 0", Choice{5, 2}, Choice{2, 1}, false, -1},
        {"2 over 5 not allowed", Choice{2, 1}, Choice{5, 2}, false, -1},
    };
    for (const PreferCase& c : cases) {
        TestSentence sentence({"word"});
        SentenceAnalysis& analysis = sentence.analysis();
        // When this is 0 a 5 ranks like a 0, so a current 5 in dictionary 2 still beats a 2 in
        // dictionary 1, by weight.
        analysis.variant5Allowed = c.variantFiveAllowed ? 1 : 0;
        analysis.dictionaryPriorities = DictionaryWeights();
        analysis.dictionaryPriorities.SetWeight(1, 1.0);
        analysis.dictionaryPriorities.SetWeight(2, 2.5);
        analysis.dictionaryPriorities.SetWeight(3, 1.7);
        analysis.dictionaryPriorities.Normalise();
        // Entries live only as long as their dictionary.
        std::vector<Dictionary_EX> dictionaries;
        // Each entry gets a dictionary of its own, since the weight is found by dictionary id and
        // the two sides must be able to differ. Spelling and category 22 are the same for both,
        // leaving variant and weight to decide.
        auto make = [&](const std::optional<Choice>& choice) -> std::optional<FinePOS_EX> {
            if (!choice) return std::nullopt;
            dictionaries.push_back(MakeTemporaryDictionary());
            dictionaries.back().SetDictionaryId(choice->dictionary);
            return AddWord(dictionaries.back(), "word", 22, choice->variant);
        };
        const std::optional<FinePOS_EX> candidate = make(c.candidate);
        const std::optional<FinePOS_EX> current = make(c.current);
        EXPECT_EQ(LexicalLookup::PreferChoice(analysis, candidate ? &*candidate : nullptr,
                                              current ? &*current : nullptr),
                  c.preference)
            << c.name;
    }
}

}  // namespace
}  // namespace pennaro
