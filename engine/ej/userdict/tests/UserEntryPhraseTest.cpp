#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ej/fixups/EntryPattern.h"
#include "engine/ej/userdict/UserEntryPhrase.h"
#include "platform/testsupport/Sjis.h"

namespace pennaro {
namespace {

using test::Sjis;
using namespace UserEntryPOS;
using namespace AdvancedVerbSubtype;

UserEntryCategory VerbOf(int subtype, int form = 0) {
    return {Verb, form, subtype, 0, 0};
}

struct PhraseRow {
    UserEntryCategory category;
    std::vector<std::string> postpositions;  // UTF-8
    std::string phrase;
    std::size_t groups;  // as the entry-pattern parser reads the phrase
};

std::vector<std::string> InSjis(const std::vector<std::string>& utf8) {
    std::vector<std::string> out;
    for (const auto& text : utf8) out.push_back(Sjis(text));
    return out;
}

TEST(UserEntryPhrase, EveryPatternCompilesToAPhraseTheEntryPatternParserReads) {
    const PhraseRow rows[] = {
        // The seventeen patterns.
        {{Adverb}, {}, "", 0},
        {{Noun}, {}, "", 0},
        {{Conjunction}, {}, "", 0},
        {{Preposition, 0, 0, PrepositionType::Adjectivish}, {}, "", 0},
        {{Preposition, 0, 0, PrepositionType::Adverbish}, {}, "", 0},
        {{PrepositionalPhrase}, {}, "", 0},
        {{Adjective, 0, 0, 0, AdjectiveType::Adj_plain}, {}, "", 0},
        {{Adjective, 0, 0, 0, AdjectiveType::Adj_prep}, {"の"}, "(NP* :+no:Gen) (PREP :=DEL03)", 2},
        {VerbOf(VI), {}, "", 0},
        {VerbOf(VI_part), {}, "", 0},
        {VerbOf(VI_prep), {"から"}, "(NP* :+kara:PostP) (PREP :=DEL03)", 2},
        {VerbOf(VI_part_prep), {"に"}, "(NP* :+ni:PostP) (PREP :=DEL03)", 2},
        {VerbOf(VT), {"を"}, "(NP* :+wo:Acc)", 1},
        {VerbOf(VT_part), {"が"}, "(NP* :+ga:Nom)", 1},
        {VerbOf(VT_prep),
         {"を", "に"},
         "(NP* :+wo:Acc) (?ADVP*) (NP* :+ni:PostP) (PREP :=DEL03)",
         4},
        {VerbOf(VT_part_prep),
         {"を", "と"},
         "(NP* :+wo:Acc) (?ADVP*) (NP* :+to:PostP) (PREP :=DEL03)",
         4},
        {VerbOf(VReporting), {"ことを"}, "(NCOMP :=koto-wo:Acc)", 1},
        // Edge cases.
        {VerbOf(VReporting), {"と"}, "(NCOMP :=to:PostP)", 1},
        {VerbOf(VReporting), {"ことについて"}, "(NCOMP :=kotonituite:PostP)", 1},
        {VerbOf(VT), {""}, "(NP* :+:PostP)", 1},
        {VerbOf(VT), {}, "(NP* :+:PostP)", 1},  // missing counts as empty
        {VerbOf(VReporting), {""}, "(NCOMP :=:PostP)", 1},
        {VerbOf(VT_prep), {"を"}, "(NP* :+wo:Acc) (?ADVP*) (NP* :+:PostP) (PREP :=DEL03)", 4},
        {VerbOf(VT), {"ga"}, "(NP* :+ga:Nom)", 1},
        {VerbOf(VI_prep), {"カラ"}, "(NP* :+kara:PostP) (PREP :=DEL03)", 2},
        {VerbOf(VT, 3), {"を"}, "(NP* :+wo:Acc)", 1},
        {VerbOf(VT), {"を", "に", "で"}, "(NP* :+wo:Acc)", 1},
        {{Adverb}, {"を"}, "", 0},
        {VerbOf(VT), {"迄"}, "(NP* :+wo<迄>:PostP)", 1},
        {VerbOf(VT), {"<を>"}, "(NP* :+wo:Acc)", 1},
        {VerbOf(VT), {"GA"}, "(NP* :+wo<GA>:PostP)", 1},
        {VerbOf(VT), {"a) (b"}, "(NP* :+wo<a) (b>:PostP)", 1},
    };
    for (const PhraseRow& row : rows) {
        SCOPED_TRACE(row.phrase);
        const std::string phrase = CompileUserEntryPhrase(row.category, InSjis(row.postpositions));
        EXPECT_EQ(phrase, Sjis(row.phrase));
        const auto parsed = ParseEntryPattern(phrase);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->Count(), row.groups);
    }
}

TEST(UserEntryPhrase, TheGroupsOfAPhraseAsTheParserReadsThem) {
    const auto parsed =
        ParseEntryPattern(CompileUserEntryPhrase(VerbOf(VT_prep), {Sjis("を"), Sjis("迄")}));
    ASSERT_TRUE(parsed.has_value());
    ASSERT_EQ(parsed->Count(), 4u);
    EXPECT_EQ(parsed->groups[0].name, "NP");
    EXPECT_TRUE(parsed->groups[0].prefix);
    EXPECT_EQ(parsed->groups[0].op, EntryPatternOp::kPlus);
    EXPECT_EQ(parsed->groups[0].plainText, "wo");
    EXPECT_EQ(parsed->groups[1].gap, EntryPatternGap::kOptional);
    EXPECT_EQ(parsed->groups[2].plainText, "wo");
    EXPECT_EQ(parsed->groups[2].japaneseText, Sjis("迄"));
    EXPECT_EQ(parsed->groups[3].name, "PREP");
    EXPECT_EQ(parsed->groups[3].op, EntryPatternOp::kEquals);
}

TEST(UserEntryPhrase, CategoriesWithoutAPatternAreRefused) {
    const UserEntryCategory rows[] = {
        {Adjective, 0, 0, 0, AdjectiveType::NotApplicable},
        {Adjective, 0, 0, 0, 3},
        VerbOf(NotApplicable),
        VerbOf(10),
        {Preposition, 0, 0, PrepositionType::NotApplicable},
        {0},
        {8},
    };
    for (const UserEntryCategory& category : rows) {
        EXPECT_EQ(FindPhrasePattern(category), nullptr);
        try {
            CompileUserEntryPhrase(category, {Sjis("を")});
            ADD_FAILURE() << "compiled";
        } catch (const UserEntryPhraseError& e) {
            EXPECT_EQ(e.GetReason(), UserEntryPhraseError::kNoPattern);
        }
    }
}

TEST(UserEntryPhrase, AStrayFieldOfAnotherPartOfSpeechDoesNotChangeThePattern) {
    EXPECT_EQ(FindPhrasePattern({Noun, 1, VT, 2, 1}), FindPhrasePattern({Noun}));
    EXPECT_EQ(CompileUserEntryPhrase({Verb, 4, VT, 2, 1}, {Sjis("を")}), "(NP* :+wo:Acc)");
}

TEST(UserEntryPhrase, APhraseLongerThanTheLimitIsRefusedNeverCut) {
    std::string kanji;
    for (int i = 0; i < 1100; ++i) kanji += Sjis("迄");
    EXPECT_FALSE(PostpositionFitsNotation(kanji));
    try {
        CompileUserEntryPhrase(VerbOf(VT_prep), {kanji, kanji});
        ADD_FAILURE() << "compiled";
    } catch (const UserEntryPhraseError& e) {
        EXPECT_EQ(e.GetReason(), UserEntryPhraseError::kTooLong);
    }
    EXPECT_TRUE(PostpositionFitsNotation(Sjis("迄")));
    EXPECT_TRUE(PostpositionFitsNotation(Sjis("ことについて")));
}

TEST(UserEntryPhrase, KanaPostpositionMenusPerCategory) {
    const std::vector<std::string> general =
        InSjis({"を", "に", "から", "と", "で", "へ", "まで", "より", "の", "が"});
    const std::vector<std::string> reporting = InSjis({"と", "ことを", "ことについて"});
    const std::vector<std::string> none;
    const struct {
        UserEntryCategory category;
        const std::vector<std::string>* menu;
    } rows[] = {
        {VerbOf(VT), &general},
        {VerbOf(VT_prep), &general},
        {VerbOf(VT_part), &general},
        {VerbOf(VT_part_prep), &general},
        {VerbOf(VI_prep), &general},
        {VerbOf(VI_part_prep), &general},
        {VerbOf(NotApplicable), &general},
        {VerbOf(VI), &none},
        {VerbOf(VI_part), &none},
        {VerbOf(VReporting), &reporting},
        {{Adjective, 0, 0, 0, AdjectiveType::Adj_prep}, &general},
        {{Adjective, 0, 0, 0, AdjectiveType::Adj_plain}, &none},
        {{Noun}, &none},
        {{Adverb}, &none},
        {{Preposition, 0, 0, PrepositionType::Adverbish}, &none},
        {{Noun, 0, VT}, &none},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << row.category.partOfSpeech << "/" << row.category.verbSubtype);
        EXPECT_EQ(GetKanaPostpositionMenu(row.category), *row.menu);
        // Every category with postposition slots offers some.
        const PhrasePattern* pattern = FindPhrasePattern(row.category);
        if (pattern && pattern->slots > 0) {
            EXPECT_FALSE(GetKanaPostpositionMenu(row.category).empty());
        }
    }
}

}  // namespace
}  // namespace pennaro
