/*
 * Checks the clause rule tables from three sides: small inline sources parsed into tables, broken
 * sources and compiled files that have to throw ClauseRulesError, and the shipped source parsed
 * directly against the same source compiled and read back. The inline sources are UTF-8 while the
 * Japanese keys of the tables are code page 932, so a lookup by a Japanese key goes through Sjis
 * first. The shipped source is read from the path in the PENNARO_JE_RULE_SOURCE macro, which the
 * build has to define.
 */
#include "engine/je/vendor/rules/ClauseRules.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/text/CodePage.h"

namespace pennaro::je {
namespace {

// Both conversions are dereferenced unchecked, so the argument must be valid UTF-8 whose
// characters code page 932 has.
std::string Sjis(const std::string& utf8) {
    return *EncodeCodePage(*DecodeCodePage(utf8, kCodePageUtf8), kCodePageShiftJis);
}

// Binary mode keeps the line ends as they are stored. A file that cannot be opened gives an empty
// string, which the calling test turns into a failure before it parses anything.
std::string ShippedSource() {
    std::ifstream in(PENNARO_JE_RULE_SOURCE, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(ClauseRules, SourceReadsIntoTablesKeyedInCodePage932) {
    // The source mixes a comment, a blank line and one row that ends in CR LF; "water" is looked
    // up below without the CR, so the parser has to drop it.
    const ClauseRules rules = ParseClauseRuleSource(
        "# a comment\n[particles]\nは\ttopic\t-\nに\tgoal\tto\n\n[teiru]\n知る\tstate\n結婚する\tchange\n"
        "[pronouns]\nI\tme\tmy\t1s\nthey\tthem\ttheir\t3p\n[uncountable]\nwater\r\n"
        "[time-prepositions]\nMonday\ton\n");
    ASSERT_EQ(rules.particles.size(), 2u);
    EXPECT_EQ(rules.particles.at(Sjis("は")).role, CaseRole::kTopic);
    // "-" in the preposition field reads as an empty string, not as a dash.
    EXPECT_EQ(rules.particles.at(Sjis("は")).preposition, "");
    EXPECT_EQ(rules.particles.at(Sjis("に")).preposition, "to");
    EXPECT_EQ(rules.TeiruOf(Sjis("知る")), TeiruMeaning::kState);
    EXPECT_EQ(rules.TeiruOf(Sjis("結婚する")), TeiruMeaning::kChange);
    // 食べる is in no row, so this checks the fallback to an action in progress.
    EXPECT_EQ(rules.TeiruOf(Sjis("食べる")), TeiruMeaning::kAction);
    ASSERT_NE(rules.PronounOf("them"), nullptr);
    EXPECT_EQ(rules.PronounOf("them")->subject, "they");
    EXPECT_TRUE(rules.PronounOf("their")->plural);
    // The lookup ignores case and accepts any of the three forms: "Me" finds the row whose subject
    // is "I".
    EXPECT_EQ(rules.PronounOf("Me")->person, 1);
    EXPECT_EQ(rules.PronounOf("table"), nullptr);
    EXPECT_TRUE(rules.uncountable.count("water"));
    EXPECT_EQ(rules.timePrepositions.at("Monday"), "on");
}

TEST(ClauseRules, ClauseJoiningAndAdverbTables) {
    const ClauseRules rules = ParseClauseRuleSource(
        "[subordinate-nouns]\n時\twhen\nため\tpurpose\n[adverbs]\nよく\toften\twell\t-\n時々\tsometimes\t-\t-\n"
        "もう\talready\tany more\tnow\n"
        "[thought-verbs]\n思う\tI\n言う\t-\n[ga-adjectives]\n背\t高い\ttall\n[persons]\nteacher\n"
        "[bare-senses]\n寝る\tgo to bed\tsleep\n帰る\tgo home\t-\n[person-pronouns]\nmother\tshe\n"
        "[means-nouns]\nbus\tby\n[plural-nouns]\nshoe\n[own-circle]\n友達\n[state-past]\n疲れる\n"
        "[dative-verbs]\nbuy\n[personal-adjectives]\nbusy\n");
    EXPECT_EQ(rules.subordinateNouns.at(Sjis("時")), Connective::kWhen);
    EXPECT_EQ(rules.subordinateNouns.at(Sjis("ため")), Connective::kPurpose);
    EXPECT_EQ(rules.adverbs.at(Sjis("よく")).english, "often");
    EXPECT_EQ(rules.adverbs.at(Sjis("よく")).negativeOrPotential, "well");
    EXPECT_EQ(rules.adverbs.at(Sjis("時々")).negativeOrPotential, "sometimes");  // "-": the same
    // The fourth field of よく is "-", which falls back to the first sense "often" and not to its
    // neighbour "well".
    EXPECT_EQ(rules.adverbs.at(Sjis("よく")).nonPast, "often");
    EXPECT_EQ(rules.adverbs.at(Sjis("もう")).nonPast, "now");
    EXPECT_EQ(rules.bareSenses.at(Sjis("寝る")).english, "go to bed");
    EXPECT_EQ(rules.bareSenses.at(Sjis("寝る")).progressive, "sleep");
    // A "-" for the ている sense repeats the plain sense in the same way.
    EXPECT_EQ(rules.bareSenses.at(Sjis("帰る")).progressive, "go home");
    EXPECT_EQ(rules.personPronouns.at("mother"), "she");
    EXPECT_EQ(rules.meansNouns.at("bus"), "by");
    EXPECT_TRUE(rules.pluralNouns.count("shoe"));
    EXPECT_TRUE(rules.ownCircle.count(Sjis("友達")));
    EXPECT_TRUE(rules.statePast.count(Sjis("疲れる")));
    EXPECT_TRUE(rules.dativeVerbs.count("buy"));
    EXPECT_TRUE(rules.personalAdjectives.count("busy"));
    EXPECT_EQ(rules.thoughtVerbs.at(Sjis("思う")), "I");
    // Here "-" stands for no subject at all, so it becomes an empty string instead of copying
    // another field.
    EXPECT_EQ(rules.thoughtVerbs.at(Sjis("言う")), "");
    EXPECT_EQ(rules.gaAdjectives.at({Sjis("背"), Sjis("高い")}), "tall");
    EXPECT_TRUE(rules.persons.count("teacher"));
}

TEST(ClauseRules, SourceErrorsNameTheirLine) {
    // Messages are matched as substrings, so a row may leave out the line prefix, as the one about
    // a missing character does.
    struct Case {
        const char* name;
        const char* source;
        const char* message;
    } cases[] = {
        {"unknown section", "[particles]\nは\ttopic\t-\n[verbs]\n", "line 3: unknown section [verbs]"},
        {"row before a section", "は\ttopic\t-\n", "line 1: a row before any section"},
        {"too few fields", "[particles]\nは\ttopic\n", "line 2: 2 fields, [particles] rows have 3"},
        {"unknown role", "[particles]\nは\tsomewhere\t-\n", "line 2: unknown role somewhere"},
        {"ASCII where Japanese goes", "[wh-words]\nnani\twhat\n", "line 2: \"nani\" is not Japanese"},
        {"Japanese where English goes", "[uncountable]\n水\n", "line 2: field 1 is not plain ASCII"},
        {"a key twice", "[unique]\nsun\nmoon\nsun\n", "line 4: \"sun\" twice in its section"},
        {"a section twice", "[unique]\nsun\n[unique]\n", "line 3: section [unique] twice"},
        {"an empty field", "[wh-words]\n何\t\n", "line 2: an empty field"},
        {"bad teiru meaning", "[teiru]\n知る\tknown\n", "line 2: a teiru row says state, habit or change, not known"},
        {"bad object sense", "[object-senses]\n見る\tテレビ\twatch\tthe\n",
         "line 2: an object sense's object is =, bare or -, not the"},
        {"bad person", "[pronouns]\nI\tme\tmy\t4\n", "line 2: person is one of 1s 1p 2 3s 3p, not 4"},
        {"unended section line", "[unique\n", "line 1: a section line ends with ]"},
        {"a character code page 932 lacks", "[wh-words]\n\xF0\x9F\x98\x80\twhat\n", "has a character code page 932 lacks"},
        {"not UTF-8", "[wh-words]\n\xFF\xFE\twhat\n", "line 2: not UTF-8"},
        {"bad subordinate join", "[subordinate-nouns]\n時\tmeanwhile\n",
         "line 2: a subordinate noun joins with when, before, after, while or purpose, not meanwhile"},
        {"adverb senses need four fields", "[adverbs]\nよく\toften\n", "line 2: 2 fields, [adverbs] rows have 4"},
        {"a person's pronoun is he or she", "[person-pronouns]\nmother\tit\n", "line 2: a person's pronoun is he or she"},
    };
    for (const auto& c : cases) {
        try {
            ParseClauseRuleSource(c.source);
            // ADD_FAILURE does not leave the loop, so one source that wrongly parses still lets
            // the remaining cases run.
            ADD_FAILURE() << c.name << ": read without an error";
        } catch (const ClauseRulesError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

TEST(ClauseRules, TheShippedSourceCompilesAndReadsBackTheSame) {
    const std::string source = ShippedSource();
    ASSERT_FALSE(source.empty());
    const ClauseRules direct = ParseClauseRuleSource(source);
    const std::string compiled = CompileClauseRules(source);
    // The header is 11 characters and its newline makes 12.
    EXPECT_EQ(compiled.substr(0, 12), "PNJERULES 1\n");
    EXPECT_EQ(compiled.find('#'), std::string::npos);  // no comments
    const ClauseRules read = ReadCompiledClauseRules(compiled);
    // ParticleRule has no equality operator, so the particle tables are compared by size and one
    // role is spot-checked below.
    EXPECT_EQ(read.particles.size(), direct.particles.size());
    EXPECT_GE(read.particles.size(), 12u);
    EXPECT_EQ(read.gaObjectPredicates, direct.gaObjectPredicates);
    EXPECT_EQ(read.teiru, direct.teiru);
    EXPECT_EQ(read.whWords, direct.whWords);
    EXPECT_EQ(read.relationalNouns, direct.relationalNouns);
    EXPECT_EQ(read.uncountable, direct.uncountable);
    EXPECT_EQ(read.timePrepositions, direct.timePrepositions);
    EXPECT_EQ(read.particles.at(Sjis("を")).role, CaseRole::kObject);
    EXPECT_EQ(read.gaObjectPredicates.at(Sjis("好き")), "like");
}

TEST(ClauseRules, CompiledFilesAreCheckedToo) {
    EXPECT_THROW(ReadCompiledClauseRules(""), ClauseRulesError);
    EXPECT_THROW(ReadCompiledClauseRules("[particles]\n"), ClauseRulesError);
    EXPECT_THROW(ReadCompiledClauseRules("PNJERULES 2\n"), ClauseRulesError);
    // A lone lead byte is no code page 932 text.
    EXPECT_THROW(ReadCompiledClauseRules("PNJERULES 1\n[wh-words]\n\x82\twhat\n"), ClauseRulesError);
    try {
        ReadCompiledClauseRules("PNJERULES 1\n[unique]\nsun\nsun\n");
        ADD_FAILURE() << "a duplicate read";
    } catch (const ClauseRulesError& e) {
        EXPECT_NE(std::string(e.what()).find("line 4"), std::string::npos) << e.what();
    }
    EXPECT_THROW(LoadClauseRules("/nonexistent/jerules.tbl"), ClauseRulesError);
}

}  // namespace
}  // namespace pennaro::je
