/*
 * Turns one list of words into a dictionary by either of two routes, so that the same test data
 * can be used with both kinds. InMemory fills a temporary dictionary through its handles, while
 * Compiled describes the same entries to the compiled-file fixture and opens the result. Both walk
 * words, senses and translations in list order and resolve category names through the same
 * helpers. Family leaders are given as positions in that list, so its order is part of the data.
 */
#include "engine/ej/alternates/tests/WordFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ej/compiled/tests/CompiledFixture.h"
#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/JapaneseCategoryNames.h"
#include "engine/ej/lexicon/HeadwordCompare.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "platform/testsupport/Sjis.h"
#include "platform/text/CodePage.h"

namespace pennaro::test {
namespace {

// A bad name is only recorded as a test failure and the code is still returned, because gtest's
// ASSERT macros cannot be used in a function that returns a value.
int Category(const std::string& name) {
    const int code = CategoryCodeOfName(name);
    EXPECT_GE(code, 0) << "no category " << name;
    return code;
}

// Unlike the English codes, index 0 also counts as not found here.
int JapaneseIndex(const std::string& name) {
    const int index = JapaneseCategoryIndexOfName(name);
    EXPECT_GT(index, 0) << "no Japanese part of speech " << name;
    return index;
}

// Copies at most kMaxLength characters and adds no terminating null; the rest of the field keeps
// what FeatureStrings started with.
void Copy(char* field, const std::string& text) {
    text.copy(field, FeatureStrings::kMaxLength);
}

Dictionary_EX InMemory(const std::vector<FixtureWord>& words, std::int16_t id) {
    Dictionary_EX dictionary = MakeTemporaryDictionary();
    dictionary.SetDictionaryId(id);
    // Handles by position: made[e][k] belongs to sense k of word e, which is how the leader pairs
    // address them.
    std::vector<std::vector<FinePOS_EX>> made;
    for (const FixtureWord& word : words) {
        const Entry_EX entry = dictionary.AddEntry(word.headword);
        // Added even for a word without senses, so that later words keep their index.
        made.emplace_back();
        for (const FixtureSense& sense : word.senses) {
            const FinePOS_EX finePOS = entry.AddFinePOS();
            made.back().push_back(finePOS);
            finePOS.SetPOS(Category(sense.category));
            FeatureStrings strings;
            Copy(strings.Field(0), sense.s0);
            Copy(strings.Field(1), sense.s1);
            Copy(strings.Field(2), sense.s2);
            finePOS.SetFeatureStrings(strings);
            finePOS.SetMarkB0(sense.markB0);
            finePOS.SetMarkB1(sense.markB1);
            finePOS.SetFinePOSWeight(sense.weight);
            for (const FixtureTranslation& t : sense.translations) {
                const Paraphrase_EX paraphrase = finePOS.AddParaphrase();
                paraphrase.SetTargetText(Sjis(t.targetUtf8));
                paraphrase.SetTargetPOS(JapaneseIndex(t.japanesePOS));
                paraphrase.SetParaphraseSerial(t.serial);
                paraphrase.SetParaphraseWeight(t.weight);
                paraphrase.SetParaphraseMark(t.mark);
            }
        }
    }
    // Leaders are linked in a second pass, when every handle exists, so a sense may name a leader
    // that comes later in the list. The at() calls throw if a pair points outside the list.
    for (std::size_t e = 0; e < words.size(); ++e)
        for (std::size_t k = 0; k < words[e].senses.size(); ++k)
            if (const auto& leader = words[e].senses[k].leader)
                made[e][k].SetCFLeader(made.at(leader->first).at(leader->second));
    return dictionary;
}

Dictionary_EX Compiled(const std::vector<FixtureWord>& words, std::int16_t id) {
    testing::FixtureDictionary d;
    d.id = static_cast<std::uint16_t>(id);
    for (const FixtureWord& word : words) {
        testing::FixtureEntry entry;
        entry.headword = word.headword;
        for (const FixtureSense& sense : word.senses) {
            testing::FixtureFinePOS finePOS;
            finePOS.pos = Category(sense.category);
            finePOS.markB0 = sense.markB0;
            finePOS.markB1 = sense.markB1;
            finePOS.weight = sense.weight;
            finePOS.featureBlock = testing::FfFeatureBlock(sense.s0, sense.s1, sense.s2);
            // Passed on as the (entry, sense) pair, so entries must stay in list order.
            finePOS.leader = sense.leader;
            for (const FixtureTranslation& t : sense.translations) {
                testing::FixtureParaphrase paraphrase;
                paraphrase.serial = static_cast<std::uint32_t>(t.serial);
                paraphrase.target = Sjis(t.targetUtf8);
                paraphrase.targetPOS = JapaneseIndex(t.japanesePOS);
                paraphrase.weight = t.weight;
                paraphrase.mark = t.mark;
                finePOS.paraphrases.push_back(paraphrase);
            }
            entry.finePOSes.push_back(finePOS);
        }
        d.entries.push_back(entry);
    }
    // The key index is in headword order.
    for (std::size_t e = 0; e < words.size(); ++e)
        d.keys.emplace_back(words[e].headword, static_cast<int>(e));
    // Only the keys are sorted; each carries its entry's number, so the entries stay where the
    // leader pairs expect them. Equal headwords keep their list order.
    std::stable_sort(d.keys.begin(), d.keys.end(), [](const auto& a, const auto& b) {
        return CompareHeadwords(a.first, b.first) < 0;
    });
    return testing::OpenFixtureDictionary(d);
}

// Shared by the senses of uninflected headwords; gone and went carry their own strings.
constexpr const char* kVerbBase = "P1I0__0000";

}  // namespace

Dictionary_EX BuildWordDictionary(FixtureKind kind, const std::vector<FixtureWord>& words,
                                  std::int16_t dictionaryId) {
    return kind == FixtureKind::InMemory ? InMemory(words, dictionaryId)
                                         : Compiled(words, dictionaryId);
}

std::vector<FixtureWord> StandardWords() {
    auto noun = [](std::vector<FixtureTranslation> translations) {
        FixtureSense sense;
        sense.category = "N";
        sense.s0 = "SSSC1101110M0__";
        sense.s1 = "000000000000000";
        sense.s2 = std::string(24, '_');
        sense.translations = std::move(translations);
        return sense;
    };
    // The particle travels in s1: look up is a sense of look with "up" there, and a plain verb has
    // it empty. s2 stays empty for verbs.
    auto verb = [](const char* category, const char* s0, const char* particle,
                   std::vector<FixtureTranslation> translations) {
        FixtureSense sense;
        sense.category = category;
        sense.s0 = s0;
        sense.s1 = particle;
        sense.translations = std::move(translations);
        return sense;
    };
    // A member of go's inflection family.
    auto ofGo = [](FixtureSense sense) {
        // Sense 0 of the third word below, go. Putting a word ahead of go, or moving it, means
        // changing this pair.
        sense.leader = std::pair{2, 0};
        return sense;
    };
    // Serials are unique across the list even where the text repeats: 帳簿 has 2 and 4, and 行k has
    // 31, 32 and 33, so a test can tell which sense a translation came from.
    return {
        {"book",
         {noun({{"本", "N", 1}}), noun({{"帳簿", "N", 2}, {"書籍", "N", 3}}),
          noun({{"帳簿", "N", 4}}), verb("VT01", kVerbBase, "", {{"予約s", "VCs", 5}})}},
        {"box", {noun({{"箱", "N", 21}, {"函", "N", 22}})}},
        {"go", {verb("VI01", kVerbBase, "", {{"行k", "VCik", 31}})}},
        {"gone", {ofGo(verb("VI01", "C__D__0000", "", {{"行k", "VCik", 33}}))}},
        {"look",
         {verb("VI01", kVerbBase, "", {{"覗k", "VCk", 41}}),
          verb("VI01", kVerbBase, "up", {{"引k", "VCk", 42}, {"探s", "VCs", 43}}),
          verb("VI01", kVerbBase, "for", {{"捜s", "VCs", 44}})}},
        {"run", {verb("VI01", kVerbBase, "", {{"走r", "VCr", 51}})}},
        {"went", {ofGo(verb("VI01", "C2_0__0000", "", {{"行k", "VCik", 32}}))}},
    };
}

// A failure in either conversion step gives a marker text, so a comparison with the expected word
// fails visibly.
std::string Utf8(std::string_view sjis) {
    const auto wide = DecodeCodePage(sjis, kCodePageShiftJis);
    const auto utf8 = wide ? EncodeCodePage(*wide, kCodePageUtf8) : std::nullopt;
    return utf8 ? *utf8 : std::string("<not code page 932>");
}

}  // namespace pennaro::test
