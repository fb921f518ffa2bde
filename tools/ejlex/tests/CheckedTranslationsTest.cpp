// The built system lexicon against CheckedTranslations.tsv: the first
// translation of each listed word and category must be one the list
// accepts. The disagreements are printed; the test fails when there are
// more than the recorded number, which only ever goes down.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

#include "engine/ej/data/JapaneseCategoryNames.h"
#include "tools/ejlex/LexiconModel.h"
#include "tools/ejlex/TargetText.h"
#include "tools/ejlex/tests/Cp932.h"
#include "tools/ejlex/tests/InMemoryLexicon.h"

namespace pennaro {
namespace {

// The most disagreements the built lexicon may have with the list.
constexpr std::size_t kAllowedDisagreements = 7;

// One row of the list. ReadCheckedList returns no row whose accepted set is empty.
struct CheckedWord {
    std::string headword;
    std::string category;
    std::set<std::string> accepted;  // UTF-8
};

// Gives up the whole list at the first bad row, returning nothing and naming the line in error. A
// list without rows also returns nothing but leaves error untouched, so the caller must pass it in
// empty and test it.
std::vector<CheckedWord> ReadCheckedList(std::istream& in, std::string& error) {
    std::vector<CheckedWord> out;
    std::set<std::pair<std::string, std::string>> seen;
    std::string line;
    // The count goes up in the loop head, so remarks and blank lines are counted too and the
    // number matches the file.
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        CheckedWord word;
        std::string accepted;
        // The third getline has no tab as its delimiter and takes the rest of the line, so further
        // tabs only separate accepted words.
        if (!std::getline(fields, word.headword, '\t') || !std::getline(fields, word.category, '\t') ||
            !std::getline(fields, accepted)) {
            error = "line " + std::to_string(number) + ": not headword, category, accepted words";
            return {};
        }
        std::istringstream words(accepted);
        for (std::string w; words >> w;) word.accepted.insert(w);
        // The insert fails only when headword and category are both repeated; the same headword
        // under another category is a row of its own.
        if (word.accepted.empty() || !seen.insert({word.headword, word.category}).second) {
            error = "line " + std::to_string(number) + ": no accepted word, or a repeated row";
            return {};
        }
        out.push_back(std::move(word));
    }
    return out;
}

// The first translation of a headword under a category as a Japanese word
// (UTF-8): the paraphrase of the highest weight, the earlier one among
// equals; empty when the lexicon has no such leader or paraphrase. A word
// that is always written with a capital (Friday) is found so.
std::string FirstTranslation(const Lexicon& lexicon, const std::string& headword,
                             const std::string& category) {
    const LexFinePOS* leader = lexicon.FindLeader(headword, category);
    // The spelling as given is tried first, so the capitalised entry is used only when the
    // lower-case one lacks this category.
    if (!leader && !headword.empty() && headword[0] >= 'a' && headword[0] <= 'z') {
        std::string capitalised = headword;
        capitalised[0] = static_cast<char>(capitalised[0] - 'a' + 'A');
        leader = lexicon.FindLeader(capitalised, category);
    }
    if (!leader || leader->paraphrases.empty()) return {};
    const LexParaphrase* best = &leader->paraphrases.front();
    for (const LexParaphrase& p : leader->paraphrases)
        if (p.weight > best->weight) best = &p;
    const char* name = GetJapaneseCategoryName(best->targetPOS);
    auto cls = name ? JapaneseWordClassOf(name) : std::nullopt;
    // Without a name or a known class there is no suffix to add, and the target is shown as
    // stored.
    std::string word = cls ? WordOfTargetText(best->target, *cls) : best->target;
    return testing::Utf8(word);
}

TEST(CheckedListTest, ReadsRowsAndRefusesMalformedOnes) {
    std::istringstream good("# remark\nbank\tN\t銀行 土手\n\ngo\tVI01\t行く\n");
    std::string error;
    auto rows = ReadCheckedList(good, error);
    ASSERT_EQ(rows.size(), 2u) << error;
    EXPECT_EQ(rows[0].headword, "bank");
    EXPECT_EQ(rows[0].accepted, (std::set<std::string>{"銀行", "土手"}));
    EXPECT_EQ(rows[1].category, "VI01");
    // In turn: no third field, a third field of blanks only, and the same headword and category
    // twice.
    for (const char* bad : {"bank\tN\n", "bank\tN\t \n", "bank\tN\t銀行\nbank\tN\t岸\n"}) {
        std::istringstream in(bad);
        // Cleared for each text, so that an error left by the one before cannot satisfy the check.
        error.clear();
        EXPECT_TRUE(ReadCheckedList(in, error).empty()) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(CheckedListTest, FirstTranslationIsTheHeaviestParaphraseAsAWord) {
    Lexicon lexicon;
    LexFinePOS fp;
    fp.category = "VT01";
    // 打t comes first but weighs -2048. The other two tie at 0, so the earlier one, 叩k, must win
    // and be written out as 叩く.
    for (auto [target, pos, weight] : {std::tuple{"打t", "VCt", -2048}, std::tuple{"叩k", "VCk", 0},
                                       std::tuple{"ノックsu", "Vsu", 0}}) {
        LexParaphrase p;
        p.target = testing::Sjis(target);
        p.targetPOS = JapaneseCategoryIndexOfName(pos);
        p.weight = weight;
        fp.paraphrases.push_back(p);
    }
    lexicon.Entry("knock").finePOSes.push_back(fp);
    EXPECT_EQ(FirstTranslation(lexicon, "knock", "VT01"), "叩く");
    // A known word without the category and a word the lexicon does not have both give an empty
    // text.
    EXPECT_EQ(FirstTranslation(lexicon, "knock", "VI01"), "");
    EXPECT_EQ(FirstTranslation(lexicon, "rap", "VT01"), "");
    // With 叩k at -4096 and 打t at -2048, ノックsu is the heaviest at 0 and regains its suffix.
    lexicon.entries["knock"].finePOSes[0].paraphrases[1].weight = -4096;
    EXPECT_EQ(FirstTranslation(lexicon, "knock", "VT01"), "ノックする");
    LexFinePOS day;
    day.category = "N";
    day.paraphrases.push_back(fp.paraphrases[0]);
    day.paraphrases[0].target = testing::Sjis("金曜日");
    day.paraphrases[0].targetPOS = JapaneseCategoryIndexOfName("N");
    lexicon.Entry("Friday").finePOSes.push_back(day);
    // Only "Friday" was entered, so this passes through the capitalised second lookup. The copied
    // weight of -2048 does not matter for a single paraphrase.
    EXPECT_EQ(FirstTranslation(lexicon, "friday", "N"), "金曜日");
}

TEST(CheckedListTest, BuiltLexiconAgreesWithTheCheckedFirstTranslations) {
    Lexicon lexicon = testing::ReadBuiltLexicon(EJLEX_LEXICON_TEXT);
    if (lexicon.entries.empty()) GTEST_SKIP() << "the system lexicon was not built";
    std::ifstream in(EJLEX_SOURCE_DIR "/CheckedTranslations.tsv", std::ios::binary);
    ASSERT_TRUE(in) << "CheckedTranslations.tsv is missing";
    std::string error;
    std::vector<CheckedWord> rows = ReadCheckedList(in, error);
    // Tested before the row count, so that a malformed list is reported with its line and not as a
    // wrong size.
    ASSERT_TRUE(error.empty()) << error;
    // Rows lost from the list would lower the number of disagreements unnoticed; whoever adds or
    // removes rows has to change this number as well.
    ASSERT_EQ(rows.size(), 500u);
    std::size_t disagreements = 0;
    for (const CheckedWord& row : rows) {
        std::string first = FirstTranslation(lexicon, row.headword, row.category);
        // A headword without a translation gives an empty text, which no accepted set contains
        // because words split at blanks are never empty. It therefore counts as a disagreement.
        if (row.accepted.count(first)) continue;
        ++disagreements;
        std::cout << "disagreement: " << row.headword << " " << row.category << ": "
                  << (first.empty() ? "(none)" : first) << "\n";
    }
    std::cout << disagreements << " of " << rows.size() << " first translations disagree\n";
    EXPECT_LE(disagreements, kAllowedDisagreements);
}

}  // namespace
}  // namespace pennaro
