// The data files shipped with ejlex: the core lexicon, the map of WordNet's
// lexicographer files onto atoms and the irregular verb table.
#include <gtest/gtest.h>

#include "engine/ej/data/JapaneseCategoryNames.h"
#include "tools/ejlex/TargetText.h"

#include <fstream>
#include <sstream>

#include "engine/ej/data/CategoryClasses.h"
#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/JapaneseCategoryNames.h"
#include "engine/ej/data/POSCodes.h"
#include "engine/ej/data/SemanticAtoms.h"
#include "tools/ejlex/EdictImport.h"
#include "tools/ejlex/InflectionForms.h"
#include "tools/ejlex/LexiconBuilder.h"
#include "tools/ejlex/tests/Cp932.h"

namespace pennaro {
namespace {

using testing::Sjis;
using testing::Utf8;

std::string ReadSource(const std::string& name) {
    std::ifstream in(std::string(EJLEX_SOURCE_DIR) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ShippedCore : public ::testing::Test {
  protected:
    void SetUp() override { core_ = ParseCoreLexicon(Sjis(ReadSource("CoreLexicon.txt"))); }

    std::vector<std::string> Targets(const std::string& headword, const std::string& category) {
        std::vector<std::string> out;
        if (const LexFinePOS* fp = core_.FindLeader(headword, category))
            for (const auto& p : fp->paraphrases) out.push_back(Utf8(p.target));
        return out;
    }

    Lexicon core_;
};

TEST_F(ShippedCore, IsConsistentAndUsesDictionaryCategories) {
    EXPECT_EQ(core_.dictionaryId, 1);
    std::size_t words = 0;
    for (const auto& [headword, entry] : core_.entries) {
        ++words;
        for (const auto& fp : entry.finePOSes) {
            int code = CategoryCodeOfName(fp.category);
            EXPECT_GT(code, 0) << headword << " " << fp.category;
            EXPECT_GT(CategoryIndexToPOSCode(code), 0)
                << headword << " " << fp.category << " has no dictionary code";
            for (const auto& p : fp.paraphrases) EXPECT_GT(p.targetPOS, 1) << headword;
        }
    }
    EXPECT_GE(words, 200u);
    Lexicon copy = core_;
    AssignSerials(copy);
    EXPECT_NO_THROW(CheckLexicon(copy));
}

TEST_F(ShippedCore, HoldsTheWordsTheEngineRelies) {
    EXPECT_EQ(Targets("the", "ART"), (std::vector<std::string>{"sono"}));
    EXPECT_EQ(core_.FindLeader("the", "ART")->features[0].substr(2, 1), "1");  // definite
    EXPECT_EQ(Targets("I", "PRN"), (std::vector<std::string>{"私"}));
    EXPECT_EQ(Targets("be", "BE"), (std::vector<std::string>{"BE"}));
    EXPECT_EQ(Targets("isn", "BE"), (std::vector<std::string>{"BE-Neg"}));
    EXPECT_EQ(Targets(",", "CMA"), (std::vector<std::string>{""}));
    for (const char* negative : {"not", "never", "no", "nobody", "nowhere"}) {
        auto it = core_.entries.find(negative);
        ASSERT_NE(it, core_.entries.end()) << negative;
        EXPECT_TRUE(IsInCategory(7, CategoryCodeOfName(it->second.finePOSes[0].category)))
            << negative;
    }
    for (const char* pronoun :
         {"I", "you", "he", "she", "it", "we", "they", "me", "him", "her", "us", "them"}) {
        EXPECT_TRUE(core_.FindLeader(pronoun, "PRN")) << pronoun;
        EXPECT_TRUE(IsInCategory(10, CategoryCodeOfName("PRN")));
    }
}

TEST_F(ShippedCore, HoldsEveryTokenShapeAndUnitWord) {
    for (const char* word : {"zxjCR",       "zxjDASH",
                             "zxqHYPHEN",   "-",
                             "zxjMINUS",    "zxjPLUS",
                             "zxjOPENQ",    "zxjCLOSEQ",
                             "zxjBULLET",   "zxjTAB",
                             "zxjDOTDOT",   "zxjDOTDOT.",
                             "zxjQMARKor0", "zxjQMARKorPRD",
                             "zxjEXMRKor0", "zxjEXMRKorPRD",
                             "zxjPRDor0",   "zxjCOLON_NOSPACE",
                             "'t",          "'s",
                             "'ll",         "'re",
                             "'ve",         "'d",
                             "'m",          "'",
                             "t",           "don",
                             ".NET",        "Mr.",
                             "bn",          "cm",
                             "ft",          "Gb",
                             "GB",          "grm",
                             "ish",         "Kb",
                             "KB",          "kg",
                             "km",          "lb",
                             "lbs",         "Mb",
                             "MB",          "mm",
                             "mph",         "oz",
                             "pc",          "pm",
                             "pw",          "rpm",
                             "Tb",          "TB",
                             "m@",          "mz@",
                             "q@",          "a.m",
                             "p.m",         "eur",
                             "Eur",         "EUR",
                             "euro",        "Euro",
                             "EURO",        ";",
                             "?",           "!",
                             "(",           ")",
                             "[",           "]",
                             "{",           "}",
                             ".",           ":",
                             ",",           "etc."})
        EXPECT_EQ(core_.entries.count(word), 1u) << word;
}

TEST_F(ShippedCore, TranslationsAreRomajiOrKeptCharacters) {
    for (const auto& [headword, entry] : core_.entries)
        for (const auto& fp : entry.finePOSes)
            for (const auto& p : fp.paraphrases) {
                if (p.target.empty() || p.target == "BE" || p.target == "BE-Neg") continue;
                std::string name = GetJapaneseCategoryName(p.targetPOS);
                auto cls = JapaneseWordClassOf(name);
                ASSERT_TRUE(cls) << headword;
                // The text reads back as kana or kept characters, no letters left.
                std::string word = WordOfTargetText(p.target, *cls);
                for (std::size_t i = 0; i < word.size(); ++i) {
                    auto b = static_cast<unsigned char>(word[i]);
                    if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) {
                        ++i;
                        continue;
                    }
                    EXPECT_FALSE(b >= 'a' && b <= 'z') << headword << ": " << Utf8(word);
                }
            }
}

TEST(ShippedAtoms, EveryNounFileMapsOntoABuiltInAtom) {
    std::istringstream in(ReadSource("WordNetAtoms.txt"));
    auto atoms = ReadLexFileAtoms(in);
    std::size_t nounFiles = 0;
    for (int f = 0; f < 45; ++f) {
        std::string name(LexFileName(f));
        if (name.rfind("noun.", 0) != 0) continue;
        ++nounFiles;
        ASSERT_EQ(atoms.count(name), 1u) << name;
        EXPECT_GT(SemanticAtomCode(atoms[name]), 0) << atoms[name];
    }
    EXPECT_EQ(nounFiles, 26u);
    EXPECT_EQ(atoms.size(), nounFiles);
}

TEST(ShippedIrregularVerbs, GivesPrincipalParts) {
    std::istringstream in(ReadSource("IrregularVerbs.txt"));
    InflectionForms forms;
    forms.ReadIrregularVerbs(in);
    EXPECT_EQ(forms.Verb("go").past, (std::vector<std::string>{"went"}));
    EXPECT_EQ(forms.Verb("go").pastParticiple, (std::vector<std::string>{"gone"}));
    EXPECT_EQ(forms.Verb("write").pastParticiple, (std::vector<std::string>{"written"}));
    EXPECT_EQ(forms.Verb("cut").past, (std::vector<std::string>{"cut"}));
}

}  // namespace
}  // namespace pennaro
