/*
 * Checks the dictionary index's sources: gloss cleaning, the core list reader, the merge with
 * EDICT and the English-forms entries. Inputs are built in memory, apart from the shipped core
 * list, which is opened from the path in PENNARO_JE_CORE_LIST. Source text here is UTF-8, while
 * Japanese headwords and readings are compared with what Sjis makes of them, so a reader that
 * stopped converting would fail these tests.
 */
#include "tools/jelex/JeLexiconSource.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/testsupport/Sjis.h"

namespace pennaro::je {
namespace {

using pennaro::test::Sjis;

TEST(JeLexiconSource, CleansGlosses) {
    struct Case {
        const char* gloss;
        std::vector<std::string> tags;
        const char* text;
        const char* note;
        EnglishPartOfSpeech pos;
    };
    using P = EnglishPartOfSpeech;
    // Rules are set against their counterexamples: "to eat" loses "to " under verb tags, "to and
    // fro" keeps it under a noun tag, and a bare "to" is kept rather than emptied. A note with
    // nested parentheses stays in the text whole. Tags n and vs together count as a noun.
    const Case cases[] = {
        {"to eat", {"v1", "vt"}, "eat", "", P::kVerb},
        {"to come (spatially or temporally)", {"vk", "vi"}, "come", "spatially or temporally", P::kVerb},
        {"(a) student", {"n"}, "student", "a", P::kNoun},
        {"tea (usu. green)", {"n"}, "tea", "usu. green", P::kNoun},
        {"(some (nested) note)", {"n"}, "(some (nested) note)", "", P::kNoun},
        {"to", {"v5r"}, "to", "", P::kVerb},
        {"today", {"n-adv", "n-t"}, "today", "", P::kNoun},
        {"to and fro", {"n"}, "to and fro", "", P::kNoun},
        {"study", {"n", "vs"}, "study", "", P::kNoun},
        {"quiet", {"adj-na"}, "quiet", "", P::kAdjective},
        {"slowly", {"adv", "adv-to"}, "slowly", "", P::kAdverb},
        {"counter for flat things", {"ctr"}, "counter for flat things", "", P::kCounter},
        {"I", {"pn"}, "I", "", P::kPronoun},
        {"caf\xc3\xa9", {"n"}, "cafe", "", P::kNoun},
        {"x", {"unc"}, "x", "", P::kOther},
    };
    for (const auto& c : cases) {
        LexiconGloss g = CleanGloss(c.gloss, c.tags);
        EXPECT_EQ(g.text, c.text) << c.gloss;
        EXPECT_EQ(g.note, c.note) << c.gloss;
        EXPECT_EQ(g.partOfSpeech, c.pos) << c.gloss;
    }
}

TEST(JeLexiconSource, ReadsTheCoreListAndNamesItsBadLines) {
    // The first entry has "-" for both reading and glosses, which gives an empty reading and a
    // sense without glosses. The second splits at ";" and loses the verb's "to " and the blank
    // after the separator, leaving "see" and "look".
    std::istringstream good("# comment\n\nは\t-\tprt\t-\n見る\tみる\tv1\tto see; look\n");
    CoreListResult read = ReadCoreList(good);
    ASSERT_TRUE(read.error.empty()) << read.error;
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.entries[0].headword, Sjis("は"));
    EXPECT_TRUE(read.entries[0].reading.empty());
    EXPECT_TRUE(read.entries[0].senses[0].glosses.empty());
    EXPECT_TRUE(read.entries[0].core);
    EXPECT_EQ(read.entries[1].reading, Sjis("みる"));
    ASSERT_EQ(read.entries[1].senses[0].glosses.size(), 2u);
    EXPECT_EQ(read.entries[1].senses[0].glosses[0].text, "see");
    EXPECT_EQ(read.entries[1].senses[0].glosses[1].text, "look");

    // In order: no glosses field, empty tags, empty headword, glosses that are all empty, and a
    // fifth field.
    const char* bad[] = {"見る\tみる\tv1\n", "見る\tみる\t\tsee\n", "\tみる\tv1\tsee\n",
                         "見る\tみる\tv1\t;\n", "見る\tみる\tv1\tsee\textra\n"};
    for (const char* line : bad) {
        std::istringstream in(std::string("# first\n") + line);
        CoreListResult r = ReadCoreList(in);
        EXPECT_NE(r.error.find("line 2"), std::string::npos) << line << r.error;
        EXPECT_TRUE(r.entries.empty()) << line;
    }
}

TEST(JeLexiconSource, TheShippedCoreListReads) {
    std::ifstream in(PENNARO_JE_CORE_LIST);
    CoreListResult read = ReadCoreList(in);
    EXPECT_TRUE(read.error.empty()) << read.error;
    // A stream that failed to open has no lines to complain about, so the count is what keeps a
    // wrong path from passing.
    EXPECT_GT(read.entries.size(), 50u);
}

TEST(JeLexiconSource, CoreEntriesComeFirstAndOrderIsThePosition) {
    std::istringstream core("犬\tいぬ\tn\thound\n");
    EdictEntry edict;
    std::string head, reading;
    // The parser hands back headword and reading apart from the entry, so the test converts them
    // and puts them in itself.
    ASSERT_TRUE(ParseEdictLine("猫 [ねこ] /(n) cat/(P)/", head, reading, edict));
    edict.headword = Sjis(head);
    edict.reading = Sjis(reading);
    auto entries = IndexEntries(ReadCoreList(core).entries, {edict});
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].headword, Sjis("犬"));
    EXPECT_EQ(entries[0].order, 0u);
    EXPECT_EQ(entries[1].headword, Sjis("猫"));
    // The "(P)" mark at the end of the EDICT line is what makes the entry common.
    EXPECT_TRUE(entries[1].common);
    EXPECT_FALSE(entries[1].core);
    EXPECT_EQ(entries[1].order, 1u);
}

TEST(JeLexiconSource, EnglishFormEntriesFromTheIrregularTableAndExceptions) {
    InflectionForms forms;
    std::istringstream irregular("# base past participle\ngo went gone\nbeat beat beaten\n");
    forms.ReadIrregularVerbs(irregular);
    forms.SetNounExceptions({{"children", "child"}, {"mice", "mouse"}});
    forms.SetAdjectiveExceptions({{"better", "good"}, {"best", "good"}});
    // The first stream has been read to its end, so the same text is needed again.
    std::istringstream again("# base past participle\ngo went gone\nbeat beat beaten\n");
    std::vector<std::string> verbs = BasesOfIrregularVerbs(again);
    EXPECT_EQ(verbs, (std::vector<std::string>{"go", "beat"}));
    verbs.push_back("go");          // each word once
    verbs.push_back("Bad Phrase");  // not a plain lower-case word: left out
    forms.SetVerbExceptions({{"wrought", "work"}});
    verbs.push_back("work");  // an older form beside the regular one: the regular
    const auto entries = EnglishFormEntries(forms, verbs, {"child", "mouse", "table"}, {"good"});
    std::vector<std::string> heads;
    for (const auto& e : entries) {
        heads.push_back(e.headword);
        EXPECT_TRUE(e.englishForms);
    }
    // All three word lists are merged into one order, and the indexes below depend on it. "table"
    // gives no entry, as none of the tables names a form for it.
    EXPECT_EQ(heads, (std::vector<std::string>{"beat", "child", "go", "good", "mouse", "work"}));
    auto glosses = [](const LexiconSense& s) {
        std::vector<std::string> out;
        for (const auto& g : s.glosses) out.push_back(g.text);
        return out;
    };
    // Verb glosses run third person, past, past participle, -ing form; adjectives give
    // comparative, then superlative.
    EXPECT_EQ(entries[2].senses[0].tags, std::vector<std::string>{"v"});
    EXPECT_EQ(glosses(entries[2].senses[0]), (std::vector<std::string>{"goes", "went", "gone", "going"}));
    EXPECT_EQ(glosses(entries[0].senses[0]), (std::vector<std::string>{"beats", "beat", "beaten", "beating"}));
    EXPECT_EQ(entries[1].senses[0].tags, std::vector<std::string>{"n"});
    EXPECT_EQ(glosses(entries[1].senses[0]), std::vector<std::string>{"children"});
    EXPECT_EQ(glosses(entries[3].senses[0]), (std::vector<std::string>{"better", "best"}));
    EXPECT_EQ(glosses(entries[5].senses[0]), (std::vector<std::string>{"works", "worked", "worked", "working"}));
    EXPECT_EQ(BasesOfExceptions({{"mice", "mouse"}}), std::vector<std::string>{"mouse"});
}

}  // namespace
}  // namespace pennaro::je
