#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/ej/browse/EntryAttributeNames.h"

namespace pennaro::browse {
namespace {

std::string Narrow(std::u16string_view text) {
    return std::string(text.begin(), text.end());
}

TEST(EntryAttributeNamesTest, CategoryCodesGiveTheirNames) {
    const struct {
        std::string_view code;
        std::u16string_view pos;
        std::u16string_view subPos;
    } cases[] = {
        {"N", u"Noun", u"Unknown"},
        {"NP", u"Noun", u"Unknown"},
        {"NCOMP", u"Special", u"Unknown"},  // five characters, no noun prefix
        {"PRN_he", u"Noun", u"Unknown"},
        {"NEG-PRN-ALL", u"Noun", u"Unknown"},
        {"VT07e", u"Verb", u"Transitive/Particle/Preposition"},
        {"VT07", u"Verb", u"Transitive/Particle"},
        {"VT01", u"Verb", u"Transitive"},
        {"VT01e", u"Verb", u"Special"},
        {"VT02", u"Verb", u"Special"},
        {"VT16", u"Verb", u"TransitiveReporting"},
        {"VI04", u"Verb", u"Intransitive/Particle/Preposition"},
        {"VIx1", u"Special", u"Unknown"},  // no digit in third place: no verb
        {"VT", u"Special", u"Unknown"},
        {"VX01", u"Special", u"Unknown"},
        {"ADJ", u"Adjective", u"Plain"},
        {"ADJ04", u"Adjective", u"Preposition"},
        {"ADJ05", u"Adjective", u"Special"},
        {"QUADJless", u"Adjective", u"Special"},
        {"ADJUNCT", u"Special", u"Unknown"},
        {"ADJUNCTIVE", u"Special", u"Unknown"},
        {"ADV", u"Adverb", u"Unknown"},
        {"NEG-ADV3", u"Adverb", u"Unknown"},
        {"PREP2", u"Preposition", u"Unknown"},  // no feature text given
        {"PPIdiomL1", u"Prepositional Phrase", u"Unknown"},
        {"LOC1", u"Prepositional Phrase", u"Unknown"},
        {"NEG-LOC", u"Prepositional Phrase", u"Unknown"},
        {"CONJwhen", u"Conjunction", u"Unknown"},
        {"SCONJso", u"Conjunction", u"Unknown"},
        {"", u"Special", u"Unknown"},
        {"adj", u"Special", u"Unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code));
        std::u16string pos = u"stale", subPos = u"stale";
        DescribeCategoryCode(c.code, pos, &subPos);
        EXPECT_EQ(pos, c.pos);
        EXPECT_EQ(subPos, c.subPos);
        EXPECT_EQ(POSNameOfCategoryCode(c.code), c.pos);
    }
}

TEST(EntryAttributeNamesTest, PrepositionsTakeTheirKindFromFeatureFieldOne) {
    const struct {
        std::string_view field1;
        std::u16string_view subPos;
    } cases[] = {
        {"0001", u"Adjectivish"}, {"00010", u"Adjectivish"}, {"00011", u"Adjectivish"},
        {"00001", u"Adverbish"},  {"000", u"Unknown"},       {"0000", u"Unknown"},
        {"", u"Unknown"},         {"00002", u"Unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field1));
        std::u16string pos, subPos;
        DescribeCategoryCode("PREP2", pos, &subPos, &c.field1);
        EXPECT_EQ(pos, u"Preposition");
        EXPECT_EQ(subPos, c.subPos);
        // The feature text speaks only for prepositions.
        DescribeCategoryCode("ADV", pos, &subPos, &c.field1);
        EXPECT_EQ(subPos, u"Unknown");
    }
}

TEST(EntryAttributeNamesTest, InflectionNamesSelectFeatureCodes) {
    const struct {
        std::u16string_view name;
        std::string_view featureCode;
        bool selected;
    } cases[] = {
        {u"Singular", "", true},  // an empty noun feature code is singular...
        {u"Plural", "", false},   // ...and not plural
        {u"Singular", "S", true},
        {u"Singular", "P", false},
        {u"Plural", "P", true},
        {u"Plural", "XP", false},
        {u"Infinitive", "XXI", true},
        {u"Infinitive", "XX", false},
        {u"Past", "X2", true},
        {u"Past", "2", false},
        {u"Past Participle", "XXXD", true},
        {u"Past Participle", "XXD", false},
        {u"3rd Person", "S", true},
        {u"3rd Person", "", false},
        {u"Present Participle", "XXG", true},
        {u"Present Participle", "XXI", false},
        {u"Adjective Base Form", "", true},
        {u"Adjective Comparitive", "P2", true},
        {u"Adjective Superlative", "anything", true},
        {u"Adverb Base Form", "", true},
        {u"Conjunction Base Form", "S", true},
        {u"Preposition Base Form", "", true},
        {u"Prepositional Phrase Base Form", "", true},
        {u"Special POS", "P", true},
        {u"Match Any Inflection", "", true},
        {u"Match Any Inflection", "PXGD", true},
        {u"Adjective Comparative", "", false},  // spelled otherwise than the table
        {u"No Such Form", "", false},
        {u"No Such Form", "P2IDSG", false},
        {u"plural", "P", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.name) + " / " + std::string(c.featureCode));
        EXPECT_EQ(InflectionNameSelects(c.name, c.featureCode), c.selected);
    }
}

TEST(EntryAttributeNamesTest, JapaneseInflectionsGiveConjugationCodes) {
    const struct {
        std::u16string_view name;
        const char* code;  // null: no code, the stored translation is answered
    } cases[] = {
        {u"Verb Present", "Present"},
        {u"Past", "Past"},
        {u"Verb Negative", "Neg"},
        {u"Verb TE Form", "Cont"},
        {u"Verb Causative", "Cause"},
        {u"Verb Passive", "Passive"},
        {u"Adjective Present", "Present"},
        {u"Adjective Past", "Past"},
        {u"Adjective Attributive", "Attributive"},
        {u"Adjective Negative", "Neg"},
        {u"Adjective Past Negative", "Neg-P"},
        {u"Prepositional Phrase Past", "Past"},
        {u"Verb Base Form", nullptr},
        {u"Noun Base Form", nullptr},
        {u"Special POS", nullptr},
        {u"No Such Form", nullptr},
        {u"verb negative", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        const std::optional<std::string_view> code = ConjugationCodeOfInflection(c.name);
        ASSERT_EQ(code.has_value(), c.code != nullptr);
        if (code) {
            EXPECT_EQ(*code, c.code);
        }
    }
}

TEST(EntryAttributeNamesTest, UserEntryCodesAndTheirNames) {
    const struct {
        std::u16string_view (*nameOf)(int);
        int code;
        std::u16string_view name;
    } cases[] = {
        {UserEntryPOSName, 1, u"Adjective"},
        {UserEntryPOSName, 3, u"Noun"},
        {UserEntryPOSName, 7, u"Prepositional Phrase"},
        {UserEntryPOSName, 0, u""},
        {UserEntryPOSName, 8, u""},
        {VerbSubtypeName, 1, u"Transitive"},
        {VerbSubtypeName, 7, u"Intransitive/Particle"},
        {VerbSubtypeName, 9, u"TransitiveReporting"},
        {VerbSubtypeName, 0, u""},
        {VerbSubtypeName, 10, u""},
        {VerbSubtypeName, -1, u""},
        {AdjectiveSubtypeName, 1, u"Plain"},
        {AdjectiveSubtypeName, 2, u"Preposition"},
        {AdjectiveSubtypeName, 3, u""},
        {PrepositionSubtypeName, 1, u"Adjectivish"},
        {PrepositionSubtypeName, 2, u"Adverbish"},
        {PrepositionSubtypeName, 0, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(c.nameOf(c.code), c.name);
    }
}

TEST(EntryAttributeNamesTest, EveryNamedSubPartOfSpeechIsListedForItsPartOfSpeech) {
    for (int subtype = 1; subtype <= 9; ++subtype) {
        const auto names = SubPartOfSpeechNames(u"Verb");
        EXPECT_NE(std::find(names.begin(), names.end(), VerbSubtypeName(subtype)), names.end())
            << subtype;
    }
    for (int subtype = 1; subtype <= 2; ++subtype) {
        const auto adjective = SubPartOfSpeechNames(u"Adjective");
        EXPECT_NE(std::find(adjective.begin(), adjective.end(), AdjectiveSubtypeName(subtype)),
                  adjective.end());
        const auto preposition = SubPartOfSpeechNames(u"Preposition");
        EXPECT_NE(
            std::find(preposition.begin(), preposition.end(), PrepositionSubtypeName(subtype)),
            preposition.end());
    }
    EXPECT_TRUE(SubPartOfSpeechNames(u"Noun").empty());
    EXPECT_TRUE(SubPartOfSpeechNames(u"verb").empty());
}

}  // namespace
}  // namespace pennaro::browse
